#pragma once

#include <QtGlobal>

// Bit positions are 1 to 8 from the most significant bit; a field's top bit is at start.
quint8 GFnc_GetMidBit(quint8 value, quint8 start, quint8 length);
quint8 GFnc_SetMidBit(quint8 value, quint8 start, quint8 length, quint8 bits);
