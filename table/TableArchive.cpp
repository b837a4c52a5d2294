/*
 * Moves scenario data between an archive file and the shared GVar_Scenario list, and words
 * failures as Japanese text for the caller to print. Loading checks the path, reads the whole
 * file, decodes it into blocks and has Sub_ReadData fill a new list; saving runs Fnc_PutData and
 * the encoder before the backup and the file are touched. Both directions share one codec, and
 * both return std::nullopt on success, so a result with a value is a failure.
 */
#include "TableArchive.h"

#include "codec/LS11Format.h"
#include "platform/FileErrorText.h"
#include "platform/RuntimeError.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"
#include "table/TableText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Created at the first load or save and kept in GVar_LS11, so later calls get the same object.
clsLS11 &codec()
{
    if (!GVar_LS11)
        GVar_LS11 = std::make_unique<clsLS11>();
    return *GVar_LS11;
}

#ifdef Q_OS_WIN
const QString tableFileName = QStringLiteral("korivan-table.exe");
#else
const QString tableFileName = QStringLiteral("korivan-table");
#endif

// Where the player looks when the archive is missing: the game's folder only matters for the
// archive the program looks for beside itself; one named on the command line is simply not there.
QString missingArchive(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString message = QStringLiteral("アーカイブ %1 がありません。").arg(shown(path));
    // Absolute paths are compared, so a relative spelling of the default archive still gets the
    // folder advice. A canonical path would not do here: it is empty for a file that does not
    // exist.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(besideProgram()).absoluteFilePath())
        return message + QStringLiteral("ファイルの名前と場所を確かめてください。");
    return message
        + QStringLiteral("\n%1 をゲームのフォルダー（%2 のあるフォルダー）に置いて実行するか、"
                         "アーカイブのファイルを指定してください。")
              .arg(tableFileName, name);
}

QString damagedArchive(const QString &path)
{
    QString message
        = QStringLiteral("アーカイブ %1 は壊れているため読み込めません。").arg(shown(path));
    const QString backup = ArchiveBackup::pathFor(path);
    // Copying the backup over the archive is suggested only when there is one.
    if (QFileInfo(backup).isFile())
        message += QStringLiteral("\n同じフォルダーの %1 は、最初に書き込む前の %2 です。%1 を "
                                  "%2 に上書きコピーすると、その状態に戻せます。")
                       .arg(QFileInfo(backup).fileName(), QFileInfo(path).fileName());
    return message;
}

} // namespace

QString besideProgram()
{
    return programFilePath(QStringLiteral("taiki.kvx"));
}

std::optional<QString> loadArchive(const QString &path)
{
    GVar_ProcName = "loadArchive";
    const QFileInfo info(path);
    // Asked first because isFile() is false for a folder too, which would then be reported as
    // missing.
    if (info.isDir())
        return QStringLiteral("%1 はフォルダーです。アーカイブ（taiki.kvx）のファイルを指定して"
                              "ください。")
            .arg(shown(path));
    if (!info.isFile())
        return missingArchive(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("アーカイブ %1 を開けません。ゲームなどほかのプログラムが使って"
                              "いないか、読む権限があるかを確かめてください。(%2)")
            .arg(shown(path), fileErrorText(file));
    const QByteArray archive = file.readAll();
    // readAll() returns what it could get and signals no failure itself, so error() has to be
    // asked before an empty result can mean an empty file.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("アーカイブ %1 を読み込めません。(%2)")
            .arg(shown(path), fileErrorText(file));
    if (archive.isEmpty())
        return QStringLiteral("アーカイブ %1 は空です（0 バイト）。").arg(shown(path));
    try {
        const BlockList blocks = codec().DecodeLS11(archive);
        QList<ScenarioData> previous = std::move(writableScenarios());
        // One blank entry per decoded block, for Sub_ReadData to fill. Decoding comes first, so a
        // failure there leaves the old list in place; a failure while filling puts it back and
        // rethrows, and the outer handler picks the message.
        writableScenarios() = QList<ScenarioData>(blocks.size());
        try {
            Sub_ReadData(blocks);
        } catch (...) {
            writableScenarios() = std::move(previous);
            throw;
        }
    } catch (const std::exception &) {
        // A file of another kind fails at once; one that starts as an archive is damaged.
        if (!QByteArrayView(archive).startsWith(
                QByteArrayView(headerMagic.data(), qsizetype(headerMagic.size()))))
            return QStringLiteral("%1 は LS11 形式のアーカイブではありません。ゲームの taiki.kvx "
                                  "を指定してください。")
                .arg(shown(path));
        return damagedArchive(path);
    }
    return std::nullopt;
}

std::optional<QString> saveArchive(const QString &path)
{
    GVar_ProcName = "saveArchive";
    const QString unchanged = QStringLiteral("%1 は変更していません。").arg(shown(path));
    QByteArray archive;
    try {
        // Encoding happens wholly in memory, so a failure here comes before any backup or write.
        archive = codec().EncodeLS11(Fnc_PutData());
    } catch (const std::exception &) {
        return QStringLiteral("武将のデータを LS11 形式にできないため、アーカイブ %1 に書き込め"
                              "ません。")
                   .arg(shown(path))
            + unchanged;
    }
    try {
        // The backup object is made before the write and kept only after it: when GSub_SaveFile
        // throws, keep() is skipped.
        ArchiveBackup backup(path);
        GSub_SaveFile(archive, path, false);
        backup.keep();
    } catch (const RuntimeError &error) {
        // This case is recognised by its text, so the description thrown has to equal
        // readOnlyRefusal() exactly.
        if (error.description() == readOnlyRefusal())
            return QStringLiteral("アーカイブ %1 は読み取り専用です。ファイルのプロパティで"
                                  "「読み取り専用」を外してから、もう一度実行してください。")
                       .arg(shown(path))
                + unchanged;
        switch (writeFailureOf(error.description())) {
        case WriteFailure::DiskFull:
            return QStringLiteral("ディスクの空き容量が足りないため、アーカイブ %1 に書き込めま"
                                  "せん。空き容量を増やしてから、もう一度実行してください。")
                       .arg(shown(path))
                + unchanged;
        case WriteFailure::FileInUse:
            return QStringLiteral("アーカイブ %1 はゲームなどほかのプログラムが開いているため、"
                                  "書き込めません。そのプログラムを終了してから、もう一度実行して"
                                  "ください。")
                       .arg(shown(path))
                + unchanged;
        case WriteFailure::FolderNotWritable:
            return QStringLiteral("アーカイブ %1 のフォルダーに書き込む権限がないため、書き込め"
                                  "ません。")
                       .arg(shown(path))
                + unchanged;
        case WriteFailure::Unknown:
            break;
        }
        return QStringLiteral("アーカイブ %1 に書き込めません。%2 ")
                   .arg(shown(path), error.description())
            + unchanged;
    }
    return std::nullopt;
}
