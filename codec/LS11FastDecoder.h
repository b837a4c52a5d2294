#pragma once

#include "codec/LS11Format.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// A table-driven decoder for the bitstream of one entry. It reads many short literal codes per
// table look-up and copies back-references in bulk. It decides nothing on its own: on anything
// out of the ordinary (a prefix beyond 24 bits, a distance beyond the output, an entry that
// appends nothing or runs past the position budget) it gives up, and the caller decodes the
// entry with the reference procedures, which raise the errors.
class LS11FastDecoder
{
public:
    // The table for the dictionary of the archive being decoded.
    void setDictionary(const Dictionary &dictionary);

    // The block of decSize bytes that coded decodes to, cut or padded with 0x00, into block;
    // positions gets the number of positions the codes appended before the cut. Gives false and
    // leaves both unspecified when the entry needs the reference decoder.
    bool decode(QByteArrayView coded, qsizetype decSize, qint64 positionBudget, QByteArray &block,
        qint64 &positions) const;

    // Bits of the look-up window.
    static constexpr int windowBits = 14;

private:
    // Up to six literal bytes, their count and the bits their codes take, packed into one word:
    // bytes in bits 0 to 47, the count in 48 to 51, the bits in 56 to 63. 0 means the first code
    // is longer than the window.
    using Literals = quint64;

    Dictionary m_dictionary {};
    std::array<Literals, 1 << windowBits> m_table {};
};
