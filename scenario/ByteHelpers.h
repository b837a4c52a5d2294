#pragma once

#include <QtGlobal>

// b1 + 256 b2 + 65536 b3 + 16777216 b4; the first argument is the least significant byte.
quint32 GFnc_GetDword(quint8 b1, quint8 b2, quint8 b3, quint8 b4);

// A record's words: two bytes, a value of 0 to 65535, the low byte value % 256 and the second
// value / 256.
constexpr bool isWord(qint32 value)
{
    return value >= 0 && value <= 65535;
}
constexpr quint8 lowByte(qint32 word)
{
    return quint8(word % 256);
}
constexpr quint8 highByte(qint32 word)
{
    return quint8(word / 256);
}

// The low byte (which = 1) or the second byte (any other which) of value; value must lie in
// 0 to 65535 whatever which is, else RuntimeError::overflow().
quint8 GFnc_GetDwordByte(qint32 value, qint32 which);
