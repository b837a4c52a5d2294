#include "Cp932.h"

#ifdef Q_OS_WIN

#include <qt_windows.h>

namespace {
constexpr UINT CodePage = 932;
}

bool Cp932::isAvailable()
{
    return IsValidCodePage(CodePage) != FALSE;
}

std::optional<QByteArray> Cp932::encode(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    const auto wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int wideLength = int(text.size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(
        CodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, bytes.data(), length,
        nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

QString Cp932::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const int byteLength = int(bytes.size());
    const int length = MultiByteToWideChar(CodePage, 0, bytes.constData(), byteLength, nullptr, 0);
    if (length <= 0)
        return QString();
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(CodePage, 0, bytes.constData(), byteLength,
        reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}

#else

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char *CodecName = "windows-31j";
// Each call converts a complete piece on its own; nothing carries over to the next.
constexpr QStringConverter::Flags CodecFlags = QStringConverter::Flag::Stateless;

} // namespace

bool Cp932::isAvailable()
{
    return QStringEncoder(CodecName, CodecFlags).isValid()
        && QStringDecoder(CodecName, CodecFlags).isValid();
}

std::optional<QByteArray> Cp932::encode(QStringView text)
{
    QStringEncoder encoder(CodecName, CodecFlags);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString Cp932::decode(const QByteArray &bytes)
{
    // Opening a converter by name costs more than decoding a name; filling the officer list
    // decodes two name parts a line, so one decoder serves every call.
    static QStringDecoder decoder(CodecName, CodecFlags);
    decoder.resetState();
    return decoder.decode(bytes);
}

#endif
