#include "LS11FastDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Longer prefixes stand for distances beyond any output this decoder accepts.
constexpr int longestPrefix = 24;

// Room after the block for the unconditional eight-byte stores of the literal path.
constexpr qsizetype slack = 8;

constexpr int countShift = 48;
constexpr int bitsShift = 52;
constexpr int maxLiterals = 6;

// The output of one entry: only the first size positions are kept, but all are counted.
struct Output
{
    char *data;
    qint64 size;
    qint64 budget;
    qint64 count = 0;

    void literal(quint8 byte)
    {
        if (count < size)
            data[count] = static_cast<char>(byte);
        ++count;
    }

    void literals(quint64 packed)
    {
        if (count < size)
            qToLittleEndian<quint64>(packed, data + count);
        count += (packed >> countShift) & 0xF;
    }

    bool copy(qint64 distance, qint64 length)
    {
        if (distance > count || count + length > budget)
            return false;
        if (count < size) {
            const qint64 kept = std::min(length, size - count);
            char *to = data + count;
            const char *from = to - distance;
            if (distance >= kept) {
                std::memcpy(to, from, kept);
            } else {
                // Overlapping: each byte copied may be one this copy wrote itself.
                for (qint64 i = 0; i < kept; ++i)
                    to[i] = from[i];
            }
        }
        count += length;
        return true;
    }
};

// How one step of decoding ended.
enum : int { giveUp = -1, dataEnds = 0 };

} // namespace

LS11FastDecoder::LS11FastDecoder(const std::array<quint8, 256> &dictionary)
    : m_dictionary(dictionary)
{
    fillTable();
}

// For every window, the literals whose codes lie wholly inside it.
void LS11FastDecoder::fillTable()
{
    for (quint64 w = 0; w < m_table.size(); ++w) {
        const quint64 window = w << (64 - windowBits);
        quint64 bytes = 0;
        int count = 0;
        int used = 0;
        while (count < maxLiterals) {
            const int k = std::countl_one(window << used) + 1;
            if (used + 2 * k > windowBits)
                break;
            const quint64 part = ((window << used) << k) >> (64 - k);
            const quint64 position = (quint64(1) << k) - 2 + part;
            bytes |= quint64(m_dictionary[position]) << (8 * count);
            ++count;
            used += 2 * k;
        }
        m_table[w] = count == 0
            ? 0
            : bytes | (quint64(count) << countShift) | (quint64(used) << bitsShift);
    }
}

bool LS11FastDecoder::decode(QByteArrayView coded, qsizetype decSize, qint64 positionBudget,
    QByteArray &block, qint64 &positions) const
{
    block = QByteArray(decSize + slack, Qt::Uninitialized);
    Output out {block.data(), decSize, positionBudget};
    qint64 pendingDistance = 0;

    // One code, or a run of literals, from a window whose top bit is the next one to read and
    // whose first available bits are data. Gives the bits read.
    const auto step = [&](quint64 window, qint64 available) -> int {
        if (pendingDistance == 0) {
            const quint64 literals = m_table[window >> (64 - windowBits)];
            const int bits = static_cast<int>(literals >> bitsShift);
            if (bits != 0 && bits <= available) {
                out.literals(literals);
                return bits;
            }
        }
        const int ones = std::countl_one(window);
        if (ones >= available)
            return dataEnds;
        const int k = ones + 1;
        if (k > longestPrefix)
            return giveUp;
        if (2 * k > available)
            return dataEnds;
        const qint64 value = (qint64(1) << k) - 2 + qint64((window << k) >> (64 - k));
        if (pendingDistance != 0) {
            if (!out.copy(pendingDistance, value + 3))
                return giveUp;
            pendingDistance = 0;
        } else if (value >= 256) {
            pendingDistance = value - 256;
        } else {
            out.literal(m_dictionary[value]);
        }
        return 2 * k;
    };

    const auto *in = reinterpret_cast<const uchar *>(coded.data());
    const qint64 size = coded.size();
    qint64 at = 0; // bits read
    // While eight bytes are left, a window holds at least 57 data bits: more than any code.
    while ((at >> 3) + 8 <= size) {
        const int bits = step(qFromBigEndian<quint64>(in + (at >> 3)) << (at & 7),
            std::numeric_limits<qint64>::max());
        if (bits == giveUp)
            return false;
        at += bits;
    }

    // The last bytes, from a zero-filled copy, with every code checked against the data's end.
    uchar tail[16] = {};
    const qint64 tailStart = at >> 3;
    std::memcpy(tail, in + tailStart, size - tailStart);
    const qint64 tailBits = size * 8;
    while (at < tailBits) {
        const qint64 local = at - tailStart * 8;
        const int bits
            = step(qFromBigEndian<quint64>(tail + (local >> 3)) << (local & 7), tailBits - at);
        if (bits == giveUp)
            return false;
        if (bits == dataEnds)
            break;
        at += bits;
    }

    if (out.count == 0 || out.count > positionBudget)
        return false;
    const qint64 kept = std::min<qint64>(out.count, decSize);
    std::memset(block.data() + kept, 0, decSize - kept);
    block.resize(decSize);
    positions = out.count;
    return true;
}
