/*
 * Turns a path into a list of scenarios or a message for the player. The checks run from the
 * outside in (folder, missing, unopenable, unreadable, empty), and what remains goes through
 * DecodeLS11 and scenariosOf, whose exceptions become one message.
 */
#include "OtherArchive.h"

#include "platform/FileErrorText.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

std::variant<QList<ScenarioData>, QString> readOtherArchive(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 はフォルダーです。アーカイブのファイルを選んでください。")
            .arg(shown);
    if (!info.exists())
        return QStringLiteral("アーカイブ %1 がありません。").arg(shown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("アーカイブ %1 を開けません。(%2)").arg(shown, fileErrorText(file));
    const QByteArray archive = file.readAll();
    // readAll reports no failure itself, so the error state is asked before an empty result is
    // judged.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("アーカイブ %1 を読み込めません。(%2)")
            .arg(shown, fileErrorText(file));
    if (archive.isEmpty())
        return QStringLiteral("アーカイブ %1 は空です。").arg(shown);
    try {
        // GVar_LS11 can be null here; a local codec then serves this one call.
        if (GVar_LS11)
            return scenariosOf(GVar_LS11->DecodeLS11(archive));
        clsLS11 codec;
        return scenariosOf(codec.DecodeLS11(archive));
    } catch (const std::exception &) {
        return QStringLiteral(
            "%1 は武将データのアーカイブとして読めません。壊れているか、別の種類のファイルです。")
            .arg(shown);
    }
}
