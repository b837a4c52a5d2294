#include "Cp932.h"

#include <array>
#include <cstring>
#include <limits>
#include <memory>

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

// For each byte value, its entry of singleBytes, or none.
constexpr std::array<const SingleByte *, 256> singleByteOf = [] {
    std::array<const SingleByte *, 256> entries {};
    for (const SingleByte &single : singleBytes)
        entries[quint8(single.byte)] = &single;
    return entries;
}();

constexpr bool isLeadByte(quint8 byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isTrailByte(quint8 byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// What a byte is where a character starts: a lead byte, a byte with a rule of singleBytes, or
// any other byte that stands alone. Neither 0x80 nor 0xA0 is a lead byte, but both are trail bytes
// (あ is 0x82 0xA0): only where one starts a character does its rule apply.
enum class Start : quint8 { Alone, Lead, OwnRule };
constexpr std::array<Start, 256> starts = [] {
    std::array<Start, 256> kinds {};
    for (int b = 0; b < 256; ++b) {
        kinds[b] = isLeadByte(quint8(b)) ? Start::Lead
            : singleByteOf[b]            ? Start::OwnRule
                                         : Start::Alone;
    }
    return kinds;
}();

// Whether the lead byte at i and the byte after it form one character, as both systems read them:
// they do when that byte is a trail byte.
inline bool pairsWithNext(const uchar *bytes, qsizetype size, qsizetype i)
{
    return i + 1 < size && isTrailByte(bytes[i + 1]);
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

bool Cp932::needsSingleByteRules(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        switch (starts[data[i]]) {
        case Start::Alone:
            break;
        case Start::OwnRule:
            return true;
        case Start::Lead:
            // Its trail byte starts no character.
            if (pairsWithNext(data, size, i))
                ++i;
            break;
        }
    }
    return false;
}

namespace {

// How many bytes the character starting at i takes: two for a lead byte and its trail byte.
qsizetype characterLength(const uchar *bytes, qsizetype size, qsizetype i)
{
    return starts[bytes[i]] == Start::Lead && pairsWithNext(bytes, size, i) ? 2 : 1;
}

// The one character of the length bytes at i, read on its own, so that each byte that forms none
// becomes one replacement character and the systems' own replacements (none at all, "・",
// U+001A) play no part.
QString characterAt(const uchar *bytes, qsizetype i, qsizetype length)
{
    const quint8 byte = bytes[i];
    if (const SingleByte *single = singleByteOf[byte])
        return QString(QChar(single->character));
    if (starts[byte] == Start::Lead && length == 1)
        return QString(QChar::ReplacementCharacter);
    return systemDecode(QByteArray(reinterpret_cast<const char *>(bytes) + i, length))
        .value_or(QString(QChar::ReplacementCharacter));
}

// A character's UTF-8 bytes packed with their count in the lowest byte: at most three, since
// code page 932 has only characters of the Basic Multilingual Plane and a byte or pair is read as
// one character (U+FFFD where it forms none).
quint32 packedUtf8(const QString &character)
{
    const QByteArray utf8 = character.toUtf8();
    Q_ASSERT(!utf8.isEmpty() && utf8.size() <= 3);
    quint32 packed = quint32(utf8.size());
    for (qsizetype k = 0; k < utf8.size(); ++k)
        packed |= quint32(quint8(utf8[k])) << (8 * (k + 1));
    return packed;
}

// Whether the eight bytes at data are all below 0x80: each its own character, the same in UTF-8.
// Most of a roster's file is ASCII digits and commas.
bool eightAscii(const uchar *data, qsizetype from, qsizetype size)
{
    quint64 eight = 0;
    if (size - from < qsizetype(sizeof eight))
        return false;
    std::memcpy(&eight, data + from, sizeof eight);
    return (eight & 0x8080808080808080) == 0;
}

// Where a lead byte's characters are kept among those of all lead bytes.
constexpr qsizetype leadBytes = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr qsizetype leadIndex(quint8 lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

} // namespace

QString Cp932::decode(const QByteArray &bytes)
{
    if (!needsSingleByteRules(bytes)) {
        if (std::optional<QString> text = systemDecode(bytes))
            return *text;
    }
    QString text;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = characterLength(data, bytes.size(), i);
        text += characterAt(data, i, length);
        i += length;
    }
    return text;
}

qsizetype Cp932::malformedAt(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (eightAscii(data, i, size)) {
            i += 8;
            continue;
        }
        const qsizetype length = characterLength(data, size, i);
        if (length == 1
            && (starts[data[i]] == Start::Lead || (data[i] >= 0x80 && singleByteOf[data[i]])))
            return i;
        i += length;
    }
    return -1;
}

QByteArray Cp932::toUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    // Each byte becomes at most three bytes (see packedUtf8).
    if (size > std::numeric_limits<qsizetype>::max() / 4)
        return decode(bytes.toByteArray()).toUtf8();
    QByteArray utf8(3 * size, Qt::Uninitialized);
    char *out = utf8.data();
    // Each character's UTF-8 once looked up, 0 before; room for a lead byte's pairs is made at
    // its first, since a file uses few of them.
    using Characters = std::array<quint32, 256>;
    std::array<std::unique_ptr<Characters>, leadBytes> pairs;
    Characters singles {};
    qsizetype copied = 0; // the bytes before this one are in utf8
    const auto copyAscii = [&](qsizetype end) {
        if (end == copied)
            return;
        std::memcpy(out, data + copied, std::size_t(end - copied));
        out += end - copied;
    };
    qsizetype i = 0;
    while (i < size) {
        if (eightAscii(data, i, size)) {
            i += 8;
            continue;
        }
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        copyAscii(i);
        const qsizetype length = characterLength(data, size, i);
        Characters *characters = &singles;
        qsizetype at = data[i];
        if (length == 2) {
            std::unique_ptr<Characters> &lead = pairs[std::size_t(leadIndex(data[i]))];
            if (!lead)
                lead = std::make_unique<Characters>();
            characters = lead.get();
            at = data[i + 1];
        }
        quint32 &known = (*characters)[std::size_t(at)];
        if (known == 0)
            known = packedUtf8(characterAt(data, i, length));
        for (quint32 k = 1; k <= (known & 0xFF); ++k)
            *out++ = char(quint8(known >> (8 * k)));
        i += length;
        copied = i;
    }
    copyAscii(size);
    utf8.truncate(out - utf8.constData());
    utf8.squeeze();
    return utf8;
}
