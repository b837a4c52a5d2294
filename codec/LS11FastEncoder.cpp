#include "LS11FastEncoder.h"

#include "codec/LS11Records.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// Room after the data for the unconditional eight-byte stores of the bit packer.
constexpr qsizetype slack = 8;

// Three codes of at most 16 bits and 7 bits left over fit the 64-bit buffer.
constexpr int codesPerFlush = 3;

using Histogram = std::array<quint32, 256>;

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
    for (int b = 0; b < 256; ++b)
        total[b] = partial[0][b] + partial[1][b] + partial[2][b] + partial[3][b];
    return total;
}

// Byte values by falling count; equal counts keep ascending byte order.
std::array<quint8, 256> rankBytes(const Histogram &counts)
{
    std::array<quint8, 256> dictionary;
    for (int b = 0; b < 256; ++b)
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

LS11FastEncoder::LS11FastEncoder(const std::array<EncWeylData, 256> &positionCodes)
{
    for (int p = 0; p < 256; ++p) {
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
    // Every byte codes to at most 16 bits, and each block ends with one more byte.
    qint64 bound = dataStart;
    for (const BlockData &block : blocks) {
        if (block.Data.isEmpty())
            return std::nullopt;
        bound += 2 * block.Data.size() + 1;
    }
    if (bound > std::numeric_limits<qint32>::max())
        return std::nullopt;

    Result result;
    result.dictionary = rankBytes(countBytes(blocks));
    std::array<Code, 256> codes;
    for (int p = 0; p < 256; ++p)
        codes[result.dictionary[p]] = m_positionCodes[p];

    result.archive = QByteArray(bound + slack, Qt::Uninitialized);
    auto *archive = reinterpret_cast<uchar *>(result.archive.data());
    std::fill_n(archive, headerStringSize, 0);
    std::copy(headerMagic.begin(), headerMagic.end(), archive);
    std::copy(result.dictionary.begin(), result.dictionary.end(), archive + headerStringSize);

    uchar *out = archive + dataStart;
    result.table.reserve(blocks.size());
    for (const BlockData &block : blocks) {
        const auto *bytes = reinterpret_cast<const uchar *>(block.Data.constData());
        const qsizetype size = block.Data.size();
        uchar *const start = out;
        quint64 buffer = 0;
        quint32 pending = 0; // bits in buffer not yet stored for good
        const auto put = [&](uchar byte) {
            const Code code = codes[byte];
            buffer = (buffer << code.length) | code.bits;
            pending += code.length;
        };
        const auto flush = [&] {
            qToBigEndian<quint64>(buffer << (64 - pending), out);
            out += pending >> 3;
            pending &= 7;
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
        // The last byte, whole or partly code bits, always follows.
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
