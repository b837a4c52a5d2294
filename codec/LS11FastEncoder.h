#pragma once

#include "codec/BlockData.h"
#include "codec/LS11Records.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

// An encoder that writes, byte for byte, the archive of the reference procedures: one pass to
// count the byte values, a stable sort for the dictionary, then each byte's whole code from a
// table indexed by the byte itself, packed through a 64-bit bit buffer straight into the archive.
class LS11FastEncoder
{
public:
    // Codes from the reference table of each dictionary position's code.
    explicit LS11FastEncoder(const std::array<EncWeylData, dictionarySize> &positionCodes);

    struct Result
    {
        QByteArray archive;
        Dictionary dictionary;
        QList<HeaderPosData> table;
    };

    // The archive of blocks; nullopt when there is no block, a block is empty or the archive
    // would reach 2^31 bytes, for the reference procedures to report.
    std::optional<Result> encode(const BlockList &blocks) const;

private:
    // The code of one byte value: its bits right-aligned, and their number.
    struct Code
    {
        quint32 bits = 0;
        quint32 length = 0;
    };

    std::array<Code, dictionarySize> m_positionCodes;
};
