/*
 * Turns Qt's description of a failed file operation into a Japanese sentence, and reads such
 * sentences back to classify a failed write. The lookup table and causeSentence share the same
 * sentence constants, so both give identical text. writeFailureOf depends on that: it searches a
 * finished message for those sentences and for the wording of cannotCreateFileText, so a changed
 * wording changes what it finds.
 */
#include "FileErrorText.h"

#include <QFileDevice>

#include <array>
#include <cerrno>

namespace {

struct KnownCause
{
    int code; // as the system reports it, which Qt turns into its description
    const char16_t *sentence;
};

constexpr const char16_t *notFound = u"ファイルまたはフォルダーが見つかりません。";
constexpr const char16_t *denied = u"アクセスが拒否されました。";
constexpr const char16_t *diskFull = u"ディスクの空き容量が足りません。";
constexpr const char16_t *readOnly = u"読み取り専用のため書き込めません。";
constexpr const char16_t *inUse = u"ほかのプログラムが使用中です。";

#ifdef Q_OS_WIN
// Windows reports its own error numbers (winerror.h).
constexpr std::array<KnownCause, 8> knownCauses {{
    {2, notFound}, // ERROR_FILE_NOT_FOUND
    {3, notFound}, // ERROR_PATH_NOT_FOUND
    {5, denied}, // ERROR_ACCESS_DENIED
    {19, readOnly}, // ERROR_WRITE_PROTECT
    {32, inUse}, // ERROR_SHARING_VIOLATION
    {33, inUse}, // ERROR_LOCK_VIOLATION
    {39, diskFull}, // ERROR_HANDLE_DISK_FULL
    {112, diskFull}, // ERROR_DISK_FULL
}};
#else
constexpr std::array<KnownCause, 6> knownCauses {{
    {ENOENT, notFound},
    {EACCES, denied},
    {EPERM, denied},
    {ENOSPC, diskFull},
    {EDQUOT, diskFull},
    {EROFS, readOnly},
}};
#endif

} // namespace

QString fileErrorText(const QString &qtDescription)
{
    // Qt describes a system error by exactly this text; the number itself is gone by now.
    for (const KnownCause &cause : knownCauses) {
        // The whole text must match, so a description with anything added to it, or one Qt worded
        // itself, falls through and is returned unchanged.
        if (qtDescription == qt_error_string(cause.code))
            return QString::fromUtf16(cause.sentence);
    }
    return qtDescription;
}

QString causeSentence(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::NotFound:
        return QString::fromUtf16(notFound);
    case FileErrorCause::Denied:
        return QString::fromUtf16(denied);
    case FileErrorCause::DiskFull:
        return QString::fromUtf16(diskFull);
    case FileErrorCause::ReadOnlyPlace:
        return QString::fromUtf16(readOnly);
    case FileErrorCause::InUse:
        return QString::fromUtf16(inUse);
    }
    return {};
}

QString cannotCreateFileText(const QString &cause)
{
    return QStringLiteral("ファイルを作成できません。(%1)").arg(cause);
}

QString cannotWriteFileText(const QString &cause)
{
    return QStringLiteral("ファイルに書き込めません。(%1)").arg(cause);
}

WriteFailure writeFailureOf(const QString &description)
{
    const auto names = [&description](FileErrorCause cause) {
        return description.contains(causeSentence(cause));
    };
    if (names(FileErrorCause::DiskFull))
        return WriteFailure::DiskFull;
    if (names(FileErrorCause::InUse))
        return WriteFailure::FileInUse;
    // Denied access alone is ambiguous, so the stage decides. The create text, built with an empty
    // cause and cut before its "(", leaves "ファイルを作成できません。" to look for; without it the new file
    // was already made, and the old one counts as held.
    if (names(FileErrorCause::Denied))
        return description.contains(cannotCreateFileText(QString()).section(u'(', 0, 0))
            ? WriteFailure::FolderNotWritable
            : WriteFailure::FileInUse;
    // A missing file, a read-only place and any cause left in Qt's words end here.
    return WriteFailure::Unknown;
}

QString fileErrorText(const QFileDevice &file)
{
    return fileErrorText(file.errorString());
}
