#pragma once

#include "scenario/Records.h"

#include <array>
#include <stdexcept>
#include <type_traits>
#include <variant>

// Where every member of an officer's three records lies in a block, stated once in recordLayout.
// The block's readers and writers (scenario/OfficerBlock.cpp), the fields' bits in an officer's
// bytes (scenario/OfficerFields.h) and the bytes that no field shows are all derived from it.

// A member of one of the three records. The alternatives go record by record, byte before word,
// which recordOf relies on.
using FieldMember = std::variant<quint8 AppData::*, qint32 AppData::*, quint8 PrsData::*,
    qint32 PrsData::*, quint8 NameData::*, qint32 NameData::*>;

// The three tables of a block, in the order in which the block holds them.
enum class FieldRecord { App, Prs, Name };

inline constexpr std::array fieldRecords {FieldRecord::App, FieldRecord::Prs, FieldRecord::Name};

constexpr FieldRecord recordOf(const FieldMember &member)
{
    return FieldRecord(member.index() / 2);
}

constexpr qsizetype recordSize(FieldRecord record)
{
    switch (record) {
    case FieldRecord::App:
        return appRecordSize;
    case FieldRecord::Prs:
        return prsRecordSize;
    case FieldRecord::Name:
        break;
    }
    return nameRecordSize;
}

// The bytes of one officer's records in the tables before each table.
inline constexpr std::array<qsizetype, fieldRecords.size()> recordBytesBefore = [] {
    std::array<qsizetype, fieldRecords.size()> before {};
    qsizetype bytes = 0;
    for (const FieldRecord record : fieldRecords) {
        before[std::size_t(record)] = bytes;
        bytes += recordSize(record);
    }
    return before;
}();

// Where officer index's record starts in a block of count officers: the tables follow each other,
// each of count records of one size.
constexpr qsizetype recordStart(FieldRecord record, qsizetype count, qsizetype index)
{
    return recordBytesBefore[std::size_t(record)] * count + recordSize(record) * index;
}

// Where a record starts in one officer's bytes, a block of that one officer (an exchange file).
constexpr qsizetype recordStart(FieldRecord record)
{
    return recordStart(record, 1, 0);
}

// One officer's bytes as a block of that one officer holds them.
using OfficerRecord = std::array<quint8, officerSize>;

// Two-byte members are stored low byte first, but for the name's character codes, which are
// stored high byte first.
enum class ByteOrder : quint8 { LowFirst, HighFirst };

struct MemberPlace
{
    FieldMember member;
    qsizetype offset; // from the start of its record
    qsizetype width; // 1 for a quint8 member, 2 for a qint32 one
    ByteOrder order = ByteOrder::LowFirst; // of a two-byte member's bytes
};

namespace RecordLayoutRows {

template<typename Record>
constexpr MemberPlace byteAt(quint8 Record::*member, qsizetype offset)
{
    return {member, offset, 1};
}

template<typename Record>
constexpr MemberPlace wordAt(qint32 Record::*member, qsizetype offset)
{
    return {member, offset, 2, ByteOrder::LowFirst};
}

template<typename Record>
constexpr MemberPlace codeAt(qint32 Record::*member, qsizetype offset)
{
    return {member, offset, 2, ByteOrder::HighFirst};
}

} // namespace RecordLayoutRows

// Every member of the three records: record by record, each in increasing byte order, which is
// the order in which the block's readers and writers take them.
inline constexpr std::array recordLayout = [] {
    using namespace RecordLayoutRows;
    return std::array {
        byteAt(&AppData::Toujounen, 0),
        wordAt(&AppData::Kyojou, 1),
        wordAt(&AppData::Daimyou, 3),

        wordAt(&PrsData::Yobi1, 0),
        wordAt(&PrsData::Yobi2, 2),
        wordAt(&PrsData::Yobi3, 4),
        byteAt(&PrsData::Seisai, 6),
        byteAt(&PrsData::Sensai, 7),
        byteAt(&PrsData::Chisai, 8),
        wordAt(&PrsData::Seijuku, 9),
        wordAt(&PrsData::Senjuku, 11),
        wordAt(&PrsData::Chijuku, 13),
        byteAt(&PrsData::Miryoku, 15),
        byteAt(&PrsData::Yabou, 16),
        byteAt(&PrsData::Chuusei, 17),
        wordAt(&PrsData::Kunkou, 18),
        byteAt(&PrsData::Chisuji, 20),
        wordAt(&PrsData::Daimyou, 21),
        wordAt(&PrsData::Gundan, 23),
        wordAt(&PrsData::Kyojou, 25),
        wordAt(&PrsData::Naiousaki, 27),
        byteAt(&PrsData::Heisuu, 29),
        byteAt(&PrsData::Kunren, 30),
        byteAt(&PrsData::Heichuu, 31),
        byteAt(&PrsData::Heitai, 32),
        byteAt(&PrsData::Shikan, 33),
        byteAt(&PrsData::Tsuma, 34),
        byteAt(&PrsData::Seinen, 35),
        wordAt(&PrsData::Oyagao, 36),
        byteAt(&PrsData::Shikou, 38),
        byteAt(&PrsData::AishouGiri, 39),
        byteAt(&PrsData::Tekisei, 40),
        byteAt(&PrsData::Ginou, 41),
        byteAt(&PrsData::Shokugyou, 42),
        wordAt(&PrsData::Heika, 43),
        byteAt(&PrsData::Seikaku, 45),
        byteAt(&PrsData::Kaiken, 46),

        codeAt(&NameData::Sei1, 0),
        codeAt(&NameData::Sei2, 2),
        codeAt(&NameData::Sei3, 4),
        byteAt(&NameData::SeiYobi, 6),
        codeAt(&NameData::Mei1, 7),
        codeAt(&NameData::Mei2, 9),
        codeAt(&NameData::Mei3, 11),
        byteAt(&NameData::MeiYobi, 13),
        wordAt(&NameData::Kaobangou, 14),
        byteAt(&NameData::MibunJoutai, 16),
        byteAt(&NameData::Seibetsu, 17),
    };
}();

namespace RecordLayoutCheck {

// Whether the table goes record by record and covers each record's bytes exactly, each member
// right after the one before it and as wide as its type.
constexpr bool coversEveryByteOnce()
{
    std::array<qsizetype, fieldRecords.size()> next {};
    FieldRecord last = FieldRecord::App;
    for (const MemberPlace &place : recordLayout) {
        const FieldRecord record = recordOf(place.member);
        const auto r = std::size_t(record);
        const qsizetype width = place.member.index() % 2 == 0 ? 1 : 2;
        if (record < last || place.offset != next[r] || place.width != width)
            return false;
        last = record;
        next[r] += width;
    }
    for (const FieldRecord record : fieldRecords) {
        if (next[std::size_t(record)] != recordSize(record))
            return false;
    }
    return true;
}

static_assert(coversEveryByteOnce());

} // namespace RecordLayoutCheck

// The place of a member; every member has one.
constexpr const MemberPlace &placeOf(const FieldMember &member)
{
    for (const MemberPlace &place : recordLayout) {
        if (place.member == member)
            return place;
    }
    throw std::invalid_argument("a member outside the record layout");
}

// The three records of one officer where they are held: to read, or to change in place.
struct ConstOfficerRecords
{
    const AppData &app;
    const PrsData &prs;
    const NameData &name;
};

struct OfficerRecords
{
    AppData &app;
    PrsData &prs;
    NameData &name;

    operator ConstOfficerRecords() const { return {app, prs, name}; }
};

inline ConstOfficerRecords recordsOf(const OfficerDetail &detail)
{
    return {detail.AppData, detail.PrsData, detail.NameData};
}

inline OfficerRecords recordsOf(OfficerDetail &detail)
{
    return {detail.AppData, detail.PrsData, detail.NameData};
}

// The member of officer's records that a pointer to it names.
template<typename Officer, typename Record, typename Value>
auto &memberIn(const Officer &officer, Value Record::*member)
{
    if constexpr (std::is_same_v<Record, AppData>)
        return officer.app.*member;
    else if constexpr (std::is_same_v<Record, PrsData>)
        return officer.prs.*member;
    else
        return officer.name.*member;
}
