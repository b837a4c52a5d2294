/*
 * Moves the archive between disk and GVar_Scenario, and turns a std::exception raised by decoding,
 * filling, encoding or writing into a message string; an empty optional means success. Loading
 * reads the whole file, decodes it and lets Sub_ReadData fill a fresh scenario list. Saving goes
 * the other way, from Fnc_PutData through the encoder to GSub_SaveFile. Both set GVar_ProcName
 * first, because unexpected() may name the procedure from it.
 */
#include "TableArchive.h"

#include "codec/LS11Error.h"
#include "platform/RuntimeError.h"
#include "scenario/ArchiveAdvice.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Created on first use, then shared by later loads and saves.
clsLS11 &codec()
{
    if (!GVar_LS11)
        GVar_LS11 = std::make_unique<clsLS11>();
    return *GVar_LS11;
}

// The editor's unexpected-error message on one line: the sentence, the description and the
// procedure entered last (the codec's own for a codec error).
QString unexpected(const std::exception &error)
{
    const auto *runtime = dynamic_cast<const RuntimeError *>(&error);
    const auto *codecError = dynamic_cast<const LS11Error *>(&error);
    // Exceptions other than RuntimeError offer only what(), which is read in the system's local
    // 8-bit encoding.
    const QString description
        = runtime ? runtime->description() : QString::fromLocal8Bit(error.what());
    const char *procName = codecError ? codecError->procName() : GVar_ProcName;
    return QStringLiteral("予期せぬエラーが発生しました。%1（%2）")
        .arg(description, QString::fromLatin1(procName));
}

} // namespace

std::optional<QString> loadArchive(const QString &path)
{
    GVar_ProcName = "loadArchive";
    QFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    // isFile() is also false for a folder, which therefore gets the same message as a missing
    // file.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("アーカイブ %1 がありません。\n%2")
            .arg(shown, missingArchiveAdvice(path));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("アーカイブ %1 を開けません。(%2)").arg(shown, file.errorString());
    const QByteArray archive = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("アーカイブ %1 を読み込めません。(%2)")
            .arg(shown, file.errorString());
    if (archive.isEmpty())
        return QStringLiteral("アーカイブ %1 は空です。").arg(shown);
    try {
        // Decoding comes before the list is touched, so an archive that cannot be decoded leaves
        // GVar_Scenario as it was.
        const BlockList blocks = codec().DecodeLS11(archive);
        QList<ScenarioData> previous = std::move(writableScenarios());
        writableScenarios() = QList<ScenarioData>(blocks.size());
        try {
            Sub_ReadData(blocks);
        } catch (...) {
            // A failure halfway would leave the new list partly filled, so the old one goes back
            // before the outer handler builds the message.
            writableScenarios() = std::move(previous);
            throw;
        }
    } catch (const std::exception &error) {
        return unexpected(error) + u'\n' + damagedArchiveAdvice(path);
    }
    return std::nullopt;
}

std::optional<QString> saveArchive(const QString &path)
{
    GVar_ProcName = "saveArchive";
    try {
        // Encoding finishes before the backup is made or the file is written.
        const QByteArray archive = codec().EncodeLS11(Fnc_PutData());
        ArchiveBackup backup(path);
        GSub_SaveFile(archive, path, false);
        // Reached only when the save has not thrown; otherwise backup is destroyed without keep().
        backup.keep();
    } catch (const std::exception &error) {
        const QString message = unexpected(error)
            + QStringLiteral(" %1 は変更していません。").arg(QDir::toNativeSeparators(path));
        const QString advice = unwritableArchiveAdvice(error);
        return advice.isEmpty() ? message : message + u'\n' + advice;
    }
    return std::nullopt;
}
