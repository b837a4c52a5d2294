#include "BitField.h"

#include "platform/RuntimeError.h"
#include "scenario/Globals.h"

namespace {

// The field's bits within the byte, or an overflow error for a field that does not fit in it.
quint8 fieldMask(quint8 start, quint8 length)
{
    if (start < 1 || start + length - 1 > 8)
        throw RuntimeError::overflow();
    return quint8(((1u << length) - 1) << (9 - start - length));
}

} // namespace

quint8 GFnc_GetMidBit(quint8 value, quint8 start, quint8 length)
{
    GVar_ProcName = "GFnc_GetMidBit";
    if (length == 0)
        return 0;
    return quint8((value & fieldMask(start, length)) >> (9 - start - length));
}

quint8 GFnc_SetMidBit(quint8 value, quint8 start, quint8 length, quint8 bits)
{
    GVar_ProcName = "GFnc_SetMidBit";
    if (length == 0)
        return value;
    const quint8 mask = fieldMask(start, length);
    return quint8((value & ~mask) | ((unsigned(bits) << (9 - start - length)) & mask));
}
