#include "Cp932.h"

#include <array>

namespace {

// Characters Windows' and ICU's tables of code page 932 disagree on, as Windows converts them:
// ICU swaps three control codes among themselves, and has no character for the single bytes 0x80,
// 0xA0 and 0xFD to 0xFF, which Windows reads as U+0080 and private-use characters. A name holding
// one of those bytes then reads back to the same bytes when it is stored again.
struct SingleByte
{
    char16_t character;
    char byte;
};
constexpr std::array<SingleByte, 8> singleBytes {{
    {u'\x1A', '\x1A'},
    {u'\x1C', '\x1C'},
    {u'\x7F', '\x7F'},
    {u'\x80', '\x80'},
    {u'\xF8F0', '\xA0'},
    {u'\xF8F1', '\xFD'},
    {u'\xF8F2', '\xFE'},
    {u'\xF8F3', '\xFF'},
}};
// ICU alone gives this private-use character a code, one that reads back as another character.
constexpr char16_t icuOnlyCharacter = u'\xF86F';

bool isLeadByte(quint8 byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isTrailByte(quint8 byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

const SingleByte *singleByteFor(quint8 byte)
{
    for (const SingleByte &single : singleBytes) {
        if (quint8(single.byte) == byte)
            return &single;
    }
    return nullptr;
}

// The bytes of the whole text, or nullopt when one character has no code or the system cannot
// convert.
std::optional<QByteArray> systemEncode(QStringView text);

// The text of bytes, or nullopt when one of them forms no character.
std::optional<QString> systemDecode(const QByteArray &bytes);

} // namespace

#ifdef Q_OS_WIN

#include <qt_windows.h>

namespace {

constexpr UINT CodePage = 932;

std::optional<QByteArray> systemEncode(QStringView text)
{
    const auto wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int wideLength = int(text.size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(
        CodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    const int written = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength,
        bytes.data(), length, nullptr, &usedDefault);
    if (written != length || usedDefault)
        return std::nullopt;
    return bytes;
}

std::optional<QString> systemDecode(const QByteArray &bytes)
{
    const int byteLength = int(bytes.size());
    const int length = MultiByteToWideChar(
        CodePage, MB_ERR_INVALID_CHARS, bytes.constData(), byteLength, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    const int written = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes.constData(),
        byteLength, reinterpret_cast<wchar_t *>(text.data()), length);
    if (written != length)
        return std::nullopt;
    // Windows may read a code that has no character as the default character "・" instead of
    // failing; only the bytes 0x81 0x45 are that character itself.
    if (text.contains(u'・') && bytes != QByteArrayView("\x81\x45"))
        return std::nullopt;
    return text;
}

} // namespace

bool Cp932::isAvailable()
{
    return IsValidCodePage(CodePage) != FALSE;
}

#else

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char *CodecName = "windows-31j";
// Each call converts a complete piece on its own; nothing carries over to the next.
constexpr QStringConverter::Flags CodecFlags = QStringConverter::Flag::Stateless;

std::optional<QByteArray> systemEncode(QStringView text)
{
    QStringEncoder encoder(CodecName, CodecFlags);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QString> systemDecode(const QByteArray &bytes)
{
    // Opening a converter by name costs more than decoding a name; filling the officer list
    // decodes two name parts a line, so one decoder serves every call.
    // A decoder keeps an error once it has had one, through any reset, so a fresh one replaces
    // it. It is made in place: one that was moved counts no errors any more.
    static std::optional<QStringDecoder> decoder;
    if (!decoder || decoder->hasError())
        decoder.emplace(CodecName, CodecFlags);
    QString text = decoder->decode(bytes);
    if (decoder->hasError())
        return std::nullopt;
    return text;
}

} // namespace

bool Cp932::isAvailable()
{
    return QStringEncoder(CodecName, CodecFlags).isValid()
        && QStringDecoder(CodecName, CodecFlags).isValid();
}

#endif

std::optional<QByteArray> Cp932::encode(QStringView text)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end == runStart)
            return true;
        const std::optional<QByteArray> run = systemEncode(text.mid(runStart, end - runStart));
        // A byte order mark converts to no bytes at all, which is no code either.
        if (!run || run->isEmpty())
            return false;
        bytes += *run;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == icuOnlyCharacter)
            return std::nullopt;
        for (const SingleByte &single : singleBytes) {
            if (single.character == ch) {
                if (!flushRun(i))
                    return std::nullopt;
                bytes += single.byte;
                runStart = i + 1;
                break;
            }
        }
    }
    if (!flushRun(text.size()))
        return std::nullopt;
    return bytes;
}

QString Cp932::decode(const QByteArray &bytes)
{
    bool needsRules = false;
    for (const char byte : bytes)
        needsRules = needsRules || singleByteFor(quint8(byte)) != nullptr;
    if (!needsRules) {
        if (std::optional<QString> text = systemDecode(bytes))
            return *text;
    }
    // Character by character, so that each byte that forms none becomes one replacement
    // character and the systems' own replacements (none at all, "・", U+001A) play no part.
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const quint8 byte = quint8(bytes.at(i));
        const bool pair
            = isLeadByte(byte) && i + 1 < bytes.size() && isTrailByte(quint8(bytes.at(i + 1)));
        const qsizetype length = pair ? 2 : 1;
        if (const SingleByte *single = singleByteFor(byte)) {
            text += QChar(single->character);
        } else if (isLeadByte(byte) && !pair) {
            text += QChar::ReplacementCharacter;
        } else {
            text += systemDecode(bytes.mid(i, length))
                        .value_or(QString(QChar::ReplacementCharacter));
        }
        i += length;
    }
    return text;
}
