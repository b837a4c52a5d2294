#include "ByteHelpers.h"

#include "platform/RuntimeError.h"
#include "scenario/Globals.h"

quint32 GFnc_GetDword(quint8 b1, quint8 b2, quint8 b3, quint8 b4)
{
    GVar_ProcName = "GFnc_GetDword";
    return quint32(b1) | quint32(b2) << 8 | quint32(b3) << 16 | quint32(b4) << 24;
}

quint8 GFnc_GetDwordByte(qint32 value, qint32 which)
{
    GVar_ProcName = "GFnc_GetDwordByte";
    // Both bytes are formed before the choice, so the range holds whatever byte is asked for.
    if (!isWord(value))
        throw RuntimeError::overflow();
    return which == 1 ? lowByte(value) : highByte(value);
}
