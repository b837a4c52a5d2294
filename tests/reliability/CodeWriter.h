#pragma once

#include <QByteArray>
#include <QList>

// Writes an archive entry's bitstream code by code, for hand-made archives: each code is its
// prefix (k - 1 ones and a zero) and k value bits, most significant first.
class CodeWriter
{
public:
    // The code of value, with the shortest prefix that covers it.
    CodeWriter &code(qint64 value);
    // Bits as given, for streams no encoder writes.
    CodeWriter &bits(int count, bool one);
    // The bytes so far, the last one filled up with zero bits.
    QByteArray bytes() const;

private:
    QList<bool> m_bits;
};
