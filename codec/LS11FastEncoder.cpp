#include "LS11FastEncoder.h"

#include "codec/LS11Format.h"
#include "codec/LS11Records.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// The archive is written as the format notes say (codec/LS11Format.h): the data of each block
// straight after the data of the one before, so that each Offset is where its block's data starts.

// The bit packer keeps the codes not yet stored in a 64-bit buffer and stores it whole, eight
// bytes at a time, advancing only by the whole bytes it holds; the bits of a partial byte stay
// for the next store.
using BitBuffer = quint64;
constexpr int bufferBits = std::numeric_limits<BitBuffer>::digits;

// Room after the data for the unconditional stores of the bit packer.
constexpr qsizetype slack = sizeof(BitBuffer);

// The codes put between two stores: with the bits of a partial byte left over from the last
// store, they fit the buffer.
constexpr int codesPerFlush = 3;
constexpr int partialByteBits = 7;
static_assert(partialByteBits + codesPerFlush * longestLiteral <= bufferBits);

// The most one byte of a block can take: its longest code in whole bytes.
constexpr qint64 longestCodeBytes = (longestLiteral + 7) / 8;
// The byte that follows the codes of every block.
constexpr qint64 finalBytes = 1;

using Histogram = std::array<quint32, dictionarySize>;

Histogram countBytes(const BlockList &blocks)
{
    // Four tables, so that runs of one byte value do not wait on the same counter.
    std::array<Histogram, 4> partial {};
    for (const BlockData &block : blocks) {
        const auto *bytes = reinterpret_cast<const uchar *>(block.Data.constData());
        const qsizetype size = block.Data.size();
        qsizetype i = 0;
        for (; i + 4 <= size; i += 4) {
            ++partial[0][bytes[i]];
            ++partial[1][bytes[i + 1]];
            ++partial[2][bytes[i + 2]];
            ++partial[3][bytes[i + 3]];
        }
        for (; i < size; ++i)
            ++partial[0][bytes[i]];
    }
    Histogram total {};
    for (int b = 0; b < dictionarySize; ++b)
        total[b] = partial[0][b] + partial[1][b] + partial[2][b] + partial[3][b];
    return total;
}

// Byte values by falling count; equal counts keep ascending byte order.
Dictionary rankBytes(const Histogram &counts)
{
    Dictionary dictionary;
    for (int b = 0; b < dictionarySize; ++b)
        dictionary[b] = static_cast<quint8>(b);
    std::stable_sort(dictionary.begin(), dictionary.end(),
        [&](quint8 a, quint8 b) { return counts[a] > counts[b]; });
    return dictionary;
}

void putBigEndian(uchar *to, qint32 number)
{
    qToBigEndian<quint32>(static_cast<quint32>(number), to);
}

} // namespace

LS11FastEncoder::LS11FastEncoder(const std::array<EncWeylData, dictionarySize> &positionCodes)
{
    for (int p = 0; p < dictionarySize; ++p) {
        const quint32 k = positionCodes[p].BitLen;
        const quint32 prefix = static_cast<quint32>(positionCodes[p].WeylCode) >> (8 - k);
        const quint32 part = static_cast<quint32>(positionCodes[p].PosCode) >> (8 - k);
        m_positionCodes[p] = Code {(prefix << k) | part, 2 * k};
    }
}

std::optional<LS11FastEncoder::Result> LS11FastEncoder::encode(const BlockList &blocks) const
{
    if (blocks.isEmpty())
        return std::nullopt;
    const qint64 dataStart = tableStart + entrySize * blocks.size() + tableEndSize;
    qint64 bound = dataStart;
    for (const BlockData &block : blocks) {
        if (block.Data.isEmpty())
            return std::nullopt;
        bound += longestCodeBytes * block.Data.size() + finalBytes;
    }
    if (bound > std::numeric_limits<qint32>::max())
        return std::nullopt;

    Result result;
    result.dictionary = rankBytes(countBytes(blocks));
    std::array<Code, dictionarySize> codes;
    for (int p = 0; p < dictionarySize; ++p)
        codes[result.dictionary[p]] = m_positionCodes[p];

    result.archive = QByteArray(bound + slack, Qt::Uninitialized);
    auto *archive = reinterpret_cast<uchar *>(result.archive.data());
    const uchar *const archiveEnd = archive + result.archive.size();
    std::fill_n(archive, headerStringSize, 0);
    std::copy(headerMagic.begin(), headerMagic.end(), archive);
    std::copy(result.dictionary.begin(), result.dictionary.end(), archive + headerStringSize);

    uchar *out = archive + dataStart;
    result.table.reserve(blocks.size());
    for (const BlockData &block : blocks) {
        const auto *bytes = reinterpret_cast<const uchar *>(block.Data.constData());
        const qsizetype size = block.Data.size();
        uchar *const start = out;
        BitBuffer buffer = 0;
        quint32 pending = 0; // bits in buffer not yet stored for good
        const auto put = [&](uchar byte) {
            const Code code = codes[byte];
            buffer = (buffer << code.length) | code.bits;
            pending += code.length;
        };
        const auto flush = [&] {
            // A code has been put since the last store, so the shift is less than the buffer's
            // width, and none of the pending bits has been shifted out of it; the whole buffer
            // is stored, past the bytes kept, into the archive's slack at most.
            Q_ASSERT(pending > 0 && pending <= bufferBits);
            Q_ASSERT(out + sizeof(BitBuffer) <= archiveEnd);
            qToBigEndian<BitBuffer>(buffer << (bufferBits - pending), out);
            out += pending / 8;
            pending %= 8;
        };
        qsizetype i = 0;
        for (; i + codesPerFlush <= size; i += codesPerFlush) {
            put(bytes[i]);
            put(bytes[i + 1]);
            put(bytes[i + 2]);
            flush();
        }
        for (; i < size; ++i) {
            put(bytes[i]);
            flush();
        }
        // The final byte, partly code bits or none, always follows.
        Q_ASSERT(pending <= partialByteBits);
        *out++ = static_cast<uchar>(pending == 0 ? 0 : buffer << (8 - pending));
        result.table.append(HeaderPosData {static_cast<qint32>(out - start),
            static_cast<qint32>(size), static_cast<qint32>(start - archive)});
    }
    const qsizetype archiveSize = out - archive;

    uchar *entry = archive + tableStart;
    for (const HeaderPosData &position : std::as_const(result.table)) {
        putBigEndian(entry, position.EncSize);
        putBigEndian(entry + 4, position.DecSize);
        putBigEndian(entry + 8, position.Offset);
        entry += entrySize;
    }
    std::fill_n(entry, tableEndSize, 0);
    result.archive.resize(archiveSize);
    return result;
}
