#include "OfficerBlock.h"

#include "platform/RuntimeError.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"

namespace {

// Where officer index's record of each table starts in a block of count officers.
struct RecordStarts
{
    qsizetype app;
    qsizetype prs;
    qsizetype name;
};

RecordStarts recordStarts(qint32 count, qint32 index)
{
    if (index < 0 || index >= count)
        throw RuntimeError::subscriptOutOfRange();
    return {appRecordSize * index, appRecordSize * count + prsRecordSize * index,
        (appRecordSize + prsRecordSize) * count + nameRecordSize * index};
}

// Reads fields of one record, every byte checked against the block.
class RecordReader
{
public:
    RecordReader(const QByteArray &block, qsizetype start)
        : m_block(block)
        , m_start(start)
    {
    }

    void byte(qsizetype offset, quint8 &member) const { member = at(offset); }
    void little(qsizetype offset, qint32 &member) const
    {
        const quint8 low = at(offset);
        const quint8 high = at(offset + 1);
        member = qint32(GFnc_GetDword(low, high, 0, 0));
    }
    void big(qsizetype offset, qint32 &member) const
    {
        const quint8 high = at(offset);
        const quint8 low = at(offset + 1);
        member = qint32(GFnc_GetDword(low, high, 0, 0));
    }

private:
    quint8 at(qsizetype offset) const
    {
        const qsizetype position = m_start + offset;
        if (position < 0 || position >= m_block.size())
            throw RuntimeError::subscriptOutOfRange();
        return quint8(m_block.at(position));
    }

    const QByteArray &m_block;
    qsizetype m_start;
};

// Writes fields of one record, every byte checked against the block.
class RecordWriter
{
public:
    RecordWriter(QByteArray &block, qsizetype start)
        : m_block(block)
        , m_start(start)
    {
    }

    void byte(qsizetype offset, quint8 member) { put(offset, member); }
    void little(qsizetype offset, qint32 member)
    {
        put(offset, GFnc_GetDwordByte(member, 1));
        put(offset + 1, GFnc_GetDwordByte(member, 2));
    }
    void big(qsizetype offset, qint32 member)
    {
        const quint8 low = GFnc_GetDwordByte(member, 1);
        put(offset, GFnc_GetDwordByte(member, 2));
        put(offset + 1, low);
    }

private:
    void put(qsizetype offset, quint8 value)
    {
        const qsizetype position = m_start + offset;
        if (position < 0 || position >= m_block.size())
            throw RuntimeError::subscriptOutOfRange();
        m_block[position] = char(value);
    }

    QByteArray &m_block;
    qsizetype m_start;
};

// Writes fields of one officer's record into a record of its own, whose size is known: the
// whole roster's records at once need no check of each byte against a block. A word is refused as
// GFnc_GetDwordByte refuses it, under its name.
class OfficerRecordWriter
{
public:
    OfficerRecordWriter(OfficerRecord &record, qsizetype start)
        : m_record(record)
        , m_start(start)
    {
    }

    void byte(qsizetype offset, quint8 member) { m_record[size_t(m_start + offset)] = member; }
    void little(qsizetype offset, qint32 member)
    {
        checkWord(member);
        m_record[size_t(m_start + offset)] = lowByte(member);
        m_record[size_t(m_start + offset + 1)] = highByte(member);
    }
    void big(qsizetype offset, qint32 member)
    {
        checkWord(member);
        m_record[size_t(m_start + offset)] = highByte(member);
        m_record[size_t(m_start + offset + 1)] = lowByte(member);
    }

private:
    static void checkWord(qint32 member)
    {
        if (!isWord(member)) {
            GVar_ProcName = "GFnc_GetDwordByte";
            throw RuntimeError::overflow();
        }
    }

    OfficerRecord &m_record;
    qsizetype m_start;
};

// The layout of each record, once for reading and writing alike, so that one is the other's
// exact inverse. Records is the record type, const for writing.

template<typename Access, typename Records>
void visitApp(Access &&io, Records &app)
{
    io.byte(0, app.Toujounen);
    io.little(1, app.Kyojou);
    io.little(3, app.Daimyou);
}

template<typename Access, typename Records>
void visitPrs(Access &&io, Records &prs)
{
    io.little(0, prs.Yobi1);
    io.little(2, prs.Yobi2);
    io.little(4, prs.Yobi3);
    io.byte(6, prs.Seisai);
    io.byte(7, prs.Sensai);
    io.byte(8, prs.Chisai);
    io.little(9, prs.Seijuku);
    io.little(11, prs.Senjuku);
    io.little(13, prs.Chijuku);
    io.byte(15, prs.Miryoku);
    io.byte(16, prs.Yabou);
    io.byte(17, prs.Chuusei);
    io.little(18, prs.Kunkou);
    io.byte(20, prs.Chisuji);
    io.little(21, prs.Daimyou);
    io.little(23, prs.Gundan);
    io.little(25, prs.Kyojou);
    io.little(27, prs.Naiousaki);
    io.byte(29, prs.Heisuu);
    io.byte(30, prs.Kunren);
    io.byte(31, prs.Heichuu);
    io.byte(32, prs.Heitai);
    io.byte(33, prs.Shikan);
    io.byte(34, prs.Tsuma);
    io.byte(35, prs.Seinen);
    io.little(36, prs.Oyagao);
    io.byte(38, prs.Shikou);
    io.byte(39, prs.AishouGiri);
    io.byte(40, prs.Tekisei);
    io.byte(41, prs.Ginou);
    io.byte(42, prs.Shokugyou);
    io.little(43, prs.Heika);
    io.byte(45, prs.Seikaku);
    io.byte(46, prs.Kaiken);
}

template<typename Access, typename Records>
void visitName(Access &&io, Records &name)
{
    io.big(0, name.Sei1);
    io.big(2, name.Sei2);
    io.big(4, name.Sei3);
    io.byte(6, name.SeiYobi);
    io.big(7, name.Mei1);
    io.big(9, name.Mei2);
    io.big(11, name.Mei3);
    io.byte(13, name.MeiYobi);
    io.little(14, name.Kaobangou);
    io.byte(16, name.MibunJoutai);
    io.byte(17, name.Seibetsu);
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
    visitApp(RecordReader(block, starts.app), detail.AppData);
    visitPrs(RecordReader(block, starts.prs), detail.PrsData);
    visitName(RecordReader(block, starts.name), detail.NameData);
    return detail;
}

void Sub_PutDetail(QByteArray &block, const OfficerDetail &detail, qint32 index)
{
    GVar_ProcName = "Sub_PutDetail";
    const RecordStarts starts = recordStarts(officerCount(block.size()), index);
    visitApp(RecordWriter(block, starts.app), detail.AppData);
    visitPrs(RecordWriter(block, starts.prs), detail.PrsData);
    visitName(RecordWriter(block, starts.name), detail.NameData);
}

OfficerRecord officerRecord(const OfficerDetail &detail)
{
    OfficerRecord record {};
    visitApp(OfficerRecordWriter(record, 0), detail.AppData);
    visitPrs(OfficerRecordWriter(record, appRecordSize), detail.PrsData);
    visitName(OfficerRecordWriter(record, appRecordSize + prsRecordSize), detail.NameData);
    return record;
}
