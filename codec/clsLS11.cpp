/*
 * Turns LS11 archives into blocks and blocks into archives, with bit-by-bit reference procedures
 * and, at Speed::Fast, a fast codec that is tried first and falls back to them when it gives up.
 * Decoding loads the dictionary and entry table into members, then turns each entry's bits into
 * dictionary positions and those into bytes. Encoding ranks the byte values, codes the blocks one
 * by one, rebases their offsets and joins the parts. The steps hand much of their data on through
 * members, so their order matters and one object cannot run two calls at once. Var_ProcName is set
 * on entry and not restored on return, so an error carries the procedure entered last.
 */
#include "clsLS11.h"

#include "codec/LS11Error.h"
#include "codec/LS11FastDecoder.h"
#include "codec/LS11FastEncoder.h"
#include "codec/LS11Format.h"
#include "codec/NoCoverage.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Leaves Var_ProcName alone, as do the other unnamed helpers (checkedSum, readBigEndian, weylVal),
// so a refusal raised in them is reported under the procedure that was entered last.
[[noreturn]] void refuse(LS11Refusal refusal)
{
    throw refusalError(refusal);
}

// The sum as a signed 32-bit number, as the archive's fields hold them; beyond them, refused as
// tooLarge.
qint32 checkedSum(qint64 a, qint64 b, LS11Refusal tooLarge)
{
    // Added in 64 bits, so that a sum past the 32-bit range is still exact when it is compared
    // with the limits.
    const qint64 sum = a + b;
    if (sum > std::numeric_limits<qint32>::max() || sum < std::numeric_limits<qint32>::min())
        refuse(tooLarge);
    return static_cast<qint32>(sum);
}

// Four bytes of a table field from position at, most significant first, as a signed 32-bit
// number; refused as cut when bytes end before them.
qint32 readBigEndian(QByteArrayView bytes, qsizetype at, LS11Refusal cut)
{
    if (at < 0 || at + 4 > bytes.size())
        refuse(cut);
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    // With the top bit refused here, no table field is ever negative; decodeEntry relies on that
    // when it adds Offset to the archive's data pointer.
    if (value > static_cast<quint32>(std::numeric_limits<qint32>::max()))
        refuse(LS11Refusal::TableFieldTooLarge);
    return static_cast<qint32>(value);
}

} // namespace

clsLS11::clsLS11(Speed speed)
    : m_speed(speed)
    , m_fastDecoder(speed == Speed::Fast ? std::make_unique<LS11FastDecoder>() : nullptr)
{
    Var_ProcName = "Class_Initialize";
    // Sub_InitWeylVal has to run before Sub_InitEncWeyl, which reads the table through weylVal.
    Sub_SetHeaderString();
    Sub_InitWeylVal();
    Sub_InitEncWeyl();
}

clsLS11::~clsLS11()
{
    // The members free themselves.
    Var_ProcName = "Class_Terminate";
}

BlockList clsLS11::DecodeLS11(const QByteArray &archive)
{
    Var_ProcName = "DecodeLS11";
    try {
        // Both totals run over all entries of one archive, so they start again with each call;
        // otherwise a second archive would be charged for the first.
        m_positionsAppended = 0;
        m_bytesDecoded = 0;
        Sub_SetHeaderDict(archive);
        Sub_SetHeaderPos(archive);
        // The fast decoder keeps its own table built from the dictionary, so it is set once the
        // dictionary is read and before the first entry is decoded.
        if (m_fastDecoder)
            m_fastDecoder->setDictionary(Var_HeaderDict);
        BlockList blocks;
        blocks.reserve(Var_PosInfo.size());
        for (const HeaderPosData &entry : std::as_const(Var_PosInfo))
            blocks.append(BlockData {decodeEntry(archive, entry)});
        return blocks;
    } catch (const RuntimeError &error) {
        // Callers get each run-time error as an LS11Error, with the procedure name as it stood
        // when the error was thrown.
        throw LS11Error(Var_ProcName, error);
    }
}

// Every byte a literal, the blocks in table order, each Offset first the end of its block's
// coded data and then rebased (codec/LS11Format.h).
QByteArray clsLS11::EncodeLS11(const BlockList &blocks)
{
    Var_ProcName = "EncodeLS11";
    try {
        QByteArray archive;
        // A false result has changed no member. The reference path then either raises the error
        // or, when only the fast encoder's worst-case size (two bytes for each byte) passed 2^31,
        // may still build the archive.
        if (m_speed == Speed::Fast && encodeFast(blocks, archive))
            return archive;
        // This must come first: it fills the dictionary that Fnc_EncodeDictVal searches, and it
        // refuses an empty list or an empty block, so that the steps below have at least one
        // entry.
        Sub_CreateHeaderDict(blocks);
        Sub_InitHeaderPos(blocks);
        QByteArray dataArea;
        qint32 total = 0;
        for (qsizetype e = 0; e < blocks.size(); ++e) {
            const QByteArray coded = Fnc_EncodeLS11(Fnc_EncodeDictVal(blocks[e].Data));
            Var_PosInfo[e].EncSize = static_cast<qint32>(coded.size());
            dataArea += coded;
            total = checkedSum(total, coded.size(), LS11Refusal::ArchiveTooLarge);
            Var_PosInfo[e].Offset = total;
        }
        Sub_CreateHeaderPos();
        return Fnc_CombineEncodeVal(dataArea);
    } catch (const RuntimeError &error) {
        throw LS11Error(Var_ProcName, error);
    }
}

void clsLS11::Sub_SetHeaderString()
{
    Var_ProcName = "Sub_SetHeaderString";
    Var_HeaderString = {};
    std::copy(headerMagic.begin(), headerMagic.end(), Var_HeaderString.begin());
}

void clsLS11::Sub_InitWeylVal()
{
    Var_ProcName = "Sub_InitWeylVal";
    for (int k = 1; k <= static_cast<int>(Var_WeylVal.size()); ++k)
        Var_WeylVal[k - 1] = static_cast<qint32>((qint64(1) << k) - 2);
}

// The k bits of 2^k - 2 are k - 1 ones and a zero, so weylVal(k) is both the prefix pattern and
// the first position that prefix covers. Position 10: k stops at 3, as 2 << 3 is more than 12; the
// prefix is 6, binary 110, and the value part is 10 - 6 = 4, binary 100. Left-aligned they are
// 0xC0 and 0x80.
void clsLS11::Sub_InitEncWeyl()
{
    Var_ProcName = "Sub_InitEncWeyl";
    for (int i = 0; i < dictionarySize; ++i) {
        int k = 1;
        while ((2 << k) <= i + 2)
            ++k;
        EncWeylData &code = Var_EncWeyl[i];
        code.BitLen = static_cast<quint8>(k);
        code.WeylCode = (weylVal(k) << (8 - k)) & 0xFF;
        code.PosCode = ((i - weylVal(k)) << (8 - k)) & 0xFF;
    }
}

void clsLS11::Sub_SetHeaderDict(const QByteArray &archive)
{
    Var_ProcName = "Sub_SetHeaderDict";
    if (archive.size() < tableStart)
        refuse(LS11Refusal::ArchiveShorterThanDictionary);
    for (qsizetype p = 0; p < dictionarySize; ++p)
        Var_HeaderDict[p] = static_cast<quint8>(archive[headerStringSize + p]);
}

void clsLS11::Sub_SetHeaderPos(const QByteArray &archive)
{
    Var_ProcName = "Sub_SetHeaderPos";
    const qint32 firstOffset
        = readBigEndian(archive, tableStart + 8, LS11Refusal::ArchiveWithoutFirstOffset);
    // With one entry the first Offset is 288, which leaves 288 - 272 - 4 = 12 bytes of table; an
    // Offset of 300 leaves 24, two entries.
    const qint64 tableSize = qint64(firstOffset) - tableStart - tableEndSize;
    if (tableSize <= 0)
        refuse(LS11Refusal::TableWithoutEntries);
    // Checked before the copy below, as mid would quietly return fewer bytes than asked for. The
    // four end bytes are neither counted nor examined.
    if (tableStart + tableSize > archive.size())
        refuse(LS11Refusal::TableBeyondArchive);
    Var_HeaderPos = archive.mid(tableStart, tableSize);

    Var_PosInfo.clear();
    Var_PosInfo.reserve(tableSize / entrySize + 1);
    // A length that is no multiple of 12 fails inside the loop: with 14 bytes, the second turn
    // starts at 12 and its first field would need 16.
    for (qsizetype q = 0; q < Var_HeaderPos.size(); q += entrySize) {
        HeaderPosData entry;
        entry.EncSize = readBigEndian(Var_HeaderPos, q, LS11Refusal::TablePartEntry);
        entry.DecSize = readBigEndian(Var_HeaderPos, q + 4, LS11Refusal::TablePartEntry);
        entry.Offset = readBigEndian(Var_HeaderPos, q + 8, LS11Refusal::TablePartEntry);
        Var_PosInfo.append(entry);
    }
}

// One entry's block: its coded bytes, decoded and cut or padded to DecSize.
QByteArray clsLS11::decodeEntry(const QByteArray &archive, const HeaderPosData &entry)
{
    if (entry.EncSize <= 0)
        refuse(LS11Refusal::EntryWithoutData);
    // Added in 64 bits, since two fields near 2^31 would overflow a 32-bit sum.
    if (qint64(entry.Offset) + entry.EncSize > archive.size())
        refuse(LS11Refusal::EntryDataBeyondArchive);
    const QByteArrayView coded(archive.constData() + entry.Offset, entry.EncSize);

    // An empty block or one past the limit skips the fast decoder, so that the reference path
    // below raises the refusal.
    if (m_fastDecoder && entry.DecSize > 0 && m_bytesDecoded + entry.DecSize <= decodeLimit) {
        QByteArray block;
        qint64 positions = 0;
        // The budget is what earlier entries have left of the limit. When the decoder gives up,
        // neither total has changed, so the reference procedures decode the entry from the same
        // state.
        if (m_fastDecoder->decode(
                coded, entry.DecSize, decodeLimit - m_positionsAppended, block, positions)) {
            m_positionsAppended += positions;
            m_bytesDecoded += entry.DecSize;
            // Where the reference procedures leave it after an entry.
            Var_ProcName = "Fnc_DecodeDictVal";
            return block;
        }
    }

    // The bits are decoded before DecSize is looked at, so an entry with both a bad bitstream and
    // a DecSize of 0 is refused for its bitstream.
    QByteArray block = Fnc_DecodeDictVal(Fnc_DecodeLS11(coded));
    if (entry.DecSize <= 0)
        refuse(LS11Refusal::BlockWithoutBytes);
    // Counted and checked before the resize, so that a huge DecSize is refused before memory is
    // taken for it.
    m_bytesDecoded += entry.DecSize;
    if (m_bytesDecoded > decodeLimit)
        refuse(LS11Refusal::BlocksBeyondLimit);
    block.resize(entry.DecSize, '\0');
    return block;
}

// The bitstream of one entry (codec/LS11Format.h), read one bit at a time.
QByteArray clsLS11::Fnc_DecodeLS11(QByteArrayView coded)
{
    // Var_Buffer collects dictionary positions here, not bytes. A code may cross byte boundaries:
    // prefixNext and pendingDistance, with the reader's bitCount, base and valuePart, carry the
    // unfinished state to the next byte. For 0xD0, binary 11010000, the prefix 110 gives base 6
    // and the bits 100 add 4, so position 10 is appended; the last two bits, 00, append position
    // 0.
    Var_ProcName = "Fnc_DecodeLS11";
    Var_Buffer.clear();
    Var_Count = 0;
    BitReader reader;
    bool prefixNext = true;
    qint32 pendingDistance = 0;
    for (const char byte : coded) {
        reader.current = static_cast<quint8>(byte);
        reader.bitsLeft = 8;
        for (;;) {
            if (prefixNext) {
                // False means that the byte is used up; the partial prefix stays in the reader and
                // goes on with the next byte.
                if (!Fnc_GetWeylVal(reader))
                    break;
                reader.valuePart = 0;
                prefixNext = false;
            }
            if (!Fnc_GetPosVal(reader))
                break;
            // Only the longest prefix can fail here: at 31 bits the base is 2147483646, so a value
            // part above 1 leaves the range.
            const qint32 value
                = checkedSum(reader.base, reader.valuePart, LS11Refusal::CodeValueTooLarge);
            // 0 doubles as the mark for no copy pending, which is why a distance of 0 is simply
            // followed by an ordinary code.
            if (pendingDistance != 0) {
                Sub_PutDictVal(pendingDistance, value);
                pendingDistance = 0;
            } else if (value >= distanceBase) {
                pendingDistance = value - distanceBase;
            } else {
                Sub_PutNoDictVal(value);
            }
            prefixNext = true;
        }
    }
    QByteArray positions = Var_Buffer;
    Var_Buffer.clear();
    return positions;
}

// Counts prefix bits up to and including the zero that ends them, so bitCount becomes k, the
// number of value bits that Fnc_GetPosVal then counts down. It returns false when the byte ends
// first.
bool clsLS11::Fnc_GetWeylVal(BitReader &reader)
{
    Var_ProcName = "Fnc_GetWeylVal";
    while (reader.bitsLeft > 0) {
        const bool one = reader.current & 0x80;
        reader.current = static_cast<quint8>(reader.current << 1);
        --reader.bitsLeft;
        // Tested before the increment, which would wrap the count to 0; the 256th prefix bit is
        // refused whether it is a one or a zero.
        if (reader.bitCount == std::numeric_limits<quint8>::max())
            refuse(LS11Refusal::PrefixCountFull);
        ++reader.bitCount;
        if (!one) {
            // A prefix of 32 to 255 bits is refused only here, when its zero arrives; one that the
            // data cuts off before that is dropped without an error.
            reader.base = weylVal(reader.bitCount);
            return true;
        }
    }
    return false;
}

// Leaves bitCount at 0 after a whole value, so the next prefix starts counting from 0 without a
// reset. Otherwise bitCount is the number of value bits still to come from the next byte.
bool clsLS11::Fnc_GetPosVal(BitReader &reader)
{
    Var_ProcName = "Fnc_GetPosVal";
    while (reader.bitCount > 0 && reader.bitsLeft > 0) {
        const int bit = reader.current >> 7;
        reader.current = static_cast<quint8>(reader.current << 1);
        --reader.bitsLeft;
        --reader.bitCount;
        reader.valuePart = reader.valuePart * 2 + bit;
    }
    return reader.bitCount == 0;
}

// All checks come before the first append and before the reserve, so a length far beyond the limit
// takes no memory.
void clsLS11::Sub_PutDictVal(qint32 distance, qint32 lengthCode)
{
    Var_ProcName = "Sub_PutDictVal";
    const qint32 length = checkedSum(lengthCode, shortestCopy, LS11Refusal::CopyLengthTooLarge);
    if (distance > Var_Count)
        refuse(LS11Refusal::DistanceBeyondOutput);
    m_positionsAppended += length;
    if (m_positionsAppended > decodeLimit)
        refuse(LS11Refusal::PositionsBeyondLimit);
    Var_Buffer.reserve(Var_Count + length);
    for (qint32 i = 0; i < length; ++i) {
        // Var_Count grows with each turn, so the source moves along and can reach positions this
        // copy has just appended: distance 2 and length 4 after A B give A B A B A B.
        Var_Buffer.append(Var_Buffer.at(Var_Count - distance));
        ++Var_Count;
    }
}

void clsLS11::Sub_PutNoDictVal(qint32 position)
{
    Var_ProcName = "Sub_PutNoDictVal";
    if (++m_positionsAppended > decodeLimit)
        refuse(LS11Refusal::PositionsBeyondLimit);
    // Fnc_DecodeLS11 passes only values below distanceBase, so the position fits one byte;
    // Fnc_DecodeDictVal reads it back as unsigned.
    Var_Buffer.append(static_cast<char>(position));
    ++Var_Count;
}

QByteArray clsLS11::Fnc_DecodeDictVal(const QByteArray &positions)
{
    Var_ProcName = "Fnc_DecodeDictVal";
    if (positions.isEmpty())
        refuse(LS11Refusal::EntryAppendsNothing);
    QByteArray bytes(positions.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < positions.size(); ++i)
        bytes[i] = static_cast<char>(Var_HeaderDict[static_cast<quint8>(positions[i])]);
    return bytes;
}

void clsLS11::Sub_CreateHeaderDict(const BlockList &blocks)
{
    Var_ProcName = "Sub_CreateHeaderDict";
    Sub_InitBinCnt();
    Sub_CountBin(Fnc_GetDecodeLS11Array(blocks));
    Sub_SortBinCnt();
    for (int p = 0; p < dictionarySize; ++p)
        Var_HeaderDict[p] = Var_BinCnt[p].Bin;
    Var_BinCnt.clear();
}

void clsLS11::Sub_InitBinCnt()
{
    Var_ProcName = "Sub_InitBinCnt";
    Var_BinCnt.resize(dictionarySize);
    for (int i = 0; i < dictionarySize; ++i)
        Var_BinCnt[i] = BinCntData {static_cast<quint8>(i), 0};
}

QByteArray clsLS11::Fnc_GetDecodeLS11Array(const BlockList &blocks)
{
    Var_ProcName = "Fnc_GetDecodeLS11Array";
    if (blocks.isEmpty())
        refuse(LS11Refusal::NoBlocks);
    qint32 total = 0;
    for (const BlockData &block : blocks) {
        if (block.Data.isEmpty())
            refuse(LS11Refusal::EmptyBlock);
        // Keeping the total within 32 bits also keeps each count of Sub_CountBin and each DecSize
        // of Sub_InitHeaderPos within them.
        total = checkedSum(total, block.Data.size(), LS11Refusal::ArchiveTooLarge);
    }
    QByteArray joined;
    joined.reserve(total);
    for (const BlockData &block : blocks)
        joined += block.Data;
    return joined;
}

void clsLS11::Sub_CountBin(const QByteArray &bytes)
{
    Var_ProcName = "Sub_CountBin";
    for (const char byte : bytes)
        ++Var_BinCnt[static_cast<quint8>(byte)].Cnt;
}

// Its 32640 comparisons are the same for every input; only their outcomes differ.
KORIVAN_NO_COVERAGE void clsLS11::Sub_SortBinCnt()
{
    Var_ProcName = "Sub_SortBinCnt";
    // One row for each byte value, as Sub_InitBinCnt made them.
    const int rows = static_cast<int>(Var_BinCnt.size());
    Q_ASSERT(rows == dictionarySize);
    // Through the elements themselves: every indexed access of the list would ask whether it is
    // shared.
    BinCntData *bins = Var_BinCnt.data();
    // After turn i the i smallest counts are in their final places at the end, so the inner loop
    // stops that much earlier.
    for (int i = 1; i < rows; ++i) {
        for (int j = 0; j < rows - i; ++j) {
            // Strictly less: equal counts are never swapped and keep the ascending byte order they
            // started in, which the fast encoder's stable sort matches.
            if (bins[j].Cnt < bins[j + 1].Cnt)
                std::swap(bins[j], bins[j + 1]);
        }
    }
}

void clsLS11::Sub_InitHeaderPos(const BlockList &blocks)
{
    Var_ProcName = "Sub_InitHeaderPos";
    Var_PosInfo.clear();
    Var_PosInfo.reserve(blocks.size());
    for (const BlockData &block : blocks)
        Var_PosInfo.append(HeaderPosData {0, static_cast<qint32>(block.Data.size()), 0});
}

QByteArray clsLS11::Fnc_EncodeDictVal(const QByteArray &block)
{
    Var_ProcName = "Fnc_EncodeDictVal";
    QByteArray positions(block.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i) {
        const quint8 byte = static_cast<quint8>(block[i]);
        int p = 0;
        // The search has no end test: it needs a dictionary that holds every byte value, as
        // Sub_CreateHeaderDict makes it. One read from an archive may lack some.
        while (Var_HeaderDict[p] != byte)
            ++p;
        positions[i] = static_cast<char>(p);
    }
    return positions;
}

QByteArray clsLS11::Fnc_EncodeLS11(const QByteArray &positions)
{
    Var_ProcName = "Fnc_EncodeLS11";
    Var_Buffer.clear();
    Var_Count = 0;
    quint8 output = 0;
    quint8 bitsLeft = 8;
    for (const char position : positions) {
        const EncWeylData &code = Var_EncWeyl[static_cast<quint8>(position)];
        quint8 weylCode = static_cast<quint8>(code.WeylCode);
        quint8 bitsToPut = code.BitLen;
        Sub_GetEncVal(weylCode, bitsLeft, bitsToPut, output);
        quint8 posCode = static_cast<quint8>(code.PosCode);
        bitsToPut = code.BitLen;
        Sub_GetEncVal(posCode, bitsLeft, bitsToPut, output);
    }
    // bitsLeft is 1 to 8 here. At 8 the last byte was just stored and output is 0, so a zero byte
    // follows; position 10 alone leaves 110100 with 2 bits free and gives 0xD0.
    output = static_cast<quint8>(output << bitsLeft);
    Sub_PutCode(output);
    QByteArray coded = Var_Buffer;
    Var_Buffer.clear();
    return coded;
}

// Moves bits from the top of code into the bottom of output and stores output when it is full.
// With 2 bits free and the prefix 110, the bits 11 complete the byte and the 0 opens the next,
// leaving 7 free.
void clsLS11::Sub_GetEncVal(quint8 &code, quint8 &bitsLeft, quint8 &bitsToPut, quint8 &output)
{
    Var_ProcName = "Sub_GetEncVal";
    while (bitsToPut > 0 && bitsLeft > 0) {
        output = static_cast<quint8>((output << 1) | (code >> 7));
        code = static_cast<quint8>(code << 1);
        --bitsToPut;
        --bitsLeft;
    }
    if (bitsLeft == 0) {
        Sub_PutCode(output);
        bitsLeft = 8;
    }
    // Bits remain only when the byte has just been filled, so the nested call starts with 8 free
    // bits and, with at most 7 left to put, does not nest again.
    if (bitsToPut > 0)
        Sub_GetEncVal(code, bitsLeft, bitsToPut, output);
}

void clsLS11::Sub_PutCode(quint8 &byte)
{
    Var_ProcName = "Sub_PutCode";
    Var_Count = checkedSum(Var_Count, 1, LS11Refusal::ArchiveTooLarge);
    Var_Buffer.append(static_cast<char>(byte));
    // The caller's byte is cleared through the reference, so that the next one starts without old
    // bits.
    byte = 0;
}

// Two blocks coded in 10 and 7 bytes arrive with the Offsets 10 and 17. The data starts at 276 +
// 24 = 300, so entry 1 gets 10 + 300 = 310 and entry 0 gets 300.
void clsLS11::Sub_CreateHeaderPos()
{
    Var_ProcName = "Sub_CreateHeaderPos";
    const qint32 entries = static_cast<qint32>(Var_PosInfo.size());
    const qint32 tableSize
        = checkedSum(qint64(entries) * entrySize, 0, LS11Refusal::ArchiveTooLarge);
    const qint32 dataStart
        = checkedSum(tableStart + tableEndSize, tableSize, LS11Refusal::ArchiveTooLarge);
    // Each Offset still holds the end of its block's coded data, which is where the next block
    // starts: downward, every end is read before it is replaced.
    for (qint32 e = entries - 1; e > 0; --e)
        Var_PosInfo[e].Offset
            = checkedSum(Var_PosInfo[e - 1].Offset, dataStart, LS11Refusal::ArchiveTooLarge);
    Var_PosInfo[0].Offset = dataStart;

    Var_HeaderPos = QByteArray(tableSize, '\0');
    for (qint32 e = 0; e < entries; ++e) {
        const HeaderPosData &entry = Var_PosInfo[e];
        char *field = Var_HeaderPos.data() + qsizetype(e) * entrySize;
        for (const qint32 number : {entry.EncSize, entry.DecSize, entry.Offset}) {
            const std::array<quint8, 4> bytes = Fnc_CnvDwordArray(number);
            std::copy(bytes.begin(), bytes.end(), field);
            field += bytes.size();
        }
    }
}

std::array<quint8, 4> clsLS11::Fnc_CnvDwordArray(qint32 number)
{
    Var_ProcName = "Fnc_CnvDwordArray";
    std::array<quint8, 4> bytes {};
    // Filled from the last byte back, leaving the leading bytes zero: 300 gives 0, 0, 1, 44.
    for (int i = 3; i >= 0 && number > 0; --i) {
        bytes[i] = static_cast<quint8>(number & 0xFF);
        number >>= 8;
    }
    return bytes;
}

QByteArray clsLS11::Fnc_CombineEncodeVal(const QByteArray &dataArea)
{
    Var_ProcName = "Fnc_CombineEncodeVal";
    QByteArray archive;
    // The order and lengths of these parts must agree with the dataStart of Sub_CreateHeaderPos,
    // or every Offset would point to the wrong byte.
    archive.reserve(tableStart + Var_HeaderPos.size() + tableEndSize + dataArea.size());
    archive.append(reinterpret_cast<const char *>(Var_HeaderString.data()),
        qsizetype(Var_HeaderString.size()));
    archive.append(
        reinterpret_cast<const char *>(Var_HeaderDict.data()), qsizetype(Var_HeaderDict.size()));
    archive += Var_HeaderPos;
    archive.append(tableEndSize, '\0');
    archive += dataArea;
    return archive;
}

// The archive the reference procedures would build, with the members they would leave set;
// false when they must run themselves, to report an error.
bool clsLS11::encodeFast(const BlockList &blocks, QByteArray &archive)
{
    std::optional<LS11FastEncoder::Result> result = LS11FastEncoder(Var_EncWeyl).encode(blocks);
    if (!result)
        return false;
    Var_HeaderDict = result->dictionary;
    Var_PosInfo = std::move(result->table);
    // Needs the new Var_PosInfo for its size, and the archive before it is moved out below.
    Var_HeaderPos = result->archive.mid(tableStart, Var_PosInfo.size() * entrySize);
    Var_ProcName = "Fnc_CombineEncodeVal";
    archive = std::move(result->archive);
    return true;
}

// Var_WeylVal(k), 2^k - 2, for a prefix of k bits; the table ends at 31.
qint32 clsLS11::weylVal(int k) const
{
    if (k < 1 || k > static_cast<int>(Var_WeylVal.size()))
        refuse(LS11Refusal::PrefixTooLong);
    return Var_WeylVal[k - 1];
}
