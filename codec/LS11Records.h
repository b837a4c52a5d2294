#pragma once

#include "codec/LS11Format.h"

#include <QtGlobal>

// One entry of an archive's table: where an entry's coded data lies and how long it is before and
// after decoding.
struct HeaderPosData
{
    qint32 EncSize = 0;
    qint32 DecSize = 0;
    qint32 Offset = 0;
};

// The code of one dictionary position: BitLen prefix bits and BitLen value bits, each part
// left-aligned in its byte.
struct EncWeylData
{
    quint8 BitLen = 0;
    qint32 WeylCode = 0;
    qint32 PosCode = 0;
};

// How often a byte value occurs over all blocks being encoded.
struct BinCntData
{
    quint8 Bin = 0;
    qint32 Cnt = 0;
};
