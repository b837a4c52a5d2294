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

#ifdef Q_OS_WIN
// Windows reports its own error numbers (winerror.h).
constexpr std::array<KnownCause, 6> knownCauses {{
    {2, notFound}, // ERROR_FILE_NOT_FOUND
    {3, notFound}, // ERROR_PATH_NOT_FOUND
    {5, denied}, // ERROR_ACCESS_DENIED
    {19, readOnly}, // ERROR_WRITE_PROTECT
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
        if (qtDescription == qt_error_string(cause.code))
            return QString::fromUtf16(cause.sentence);
    }
    return qtDescription;
}

bool saysAccessDenied(const QString &description)
{
    return description.contains(QString::fromUtf16(denied));
}

QString fileErrorText(const QFileDevice &file)
{
    return fileErrorText(file.errorString());
}
