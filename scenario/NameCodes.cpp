#include "NameCodes.h"

#include "platform/Cp932.h"
#include "platform/RuntimeError.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"

#include <QHash>

#include <tuple>

namespace {

// Two four-character surnames that do not fit in three codes. The game stores them as fixed
// codes from a range that code page 932 leaves unassigned.
struct SpecialName
{
    const char16_t *text;
    std::array<qint32, 3> codes;
};

constexpr SpecialName SpecialNames[] = {
    {u"雪柳堂筒", {0xEC8C, 0xEC8D, 0xEC8E}},
    {u"霧柳堂筒", {0xEC8F, 0xEC8D, 0xEC8E}},
};

// Name parts whose text is kept once decoded: more than six full rosters of distinct ones.
constexpr qsizetype maxDecodedNameParts = 1 << 16;

// Stands for a character that code page 932 cannot represent.
constexpr char Unrepresentable = '?';

} // namespace

QString GFnc_ConvertNameStr(qint32 code1, qint32 code2, qint32 code3)
{
    GVar_ProcName = "GFnc_ConvertNameStr";
    const std::array<qint32, 3> codes {code1, code2, code3};
    for (const SpecialName &special : SpecialNames) {
        if (codes == special.codes)
            return QString::fromUtf16(special.text);
    }
    // The codes are the part's bytes in pairs. Decoding them as one byte string reads names of
    // single-byte characters too, whose characters straddle the pairs.
    std::array<char, 2 * std::tuple_size_v<decltype(codes)>> bytes {};
    qsizetype size = 0;
    quint64 key = 0;
    for (const qint32 code : codes) {
        if (!isWord(code))
            throw RuntimeError::overflow();
        key = key << 16 | quint64(code);
        for (const quint8 byte : {highByte(code), lowByte(code)}) {
            if (byte != 0)
                bytes[std::size_t(size++)] = char(byte);
        }
    }
    // The system's code page converter costs far more than the rest of a roster's work on a name,
    // and a roster holds a few thousand name parts, most of them many times over: each is decoded
    // once. Bounded, so that hostile archives cannot grow it without end.
    thread_local QHash<quint64, QString> decoded;
    if (const auto found = decoded.constFind(key); found != decoded.constEnd())
        return *found;
    if (decoded.size() >= maxDecodedNameParts)
        decoded.clear();
    return *decoded.insert(key, Cp932::decode(QByteArray(bytes.data(), size)));
}

void GSub_ConvertNameVal(const QString &text, std::array<quint8, 6> &bytes)
{
    GVar_ProcName = "GSub_ConvertNameVal";
    bytes.fill(0);
    for (const SpecialName &special : SpecialNames) {
        if (text == QString::fromUtf16(special.text)) {
            for (std::size_t k = 0; k < special.codes.size(); ++k) {
                bytes[2 * k] = highByte(special.codes[k]);
                bytes[2 * k + 1] = lowByte(special.codes[k]);
            }
            return;
        }
    }
    QByteArray encoded;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
            ? 2
            : 1;
        const QByteArray character = Cp932::encode(QStringView(text).mid(i, length))
                                         .value_or(QByteArray(1, Unrepresentable));
        // The game's field is six bytes. A double-byte character that does not fit whole is
        // left out: half of one would be a broken character in the game.
        if (encoded.size() + character.size() > qsizetype(bytes.size()))
            break;
        encoded += character;
        i += length;
    }
    for (qsizetype k = 0; k < encoded.size(); ++k)
        bytes[k] = quint8(encoded.at(k));
}

NameCodes nameCodesOf(const QString &text)
{
    std::array<quint8, 6> bytes {};
    GSub_ConvertNameVal(text, bytes);
    NameCodes codes {};
    for (std::size_t k = 0; k < codes.size(); ++k)
        codes[k] = qint32(GFnc_GetDword(bytes[2 * k + 1], bytes[2 * k], 0, 0));
    return codes;
}
