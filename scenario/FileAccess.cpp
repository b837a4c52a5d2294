/*
 * Reads and writes whole files whose paths are taken as given or joined to the program's folder. A
 * missing file is reported to the user and returned as nullopt, while the other failures checked
 * here throw RuntimeError. Saving resolves the path, refuses a read-only target and only then has
 * the platform replace the file.
 */
#include "FileAccess.h"

#include "platform/FileErrorText.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString fullPath(const QString &path, bool inProgramFolder)
{
    return inProgramFolder ? programFilePath(path) : path;
}

// Permission bits that say read-only. Checked by hand: root may write whatever the bits say,
// and a file replaced through a temporary one is not written in place anyway.
bool isReadOnly(const QFileInfo &info)
{
    const QFileDevice::Permissions permissions = info.permissions();
    // Either missing bit is enough: a file that its owner may write but the current user may not
    // counts as read-only.
    return !(permissions & QFileDevice::WriteOwner) || !(permissions & QFileDevice::WriteUser);
}

} // namespace

QString programFilePath(const QString &fileName)
{
    QString folder = QDir::toNativeSeparators(Platform::instance().programFolder());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + fileName;
}

std::optional<QByteArray> GFnc_ReadFile(
    const QString &path, bool inProgramFolder, const QString &missingAdvice)
{
    GVar_ProcName = "GFnc_ReadFile";
    QFile file(fullPath(path, inProgramFolder));
    // isFile() is false for a folder too, so a folder's path also ends in the missing-file
    // message.
    if (!QFileInfo(file).isFile()) {
        GFnc_ShowMessage(QStringLiteral("指定されたファイルは存在しません。"), vbExclamation,
            QStringLiteral("入力エラー"), missingAdvice);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(QStringLiteral("ファイルを開けません。(%1)").arg(fileErrorText(file)));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even when it fails, so only the error state tells a
    // partial read from a full one.
    if (file.error() != QFileDevice::NoError)
        throw RuntimeError(
            QStringLiteral("ファイルを読み込めません。(%1)").arg(fileErrorText(file)));
    // A file of no bytes has no content to index.
    if (bytes.isEmpty())
        throw RuntimeError::subscriptOutOfRange();
    return bytes;
}

QString readOnlyRefusal()
{
    return QStringLiteral("書き込みできません。(読み取り専用のファイルです)");
}

void refuseReadOnly(const QString &path)
{
    const QFileInfo info(path);
    // A missing file reports no permission bits, so without exists() the first save of a new file
    // would be refused.
    if (info.exists() && isReadOnly(info))
        throw RuntimeError(readOnlyRefusal());
}

void GSub_SaveFile(const QByteArray &bytes, const QString &path, bool inProgramFolder)
{
    GVar_ProcName = "GSub_SaveFile";
    const QString target = fullPath(path, inProgramFolder);
    refuseReadOnly(target);
    QString errorDescription;
    if (!Platform::instance().replaceFile(target, bytes, errorDescription))
        throw RuntimeError(errorDescription);
}
