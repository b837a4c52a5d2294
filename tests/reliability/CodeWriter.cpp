/*
 * Collects codes bit by bit and packs them into bytes, the first bit becoming the top bit of byte
 * 0.
 */
#include "CodeWriter.h"

CodeWriter &CodeWriter::code(qint64 value)
{
    int k = 1;
    // k bits reach up to 2^(k+1) - 3: value 5 takes k = 2, part 3, bits 1011.
    while ((qint64(2) << k) - 2 <= value)
        ++k;
    const qint64 part = value - ((qint64(1) << k) - 2);
    bits(k - 1, true);
    bits(1, false);
    for (int i = k - 1; i >= 0; --i)
        m_bits.append(((part >> i) & 1) != 0);
    return *this;
}

CodeWriter &CodeWriter::bits(int count, bool one)
{
    for (int i = 0; i < count; ++i)
        m_bits.append(one);
    return *this;
}

QByteArray CodeWriter::bytes() const
{
    QByteArray out((m_bits.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < m_bits.size(); ++i) {
        if (m_bits[i])
            out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    }
    return out;
}
