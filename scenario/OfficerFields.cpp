/*
 * Translates between the values the window shows and the bits that store them, driven by the field
 * tables. A read reaches the member through withMember, joins its bit runs in storedIn and adds
 * the field's offset; a write subtracts the offset and lets store change the field's own bits. The
 * remaining functions turn captions, codes and values into text and back, a code being a position
 * in the field's name list.
 */
#include "OfficerFields.h"

#include "scenario/BitField.h"
#include "scenario/ByteHelpers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The member that holds the field, whatever its record and width.
template<typename Officer, typename Use>
decltype(auto) withMember(const OfficerField &field, const Officer &officer, Use &&use)
{
    // The variant's alternative fixes the member's type, so use is compiled for one-byte and
    // two-byte members alike and overload resolution picks the matching storedIn or store.
    return std::visit([&](auto member) -> decltype(auto) { return use(memberIn(officer, member)); },
        field.place.member);
}

std::span<const BitRun> runsOf(const FieldPlace &place)
{
    return std::span(place.runs).first(place.runCount);
}

// The byte of a word that a run lies in.
quint8 &byteOf(const BitRun &run, quint8 &low, quint8 &high)
{
    return run.byte == MemberByte::High ? high : low;
}

// The runs' bits joined, the first run's as the least significant.
template<typename ByteOf>
qint32 joinRuns(const FieldPlace &place, ByteOf &&byteFor)
{
    qint32 value = 0;
    int shift = 0;
    for (const BitRun &run : runsOf(place)) {
        // In 鉄砲 the low byte's run fills bits 0 and 1 and the high byte's run, shifted by 2, bit
        // 2: runs of 1 and 1 join to 5.
        value |= qint32(GFnc_GetMidBit(byteFor(run), run.start, run.length)) << shift;
        shift += run.length;
    }
    return value;
}

template<typename ByteOf>
void splitRuns(const FieldPlace &place, qint32 value, ByteOf &&byteFor)
{
    int shift = 0;
    for (const BitRun &run : runsOf(place)) {
        quint8 &byte = byteFor(run);
        // GFnc_SetMidBit masks off what belongs to later runs: 5 stored in 鉄砲 puts 1 in the low
        // byte's run, then 5 >> 2 = 1 in the high byte's.
        byte = GFnc_SetMidBit(byte, run.start, run.length, quint8(value >> shift));
        shift += run.length;
    }
}

qint32 storedIn(const FieldPlace &place, quint8 member)
{
    if (place.runCount == 0)
        return member;
    return joinRuns(place, [&member](const BitRun &) { return member; });
}

qint32 storedIn(const FieldPlace &place, qint32 member)
{
    if (place.runCount == 0)
        return member;
    // A word outside 0 to 65535 throws here, before a run is read.
    quint8 low = GFnc_GetDwordByte(member, 1);
    quint8 high = GFnc_GetDwordByte(member, 2);
    return joinRuns(place, [&](const BitRun &run) { return byteOf(run, low, high); });
}

void store(const FieldPlace &place, quint8 &member, qint32 stored)
{
    if (place.runCount == 0) {
        member = quint8(stored);
        return;
    }
    splitRuns(place, stored, [&member](const BitRun &) -> quint8 & { return member; });
}

// A run of a word changes one of its two bytes; the word is split and joined again around it.
void store(const FieldPlace &place, qint32 &member, qint32 stored)
{
    if (place.runCount == 0) {
        member = stored;
        return;
    }
    quint8 low = GFnc_GetDwordByte(member, 1);
    quint8 high = GFnc_GetDwordByte(member, 2);
    splitRuns(place, stored, [&](const BitRun &run) -> quint8 & { return byteOf(run, low, high); });
    // The member is assigned only after both splits succeed, so an overflow leaves it unchanged.
    member = qint32(GFnc_GetDword(low, high, 0, 0));
}

} // namespace

qint32 fieldValue(const OfficerField &field, const ConstOfficerRecords &officer)
{
    const qint32 stored = withMember(
        field, officer, [&field](auto member) { return storedIn(field.place, member); });
    // A year byte of 80 shows as 1454 + 80 = 1534.
    return stored + field.offset;
}

void setFieldValue(const OfficerField &field, const OfficerRecords &officer, qint32 value)
{
    withMember(field, officer,
        [&field, value](auto &member) { store(field.place, member, value - field.offset); });
}

bool fieldAccepts(const OfficerField &field, qint32 value)
{
    return field.lower <= value && value <= field.upper;
}

const std::vector<const OfficerField *> &everyOfficerField()
{
    // Built once, on the first call; the pointers stay valid because the groups span tables that
    // live as long as the program.
    static const std::vector<const OfficerField *> fields = [] {
        std::vector<const OfficerField *> list;
        for (const OfficerFieldGroup &group : officerFieldGroups) {
            for (const OfficerField &field : group.fields)
                list.push_back(&field);
        }
        return list;
    }();
    return fields;
}

QString fieldCaption(const OfficerField &field)
{
    return QString::fromUtf8(field.caption);
}

QString qualifiedFieldCaption(const OfficerField &field)
{
    const char *frame = nullptr;
    int uses = 0;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &other : group.fields) {
            // Compared by address, since captions repeat between frames; a copy of a field would
            // find no frame and get its bare caption.
            if (&other == &field)
                frame = group.frame;
            uses += std::strcmp(other.caption, field.caption) == 0 ? 1 : 0;
        }
    }
    return uses > 1 && frame ? QString::fromUtf8(frame) + u'・' + fieldCaption(field)
                             : fieldCaption(field);
}

const OfficerField &fieldCaptioned(std::span<const OfficerField> fields, const char *caption)
{
    const auto found = std::find_if(fields.begin(), fields.end(),
        [caption](const OfficerField &field) { return std::strcmp(field.caption, caption) == 0; });
    if (found == fields.end())
        throw std::invalid_argument("no field of that caption");
    return *found;
}

QStringList fieldNames(const OfficerField &field)
{
    QStringList names;
    names.reserve(qsizetype(field.names.size()));
    for (const char *name : field.names)
        names.append(QString::fromUtf8(name));
    return names;
}

QString fieldText(const OfficerField &field, qint32 value)
{
    if (field.kind != FieldKind::Rank && field.kind != FieldKind::Choice)
        return QString::number(value);
    // Bits can hold codes that have no name: the three bits of 足軽 reach 7, while troopLetters ends
    // at 5.
    if (value < 0 || std::size_t(value) >= field.names.size())
        return QString();
    return QString::fromUtf8(field.names[std::size_t(value)]);
}

std::optional<qint32> fieldValueOfText(const OfficerField &field, const QString &text)
{
    if (field.kind == FieldKind::Rank || field.kind == FieldKind::Choice) {
        const qsizetype code = fieldNames(field).indexOf(text);
        if (code < 0)
            return std::nullopt;
        return qint32(code);
    }
    // toInt alone would also take signs and surrounding spaces.
    const bool digits = !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    const qint32 value = digits ? text.toInt(&ok, 10) : 0;
    // ok is false for text that is not all digits and for a number too large for qint32, so both
    // give nullopt.
    if (!ok || !fieldAccepts(field, value))
        return std::nullopt;
    return value;
}
