#pragma once

#include "platform/RuntimeError.h"

#include <QtGlobal>

#include <array>

// The LS11 archive: its layout, its bitstream, what the encoder writes, and every way the codec
// refuses an archive or the blocks to encode.

// Layout. The header string is the magic, then zeros; the decoder does not check it. Then the
// dictionary, then the entry table of 12 bytes an entry, ended by four zero bytes, then the
// entries' coded data. Every number is four bytes, most significant first. An entry holds
// EncSize (the bytes of its coded data), DecSize (the bytes of its block) and Offset (where its
// coded data starts, counted from the archive's first byte). The decoder reads the number of
// entries from the first entry's Offset, which must point just past the table's end; entries need
// not lie in table order or next to each other.
inline constexpr std::array<char, 4> headerMagic = {'L', 'S', '1', '1'};
inline constexpr qsizetype headerStringSize = 16;
inline constexpr qsizetype dictionarySize = 256;
inline constexpr qsizetype tableStart = headerStringSize + dictionarySize;
inline constexpr qsizetype entrySize = 12;
inline constexpr qsizetype tableEndSize = 4;

using Dictionary = std::array<quint8, dictionarySize>;

// Bitstream. An entry's coded data is one stream of bits, read from the most significant bit of
// each byte on. A code is a prefix of k - 1 one bits and a zero bit, then k value bits; its value
// is 2^k - 2 plus the value bits (k = 1 gives 0 and 1, k = 2 gives 2 to 5, ...). A value below
// distanceBase is a dictionary position, appended as it is; the positions become bytes through
// the dictionary only once the whole entry is read. A value v of distanceBase or more makes
// v - distanceBase a distance back into what this entry has appended, and the next code's value
// plus shortestCopy the length of the copy, which may overlap what it writes; a distance of 0
// copies nothing, and the next code is read as usual. Bits left at the end (an incomplete code, a
// distance without its length) are dropped. The output is then cut or padded with 0x00 to the
// entry's DecSize.
inline constexpr qint32 distanceBase = dictionarySize;
inline constexpr qint32 shortestCopy = 3;
// Longer prefixes have no value in the signed 32-bit range.
inline constexpr int longestPrefix = 31;

// What the encoder writes. The dictionary ranks the byte values by how often they occur in all
// blocks together, most frequent first, equal counts in ascending byte order. Every byte is coded
// as the literal of its dictionary position p: k is the bit length of p + 2, less 1, so positions
// 0 and 1 take 2 bits and 254 and 255 take longestLiteral; no back-references. Each block's codes
// are followed by one more byte: the bits not yet written, moved to its top and filled with
// zeros, or a zero byte when the codes end on a byte boundary. The decoder reads that filling as
// positions 0 or an incomplete code past DecSize, which it drops. Blocks are coded in table order
// one after another, straight after the table's end. The reference procedures first store in each
// Offset the running total of coded bytes at the end of its block, then rebase them from the last
// entry down: entry 0's Offset becomes the data's start, 276 + 12N, and entry e's becomes the end
// of entry e - 1 plus that start; going downward keeps each end until the next entry has read it.
// The fast encoder takes each Offset from where it writes the block's data: the same numbers.
inline constexpr int longestLiteral = 16;

// Every refusal of the codec. A refusal reaches the caller as LS11Error: the run-time error it
// stands for (refusalError: an index out of range or an overflow, the only two the format's
// reference procedures raise) and the codec procedure entered last, which is where the refusal
// arose or, for a check made between procedures, the one that ran before it. Only the reference
// procedures refuse; the fast paths give up and leave the refusal to them.
enum class LS11Refusal {
    // The header and the table.
    ArchiveShorterThanDictionary, // fewer than tableStart bytes: no whole dictionary
    ArchiveWithoutFirstOffset, // too short for the first entry's Offset
    TableWithoutEntries, // the first Offset leaves the table no byte (276 or less)
    TableBeyondArchive, // the table that the first Offset implies runs past the archive
    TablePartEntry, // the table's length is no multiple of entrySize: its last entry is cut
    TableFieldTooLarge, // a table field of 2^31 or more
    // An entry's coded data and its block.
    EntryWithoutData, // EncSize 0
    EntryDataBeyondArchive, // Offset + EncSize past the archive's end
    PrefixCountFull, // a prefix of 256 bits or more: the byte that counts them is full
    PrefixTooLong, // a prefix longer than longestPrefix (and shorter than 256 bits)
    CodeValueTooLarge, // a code's value beyond the signed 32-bit range
    CopyLengthTooLarge, // a length code whose length, with shortestCopy, is beyond that range
    DistanceBeyondOutput, // a copy from before the entry's first position
    EntryAppendsNothing, // the codes append no position
    BlockWithoutBytes, // DecSize 0
    // The bounds of this program against a few bytes that claim gigabytes (clsLS11::decodeLimit).
    PositionsBeyondLimit, // the positions that all entries' codes append
    BlocksBeyondLimit, // the bytes of all blocks
    // Encoding.
    NoBlocks,
    EmptyBlock,
    ArchiveTooLarge, // the archive would reach 2^31 bytes
};

inline RuntimeError refusalError(LS11Refusal refusal)
{
    switch (refusal) {
    case LS11Refusal::TableFieldTooLarge:
    case LS11Refusal::PrefixCountFull:
    case LS11Refusal::CodeValueTooLarge:
    case LS11Refusal::CopyLengthTooLarge:
    case LS11Refusal::PositionsBeyondLimit:
    case LS11Refusal::BlocksBeyondLimit:
    case LS11Refusal::ArchiveTooLarge:
        return RuntimeError::overflow();
    case LS11Refusal::ArchiveShorterThanDictionary:
    case LS11Refusal::ArchiveWithoutFirstOffset:
    case LS11Refusal::TableWithoutEntries:
    case LS11Refusal::TableBeyondArchive:
    case LS11Refusal::TablePartEntry:
    case LS11Refusal::EntryWithoutData:
    case LS11Refusal::EntryDataBeyondArchive:
    case LS11Refusal::PrefixTooLong:
    case LS11Refusal::DistanceBeyondOutput:
    case LS11Refusal::EntryAppendsNothing:
    case LS11Refusal::BlockWithoutBytes:
    case LS11Refusal::NoBlocks:
    case LS11Refusal::EmptyBlock:
        break;
    }
    return RuntimeError::subscriptOutOfRange();
}
