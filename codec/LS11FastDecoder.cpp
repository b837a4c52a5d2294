#include "LS11FastDecoder.h"

#include "codec/NoCoverage.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

// The bitstream is the one of codec/LS11Format.h. The fast path reads it
// through a 64-bit buffer refilled eight bytes at a time, so that a code never has to be put
// together from single bytes; the assertions below state what keeps each read and store inside
// the coded data and the block.

namespace {

// Longer prefixes stand for distances beyond any output this decoder accepts.
constexpr int longestFastPrefix = 24;
static_assert(longestFastPrefix <= longestPrefix);

// Room after the block for the unconditional eight-byte stores of the literal path.
constexpr qsizetype slack = sizeof(quint64);

// A refill loads whole bytes up to 63 bits, so at least this many are held after it.
constexpr int refilledBits = 56;
// The literal steps after each refill, each taking a run from the table or one code: at most
// longestLiteral bits a step.
constexpr int literalSteps = 3;
static_assert(literalSteps * longestLiteral <= refilledBits);
// A code of the general path, prefix and value, fits what a refill holds.
static_assert(2 * longestFastPrefix <= refilledBits);

constexpr int countShift = 48;
constexpr int bitsShift = 56;
constexpr int maxLiterals = 6;

// The output of one entry: only the first size positions are kept, but all are counted.
struct Output
{
    char *data;
    qint64 size;
    qint64 budget;
};

inline void putLiteral(const Output &out, qint64 &count, quint8 byte)
{
    if (count < out.size)
        out.data[count] = static_cast<char>(byte);
    ++count;
}

inline void putLiterals(const Output &out, qint64 &count, quint64 packed)
{
    if (count < out.size) {
        // The whole word is stored, up to eight bytes past the kept ones: the block's slack.
        Q_ASSERT(count + qint64(sizeof(quint64)) <= out.size + slack);
        qToLittleEndian<quint64>(packed, out.data + count);
    }
    count += (packed >> countShift) & 0xF;
}

inline bool putCopy(const Output &out, qint64 &count, qint64 distance, qint64 length)
{
    // A distance of 0 announces no copy, so the caller never has one pending.
    Q_ASSERT(distance > 0 && length >= shortestCopy);
    if (distance > count || count + length > out.budget)
        return false;
    if (count < out.size) {
        const qint64 kept = std::min(length, out.size - count);
        char *to = out.data + count;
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

// What a complete code of value means: a literal, a distance, or the length of a copy.
inline bool take(const Output &out, const quint8 *dictionary, qint64 &count,
    qint64 &pendingDistance, qint64 value)
{
    if (pendingDistance != 0) {
        if (!putCopy(out, count, pendingDistance, value + shortestCopy))
            return false;
        pendingDistance = 0;
    } else if (value >= distanceBase) {
        pendingDistance = value - distanceBase;
    } else {
        putLiteral(out, count, dictionary[value]);
    }
    return true;
}

inline qint64 codeValue(quint64 window, int k)
{
    return (qint64(1) << k) - 2 + qint64((window << k) >> (64 - k));
}

// For every window, the literals whose codes lie wholly inside it, as dictionary positions. They
// depend on the code lengths alone, so they are worked out once for every archive.
const std::array<quint64, 1 << LS11FastDecoder::windowBits> &literalPositions()
{
    static const auto table = [] {
        std::array<quint64, 1 << LS11FastDecoder::windowBits> positions {};
        for (quint64 w = 0; w < positions.size(); ++w) {
            const quint64 window = w << (64 - LS11FastDecoder::windowBits);
            quint64 run = 0;
            int count = 0;
            int used = 0;
            while (count < maxLiterals) {
                const int k = std::countl_one(window << used) + 1;
                if (used + 2 * k > LS11FastDecoder::windowBits)
                    break;
                const quint64 part = ((window << used) << k) >> (64 - k);
                run |= ((quint64(1) << k) - 2 + part) << (8 * count);
                ++count;
                used += 2 * k;
            }
            positions[w] = count == 0
                ? 0
                : run | (quint64(count) << countShift) | (quint64(used) << bitsShift);
        }
        return positions;
    }();
    return table;
}

} // namespace

// Each position of a run becomes its byte; the unused ones too, which is harmless: the literal
// path stores the whole word and counts only the run's bytes as written. The same 16384 turns
// for every dictionary.
KORIVAN_NO_COVERAGE void LS11FastDecoder::setDictionary(const Dictionary &dictionary)
{
    m_dictionary = dictionary;
    constexpr quint64 bytesMask = (quint64(1) << countShift) - 1;
    const auto &positions = literalPositions();
    for (std::size_t w = 0; w < positions.size(); ++w) {
        const quint64 run = positions[w];
        quint64 bytes = 0;
        for (int i = 0; i < maxLiterals; ++i)
            bytes |= quint64(m_dictionary[(run >> (8 * i)) & 0xFF]) << (8 * i);
        m_table[w] = run == 0 ? 0 : (run & ~bytesMask) | bytes;
    }
}

bool LS11FastDecoder::decode(QByteArrayView coded, qsizetype decSize, qint64 positionBudget,
    QByteArray &block, qint64 &positions) const
{
    block = QByteArray(decSize + slack, Qt::Uninitialized);
    const Output out {block.data(), decSize, positionBudget};
    const quint64 *const table = m_table.data();
    const quint8 *const dictionary = m_dictionary.data();
    const auto *in = reinterpret_cast<const uchar *>(coded.data());
    const qint64 size = coded.size();
    qint64 count = 0;
    qint64 pendingDistance = 0;

    // The bits not yet read sit at the top of buffer, held of them.
    quint64 buffer = 0;
    int held = 0;
    qint64 next = 0; // the first byte not yet in buffer
    const auto refill = [&] {
        // Eight whole bytes are loaded, and a shift by 64 would be undefined.
        Q_ASSERT(next + 8 <= size && held >= 0 && held < 64);
        buffer |= qFromBigEndian<quint64>(in + next) >> held;
        next += (63 - held) >> 3;
        // held grows by the whole bytes taken to refilledBits plus its bits beyond whole bytes.
        held |= refilledBits;
    };
    while (next + 8 <= size) {
        refill();
        // Literals: the run of short codes that the table gives, or else the one code of up to
        // longestLiteral bits; anything else takes the general path below.
        bool other = pendingDistance != 0;
        for (int step = 0; step < literalSteps && !other; ++step) {
            const quint64 literals = table[buffer >> (64 - windowBits)];
            const int ones = std::countl_one(buffer);
            const int k = std::min(ones, 7) + 1;
            const qint64 value = codeValue(buffer, k);
            other = literals == 0 && (ones > 7 || value >= distanceBase);
            const quint64 single = quint64(dictionary[value & 0xFF]) | (quint64(1) << countShift)
                | (quint64(2 * k) << bitsShift);
            const quint64 chosen = other ? 0 : literals != 0 ? literals : single;
            putLiterals(out, count, chosen);
            const int bits = static_cast<int>(chosen >> bitsShift);
            Q_ASSERT(bits <= longestLiteral && bits <= held);
            buffer <<= bits;
            held -= bits;
        }
        if (!other)
            continue;
        if (held < 2 * longestFastPrefix) {
            if (next + 8 > size)
                break;
            refill();
        }
        const int k = std::countl_one(buffer) + 1;
        if (k > longestFastPrefix)
            return false;
        // Any code of up to longestFastPrefix bits of prefix lies wholly in the buffer.
        Q_ASSERT(2 * k <= held);
        const qint64 value = codeValue(buffer, k);
        buffer <<= 2 * k;
        held -= 2 * k;
        if (!take(out, dictionary, count, pendingDistance, value))
            return false;
    }

    // The last bytes, from a zero-filled copy, with every code checked against the data's end.
    // They are fewer than 16: less than 8 not yet in buffer and at most 63 bits in it.
    qint64 at = next * 8 - held; // bits read
    uchar tail[32] = {};
    const qint64 tailStart = at >> 3;
    // Room for the rest and for an eight-byte window read from anywhere inside it.
    Q_ASSERT(tailStart <= size && size - tailStart + 8 <= qint64(sizeof(tail)));
    std::memcpy(tail, in + tailStart, size - tailStart);
    const qint64 tailBits = size * 8;
    while (at < tailBits) {
        const qint64 local = at - tailStart * 8;
        const quint64 window = qFromBigEndian<quint64>(tail + (local >> 3)) << (local & 7);
        const qint64 available = tailBits - at;
        if (pendingDistance == 0) {
            const quint64 literals = table[window >> (64 - windowBits)];
            const int bits = static_cast<int>(literals >> bitsShift);
            if (bits != 0 && bits <= available) {
                putLiterals(out, count, literals);
                at += bits;
                continue;
            }
        }
        // An incomplete code at the end is dropped.
        const int ones = std::countl_one(window);
        if (ones >= available)
            break;
        const int k = ones + 1;
        if (k > longestFastPrefix)
            return false;
        if (2 * k > available)
            break;
        if (!take(out, dictionary, count, pendingDistance, codeValue(window, k)))
            return false;
        at += 2 * k;
    }

    if (count == 0 || count > positionBudget)
        return false;
    Q_ASSERT(decSize >= 0);
    const qint64 kept = std::min<qint64>(count, decSize);
    std::memset(block.data() + kept, 0, decSize - kept);
    block.resize(decSize);
    positions = count;
    return true;
}
