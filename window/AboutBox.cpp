/*
 * Gathers the archive's path and the state of its backup on disk into one text and shows it as an
 * information message. The text is built anew for each call, so a backup made since the last one
 * appears.
 */
#include "AboutBox.h"

#include "scenario/ArchiveBackup.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"
#include "scenario/Taiki.h"

#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString aboutText()
{
    const QString archive = archivePath();
    const QFileInfo backup(ArchiveBackup::pathFor(archive));
    // Both values go into one arg() call, so a "%2" within the path stays as it is instead of
    // taking the time.
    const QString backupLine = backup.exists()
        ? QStringLiteral("バックアップ: %1（%2 に作成）")
              .arg(QDir::toNativeSeparators(backup.absoluteFilePath()),
                  backup.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm")))
        : QStringLiteral("バックアップ: まだありません（最初の保存のときに %1 を作ります）")
              .arg(backup.fileName());
    // The KORIVAN_ macros must be string literals, since they are joined at compile time.
    const QStringList lines {
        QStringLiteral("KORIVAN 武将登場順エディタ バージョン %1")
            .arg(QStringLiteral(KORIVAN_VERSION)),
        QStringLiteral(KORIVAN_LICENCE " / " KORIVAN_COPYRIGHT),
        QString(),
        QStringLiteral("アーカイブ: %1").arg(QDir::toNativeSeparators(archive)),
        backupLine,
        QStringLiteral("お読みください: %1")
            .arg(QDir::toNativeSeparators(programFilePath(QStringLiteral(KORIVAN_README_NAME)))),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void showAbout()
{
    GVar_ProcName = "showAbout";
    GFnc_ShowMessage(aboutText(), vbInformation, QStringLiteral("バージョン情報"));
}
