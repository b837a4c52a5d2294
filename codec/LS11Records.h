#pragma once

#include <QtGlobal>

#include <array>

// The archive's fixed layout: the header string, the dictionary, then the entry table of 12 bytes
// an entry, ended by four zero bytes. The header string is the magic, then zeros; the decoder does
// not check it.
inline constexpr std::array<char, 4> headerMagic = {'L', 'S', '1', '1'};
inline constexpr qsizetype headerStringSize = 16;
inline constexpr qsizetype dictionarySize = 256;
inline constexpr qsizetype tableStart = headerStringSize + dictionarySize;
inline constexpr qsizetype entrySize = 12;
inline constexpr qsizetype tableEndSize = 4;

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
