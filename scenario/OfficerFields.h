#pragma once

#include "scenario/NameCodes.h"
#include "scenario/RecordLayout.h"
#include "scenario/Records.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <variant>
#include <vector>

// Every field of an officer that the window shows, each described once: the member and bits that
// hold it, the caption the window gives it, and the values it takes as the window shows them
// (a year as a year, a rank or list code as its position). Showing, editing and any other reader
// or writer of shown values go through fieldValue and setFieldValue, so a field's bits are stated
// in this file alone; where those bits lie in an officer's bytes follows from them and the record
// layout (scenario/RecordLayout.h).

// The two years are stored as an offset from this one.
inline constexpr qint32 baseYear = 1454;

// The byte of its member that a run of bits lies in: a one-byte member has only itself, a
// two-byte one is split into its low and high byte as GFnc_GetDwordByte gives them.
enum class MemberByte : quint8 { Only, Low, High };

// Positions start to start + length - 1 of one byte, position 1 the most significant, as the
// bit helpers number them.
struct BitRun
{
    MemberByte byte = MemberByte::Only;
    quint8 start = 0;
    quint8 length = 0;
};

// Where a field lies in its member: the member whole, or up to two runs of bits, the run of the
// value's least significant bits first.
struct FieldPlace
{
    FieldMember member;
    std::array<BitRun, 2> runs {};
    quint8 runCount = 0;
};

// Where a field lies in one officer's bytes (OfficerRecord): the bytes of its member, the low one
// and the high one (the same byte for a one-byte member), and the field's bits as a run of the
// member's value, the bits of mask from bit `shift` up (bit 0 the least significant). Every
// field's bits follow each other in its member's value, the one across two bytes too.
struct FieldBits
{
    quint8 low = 0;
    quint8 high = 0;
    quint8 shift = 0;
    quint16 mask = 0;
};

// Where a place's bits lie in an officer's bytes, from its member's place in the record layout.
constexpr FieldBits fieldBitsOf(const FieldPlace &place)
{
    const MemberPlace &member = placeOf(place.member);
    const auto start = quint8(recordStart(recordOf(place.member)) + member.offset);
    FieldBits bits {start, start, 0, 0};
    if (member.width == 2) {
        // A word's low byte is the first of its two for all but the name's codes.
        const bool lowFirst = member.order == ByteOrder::LowFirst;
        bits.low = quint8(lowFirst ? start : start + 1);
        bits.high = quint8(lowFirst ? start + 1 : start);
    }
    if (place.runCount == 0) {
        bits.mask = quint16((1u << (8 * member.width)) - 1);
        return bits;
    }
    // The runs, least significant first, as bits of the member's value.
    quint8 width = 0;
    for (quint8 k = 0; k < place.runCount; ++k) {
        const BitRun &run = place.runs[k];
        const int lowest = (run.byte == MemberByte::High ? 8 : 0) + 9 - run.start - run.length;
        if (k == 0)
            bits.shift = quint8(lowest);
        else if (lowest != bits.shift + width)
            throw std::invalid_argument("a field whose bits do not follow each other");
        width += run.length;
    }
    bits.mask = quint16((1u << width) - 1);
    return bits;
}

enum class FieldKind {
    Number, // a number box: lower to upper, shown as stored + offset
    Rank, // a row of toggle buttons: code c shows as the letter names[c]
    Flag, // a toggle button or check box: 0 or 1
    Choice, // a drop-down list: code c shows as the item names[c]
};

struct OfficerField
{
    FieldKind kind;
    const char *caption; // UTF-8
    FieldPlace place;
    qint32 lower;
    qint32 upper;
    qint32 offset = 0;
    std::span<const char *const> names {}; // UTF-8, by code
    FieldBits bits {}; // where place lies in an officer's bytes: fieldBitsOf(place)
};

namespace OfficerFieldRows {

constexpr FieldPlace whole(FieldMember member)
{
    return {member};
}

template<typename Record>
constexpr FieldPlace bits(quint8 Record::*member, quint8 start, quint8 length)
{
    return {member, {{{MemberByte::Only, start, length}}}, 1};
}

template<typename Record>
constexpr FieldPlace wordBits(qint32 Record::*member, BitRun first, BitRun second = {})
{
    return {member, {{first, second}}, quint8(second.length == 0 ? 1 : 2)};
}

// A field with its bits in an officer's bytes looked up once, when this is compiled.
constexpr OfficerField placed(OfficerField field)
{
    field.bits = fieldBitsOf(field.place);
    return field;
}

constexpr OfficerField number(const char *caption, FieldPlace place, qint32 lower, qint32 upper)
{
    return placed({FieldKind::Number, caption, place, lower, upper});
}

// A year held in one byte.
constexpr OfficerField year(const char *caption, FieldPlace place)
{
    return placed({FieldKind::Number, caption, place, baseYear, baseYear + 255, baseYear});
}

constexpr OfficerField rank(
    const char *caption, FieldPlace place, std::span<const char *const> letters)
{
    return placed({FieldKind::Rank, caption, place, 0, qint32(letters.size()) - 1, 0, letters});
}

constexpr OfficerField flag(const char *caption, FieldPlace place)
{
    return placed({FieldKind::Flag, caption, place, 0, 1});
}

constexpr OfficerField choice(
    const char *caption, FieldPlace place, std::span<const char *const> items)
{
    return placed({FieldKind::Choice, caption, place, 0, qint32(items.size()) - 1, 0, items});
}

inline constexpr std::array<const char *, 3> aptitudeLetters {"C", "B", "A"};
inline constexpr std::array<const char *, 6> troopLetters {"E", "D", "C", "B", "A", "S"};

inline constexpr std::array<const char *, 4> heitaiItems {"足軽", "騎馬", "鉄砲", "騎鉄"};
inline constexpr std::array<const char *, 5> shokugyouItems {
    "なし", "忍者", "茶人", "剣豪", "僧侶"};
inline constexpr std::array<const char *, 8> kuchouItems {
    "無口", "礼儀", "粗暴", "高貴", "生意気", "威厳", "饒舌", "一般"};
inline constexpr std::array<const char *, 7> mibunItems {
    "隠居", "大名", "宿老", "家老", "部将", "侍大将", "足軽頭"};
inline constexpr std::array<const char *, 8> joutaiItems {
    "大名", "軍長", "現役", "隠居", "浪人", "姫", "未登場", "死亡"};
inline constexpr std::array<const char *, 2> seibetsuItems {"男", "女"};

// Heika is one word: the low byte holds Ashigaru, Kiba and the low bits of Teppou, the high byte
// the rest.
constexpr BitRun low(quint8 start, quint8 length)
{
    return {MemberByte::Low, start, length};
}

constexpr BitRun high(quint8 start, quint8 length)
{
    return {MemberByte::High, start, length};
}

} // namespace OfficerFieldRows

inline constexpr const char *appFrameCaption = "登場データ";
inline constexpr const char *prsFrameCaption = "武将データ";

// txtAppData(i) edits appNumberFields[i].
inline constexpr std::array appNumberFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        year("登場年", whole(&AppData::Toujounen)),
        number("居城", whole(&AppData::Kyojou), 1, 214),
        number("大名", whole(&AppData::Daimyou), 1, 65535),
    };
}();

// txtPrsData(i) edits prsNumberFields[i]; the window shows the fields of the name record after
// the others.
inline constexpr std::array prsNumberFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        number("政才", whole(&PrsData::Seisai), 1, 110),
        number("戦才", whole(&PrsData::Sensai), 1, 110),
        number("知才", whole(&PrsData::Chisai), 1, 110),
        number("政熟", whole(&PrsData::Seijuku), 0, 2000),
        number("戦熟", whole(&PrsData::Senjuku), 0, 2000),
        number("智熟", whole(&PrsData::Chijuku), 0, 2000),
        number("魅力", whole(&PrsData::Miryoku), 1, 110),
        number("野望", whole(&PrsData::Yabou), 1, 110),
        number("忠誠", whole(&PrsData::Chuusei), 0, 100),
        number("勲功", whole(&PrsData::Kunkou), 0, 999),
        number("仕官", whole(&PrsData::Shikan), 0, 255),
        number("大名", whole(&PrsData::Daimyou), 1, 65535),
        number("軍団", whole(&PrsData::Gundan), 1, 65535),
        number("居城", whole(&PrsData::Kyojou), 1, 214),
        number("内応先", whole(&PrsData::Naiousaki), 1, 65535),
        number("兵数", whole(&PrsData::Heisuu), 0, 100),
        number("訓練", whole(&PrsData::Kunren), 0, 200),
        number("兵忠", whole(&PrsData::Heichuu), 0, 100),
        year("生年", whole(&PrsData::Seinen)),
        number("血筋", whole(&PrsData::Chisuji), 0, 255),
        number("親顔", whole(&PrsData::Oyagao), 0, 65535),
        number("妻", whole(&PrsData::Tsuma), 0, 255),
        number("思考", whole(&PrsData::Shikou), 0, 7),
        number("相性", bits(&PrsData::AishouGiri, 1, 4), 0, 15),
        number("義理", bits(&PrsData::AishouGiri, 5, 4), 0, 15),
        number("独立", bits(&PrsData::Seikaku, 1, 2), 0, 3),
        number("勇猛", bits(&PrsData::Seikaku, 3, 3), 0, 7),
        number("寿命", bits(&PrsData::Seikaku, 6, 3), 0, 7),
        number("顔番号", whole(&NameData::Kaobangou), 0, 65535),
    };
}();

// The rank rows; member c of a row is code c.
namespace RankRow {
enum : std::size_t { Seiteki, Senteki, Chiteki, Ashigaru, Kiba, Teppou, Suigun };
}

inline constexpr std::array rankRowFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        rank("政適", bits(&PrsData::Tekisei, 7, 2), aptitudeLetters),
        rank("戦適", bits(&PrsData::Tekisei, 5, 2), aptitudeLetters),
        rank("智適", bits(&PrsData::Tekisei, 3, 2), aptitudeLetters),
        rank("足軽", wordBits(&PrsData::Heika, low(6, 3)), troopLetters),
        rank("騎馬", wordBits(&PrsData::Heika, low(3, 3)), troopLetters),
        // The one field across both bytes: its two low bits lead the low byte, its high bit
        // ends the high byte.
        rank("鉄砲", wordBits(&PrsData::Heika, low(1, 2), high(8, 1)), troopLetters),
        rank("水軍", wordBits(&PrsData::Heika, high(5, 3)), troopLetters),
    };
}();

// The single toggle buttons.
namespace Toggle {
enum : std::size_t { Taihou, Kitetsu, Tekkousen };
}

inline constexpr std::array toggleFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        flag("大砲", wordBits(&PrsData::Heika, high(4, 1))),
        flag("騎鉄", wordBits(&PrsData::Heika, high(3, 1))),
        flag("鉄船", wordBits(&PrsData::Heika, high(2, 1))),
    };
}();

// chkGinou(k), the skills.
inline constexpr std::array skillFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        flag("挑発", bits(&PrsData::Ginou, 1, 1)),
        flag("焼討", bits(&PrsData::Ginou, 2, 1)),
        flag("弁舌", bits(&PrsData::Ginou, 3, 1)),
        flag("流言", bits(&PrsData::Ginou, 4, 1)),
        flag("煽動", bits(&PrsData::Ginou, 5, 1)),
        flag("流出", bits(&PrsData::Ginou, 6, 1)),
        flag("暗殺", bits(&PrsData::Ginou, 7, 1)),
        flag("一喝", bits(&PrsData::Ginou, 8, 1)),
    };
}();

// chkKaiken(k); Kuchou lies between the fourth flag and the fifth.
inline constexpr std::array kaikenFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        flag("会見", bits(&PrsData::Kaiken, 1, 1)),
        flag("遺恨", bits(&PrsData::Kaiken, 2, 1)),
        flag("内応", bits(&PrsData::Kaiken, 3, 1)),
        flag("行動", bits(&PrsData::Kaiken, 4, 1)),
        flag("？", bits(&PrsData::Kaiken, 8, 1)),
    };
}();

// The drop-down lists; item c of a list is code c.
namespace Choice {
enum : std::size_t { Heitai, Shokugyou, Kuchou, Mibun, Joutai, Seibetsu };
}

inline constexpr std::array choiceFields = [] {
    using namespace OfficerFieldRows;
    return std::array {
        choice("兵態", whole(&PrsData::Heitai), heitaiItems),
        choice("職業", bits(&PrsData::Shokugyou, 1, 4), shokugyouItems),
        choice("口調", bits(&PrsData::Kaiken, 5, 3), kuchouItems),
        choice("身分", bits(&NameData::MibunJoutai, 1, 4), mibunItems),
        choice("状態", bits(&NameData::MibunJoutai, 5, 4), joutaiItems),
        choice("性別", whole(&NameData::Seibetsu), seibetsuItems),
    };
}();

// Every field, group by group in the window's order; a caption is unique within its frame.
struct OfficerFieldGroup
{
    const char *frame; // UTF-8
    std::span<const OfficerField> fields;
};

inline constexpr std::array officerFieldGroups {
    OfficerFieldGroup {appFrameCaption, appNumberFields},
    OfficerFieldGroup {prsFrameCaption, prsNumberFields},
    OfficerFieldGroup {prsFrameCaption, rankRowFields},
    OfficerFieldGroup {prsFrameCaption, toggleFields},
    OfficerFieldGroup {prsFrameCaption, skillFields},
    OfficerFieldGroup {prsFrameCaption, kaikenFields},
    OfficerFieldGroup {prsFrameCaption, choiceFields},
};

constexpr FieldRecord recordOf(const OfficerField &field)
{
    return recordOf(field.place.member);
}

// The value the window shows for the field: the number, the code, or 0 / 1. Bit fields are read
// through the bit helpers, a two-byte member's bytes through GFnc_GetDwordByte.
qint32 fieldValue(const OfficerField &field, const ConstOfficerRecords &officer);

// The same value read straight from an officer's bytes (officerRecord), for readers of whole
// rosters: the field's bits taken where they lie.
inline qint32 fieldValueIn(const OfficerField &field, const OfficerRecord &record)
{
    const FieldBits &bits = field.bits;
    const quint32 member = record[bits.low] | quint32(record[bits.high]) << 8;
    return qint32((member >> bits.shift) & bits.mask) + field.offset;
}

// The bits of an officer's bytes that the window shows: every field's and the name's character
// codes. The others are never shown and always kept as they are: the spare words and bytes and the
// carried bits.
inline constexpr OfficerRecord shownBits = [] {
    OfficerRecord mask {};
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields) {
            const quint32 bits = quint32(field.bits.mask) << field.bits.shift;
            mask[field.bits.low] |= quint8(bits);
            mask[field.bits.high] |= quint8(bits >> 8);
        }
    }
    for (const NameCodeMembers *part : {&surnameCodes, &givenNameCodes}) {
        for (qint32 NameData::*code : *part) {
            const MemberPlace &place = placeOf(code);
            const qsizetype start = recordStart(FieldRecord::Name) + place.offset;
            for (qsizetype k = 0; k < place.width; ++k)
                mask[std::size_t(start + k)] = 0xFF;
        }
    }
    return mask;
}();

// Stores a value as the window does: into the field's bits alone, the rest of its member kept.
// Callers store only values that the field accepts.
void setFieldValue(const OfficerField &field, const OfficerRecords &officer, qint32 value);

// Whether the window would store the value: lower <= value <= upper.
bool fieldAccepts(const OfficerField &field, qint32 value);

QString fieldCaption(const OfficerField &field);

// Every field of officerFieldGroups, group by group, as one list: for drawing a field by number.
const std::vector<const OfficerField *> &everyOfficerField();

// The caption with its frame's name before it where both frames have a field of that caption
// ("登場データ・居城"), for texts that name a field outside its frame. field must be one of
// officerFieldGroups' fields.
QString qualifiedFieldCaption(const OfficerField &field);

// The field of a group that has this caption (UTF-8), which names one of them.
const OfficerField &fieldCaptioned(std::span<const OfficerField> fields, const char *caption);

// The letters or items by code; empty for numbers and flags.
QStringList fieldNames(const OfficerField &field);

// A value as the window shows it: a number as decimal digits, a code as its letter or item
// (empty text for a code that has none).
QString fieldText(const OfficerField &field, qint32 value);

// The value of a text as fieldText gives it, if the field accepts that value: decimal digits for
// numbers and flags, the exact letter or item for codes.
std::optional<qint32> fieldValueOfText(const OfficerField &field, const QString &text);
