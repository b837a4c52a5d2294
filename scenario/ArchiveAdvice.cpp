/*
 * Composes the Japanese advice shown when the archive is missing, damaged or cannot be written.
 * The first two build on the archive's path, while the last works from the exception's description
 * and gives an empty string when it has nothing to suggest.
 */
#include "ArchiveAdvice.h"

#include "platform/FileErrorText.h"
#include "platform/RuntimeError.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/FileAccess.h"

#include <QDir>
#include <QFileInfo>

namespace {

#ifdef Q_OS_WIN
// The advice names the program's file as the player sees it, so the extension appears only on
// Windows.
const QString editorFileName = QStringLiteral("korivan.exe");
#else
const QString editorFileName = QStringLiteral("korivan");
#endif

} // namespace

QString missingArchiveAdvice(const QString &archivePath)
{
    return QStringLiteral("探したファイル: %1\n"
                          "%2 は、ゲームのフォルダーの %3 と同じ場所に置いて起動してください。")
        .arg(QDir::toNativeSeparators(archivePath), editorFileName,
            QFileInfo(archivePath).fileName());
}

QString damagedArchiveAdvice(const QString &archivePath)
{
    const QString name = QFileInfo(archivePath).fileName();
    QString advice
        = QStringLiteral("%1 を読み込めませんでした。ファイルが壊れているようです。").arg(name);
    const QString backup = ArchiveBackup::pathFor(archivePath);
    // Restoring is suggested only when the backup really exists as a file; a folder of that name
    // does not count.
    if (QFileInfo(backup).isFile())
        advice += QStringLiteral("\n同じフォルダーにある %1 を %2 に上書きコピーすると、"
                                 "最初に保存する前の状態に戻せます。")
                      .arg(QFileInfo(backup).fileName(), name);
    return advice;
}

QString unwritableArchiveAdvice(const std::exception &error)
{
    const auto *runtime = dynamic_cast<const RuntimeError *>(&error);
    if (!runtime)
        return QString();
    // Compared with the exact refusal text and ahead of writeFailureOf, so a read-only file gets
    // its own advice.
    if (runtime->description() == readOnlyRefusal())
        return QStringLiteral("taiki.kvx に読み取り専用の属性が付いています。ファイルのプロパティで"
                              "「読み取り専用」を外してから、もう一度保存してください。");
    switch (writeFailureOf(runtime->description())) {
    case WriteFailure::DiskFull:
        return QStringLiteral(
            "ディスクの空き容量が足りないため、taiki.kvx を保存できません。"
            "不要なファイルを削除して空きを作ってから、もう一度保存してください。");
    case WriteFailure::FileInUse:
        return QStringLiteral(
            "ほかのプログラム（ゲームなど）が taiki.kvx を開いているため、"
            "保存できません。そのプログラムを終了してから、もう一度保存してください。");
    case WriteFailure::FolderNotWritable:
        return QStringLiteral(
            "taiki.kvx のあるフォルダーに書き込めないため、保存できません。"
            "フォルダーに書き込めるようにするか、ゲームを書き込める場所に移してから、"
            "もう一度保存してください。");
    // Unknown leaves the switch and ends in the empty string, as does an exception that is no
    // RuntimeError.
    case WriteFailure::Unknown:
        break;
    }
    return QString();
}
