#include "OfficerBlock.h"

#include "platform/RuntimeError.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"

#include <type_traits>
#include <utility>

namespace {

// Where officer index's record of each table starts in a block of count officers.
using RecordStarts = std::array<qsizetype, fieldRecords.size()>;

RecordStarts recordStarts(qint32 count, qint32 index)
{
    if (index < 0 || index >= count)
        throw RuntimeError::subscriptOutOfRange();
    RecordStarts starts {};
    for (const FieldRecord record : fieldRecords)
        starts[std::size_t(record)] = recordStart(record, count, index);
    return starts;
}

// Reads fields of one officer, every byte checked against the block.
class RecordReader
{
public:
    RecordReader(const QByteArray &block, const RecordStarts &starts)
        : m_block(block)
        , m_starts(starts)
    {
    }

    template<FieldRecord record, qsizetype offset>
    void byte(quint8 &member) const
    {
        member = at(record, offset);
    }
    template<FieldRecord record, qsizetype offset>
    void little(qint32 &member) const
    {
        const quint8 low = at(record, offset);
        const quint8 high = at(record, offset + 1);
        member = qint32(GFnc_GetDword(low, high, 0, 0));
    }
    template<FieldRecord record, qsizetype offset>
    void big(qint32 &member) const
    {
        const quint8 high = at(record, offset);
        const quint8 low = at(record, offset + 1);
        member = qint32(GFnc_GetDword(low, high, 0, 0));
    }

private:
    quint8 at(FieldRecord record, qsizetype offset) const
    {
        const qsizetype position = m_starts[std::size_t(record)] + offset;
        if (position < 0 || position >= m_block.size())
            throw RuntimeError::subscriptOutOfRange();
        return quint8(m_block.at(position));
    }

    const QByteArray &m_block;
    RecordStarts m_starts;
};

// Writes fields of one officer, every byte checked against the block.
class RecordWriter
{
public:
    RecordWriter(QByteArray &block, const RecordStarts &starts)
        : m_block(block)
        , m_starts(starts)
    {
    }

    template<FieldRecord record, qsizetype offset>
    void byte(quint8 member)
    {
        put(record, offset, member);
    }
    template<FieldRecord record, qsizetype offset>
    void little(qint32 member)
    {
        put(record, offset, GFnc_GetDwordByte(member, 1));
        put(record, offset + 1, GFnc_GetDwordByte(member, 2));
    }
    template<FieldRecord record, qsizetype offset>
    void big(qint32 member)
    {
        const quint8 low = GFnc_GetDwordByte(member, 1);
        put(record, offset, GFnc_GetDwordByte(member, 2));
        put(record, offset + 1, low);
    }

private:
    void put(FieldRecord record, qsizetype offset, quint8 value)
    {
        const qsizetype position = m_starts[std::size_t(record)] + offset;
        if (position < 0 || position >= m_block.size())
            throw RuntimeError::subscriptOutOfRange();
        m_block[position] = char(value);
    }

    QByteArray &m_block;
    RecordStarts m_starts;
};

// Writes fields of one officer's record into a record of its own, whose size is known: the
// whole roster's records at once need no check of each byte against a block. A word is refused as
// GFnc_GetDwordByte refuses it, under its name.
class OfficerRecordWriter
{
public:
    explicit OfficerRecordWriter(OfficerRecord &record)
        : m_record(record)
    {
    }

    template<FieldRecord record, qsizetype offset>
    void byte(quint8 member)
    {
        at<record, offset>() = member;
    }
    template<FieldRecord record, qsizetype offset>
    void little(qint32 member)
    {
        checkWord(member);
        at<record, offset>() = lowByte(member);
        at<record, offset + 1>() = highByte(member);
    }
    template<FieldRecord record, qsizetype offset>
    void big(qint32 member)
    {
        checkWord(member);
        at<record, offset>() = highByte(member);
        at<record, offset + 1>() = lowByte(member);
    }

private:
    static void checkWord(qint32 member)
    {
        if (!isWord(member)) {
            GVar_ProcName = "GFnc_GetDwordByte";
            throw RuntimeError::overflow();
        }
    }

    template<FieldRecord record, qsizetype offset>
    quint8 &at()
    {
        constexpr auto position = std::size_t(recordStart(record) + offset);
        return std::get<position>(m_record);
    }

    OfficerRecord &m_record;
};

// Member K of the layout through io: its record, offset and width are constants of the code.
template<std::size_t K, typename Access, typename Officer>
void visitMember(Access &io, const Officer &officer)
{
    constexpr MemberPlace place = recordLayout[K];
    constexpr FieldRecord record = recordOf(place.member);
    auto &member = memberIn(officer, std::get<place.member.index()>(place.member));
    if constexpr (place.width == 1)
        io.template byte<record, place.offset>(member);
    else if constexpr (place.order == ByteOrder::LowFirst)
        io.template little<record, place.offset>(member);
    else
        io.template big<record, place.offset>(member);
}

// Every member of officer's records through io, in the layout's order, once for reading and
// writing alike, so that one is the other's exact inverse. Officer is ConstOfficerRecords for
// writing.
template<typename Access, typename Officer>
void visitRecords(Access &&io, const Officer &officer)
{
    [&]<std::size_t... K>(std::index_sequence<K...>)
    {
        (visitMember<K>(io, officer), ...);
    }
    (std::make_index_sequence<recordLayout.size()>());
}

} // namespace

qint32 officerCount(qsizetype blockLength)
{
    // length / 70 rounded to the nearest whole number, a half to the even neighbour.
    qsizetype count = blockLength / officerSize;
    const qsizetype rest = blockLength % officerSize;
    if (rest * 2 > officerSize || (rest * 2 == officerSize && count % 2 == 1))
        ++count;
    return qint32(count);
}

OfficerDetail Fnc_ReadDetail(const QByteArray &block, qint32 index)
{
    GVar_ProcName = "Fnc_ReadDetail";
    const RecordStarts starts = recordStarts(officerCount(block.size()), index);
    OfficerDetail detail;
    visitRecords(RecordReader(block, starts), recordsOf(detail));
    return detail;
}

void Sub_PutDetail(QByteArray &block, const OfficerDetail &detail, qint32 index)
{
    GVar_ProcName = "Sub_PutDetail";
    const RecordStarts starts = recordStarts(officerCount(block.size()), index);
    visitRecords(RecordWriter(block, starts), recordsOf(detail));
}

OfficerRecord officerRecord(const OfficerDetail &detail)
{
    // Left unset: the layout covers every byte of the record, and each is written.
    OfficerRecord record;
    visitRecords(OfficerRecordWriter(record), recordsOf(detail));
    return record;
}
