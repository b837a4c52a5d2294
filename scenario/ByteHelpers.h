#pragma once

#include <QtGlobal>

// b1 + 256 b2 + 65536 b3 + 16777216 b4; the first argument is the least significant byte.
quint32 GFnc_GetDword(quint8 b1, quint8 b2, quint8 b3, quint8 b4);

// The low byte (which = 1) or the second byte (any other which) of value; value must lie in
// 0 to 65535 whatever which is, else RuntimeError::overflow().
quint8 GFnc_GetDwordByte(qint32 value, qint32 which);
