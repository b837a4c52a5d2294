#pragma once

#include "codec/BlockData.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Archives for the reliability tests: hand-made ones, whose every field the test chooses, and
// encoded ones of random officers.

struct CraftedEntry
{
    qint64 encSize = 0;
    qint64 decSize = 0;
    qint64 offset = -1; // -1: right after the previous entry's data
};

// "LS11", twelve zero bytes, the dictionary (identity unless given), the table of entries, four
// zero bytes, then data. Fields are written as their low 32 bits, big-endian.
QByteArray craftedArchive(
    const QList<CraftedEntry> &entries, const QByteArray &data, const QByteArray &dictionary = {});

// One entry whose coded data is data, decoding to decSize bytes.
QByteArray singleEntryArchive(const QByteArray &data, qint64 decSize);

// Blocks of officers with random bytes; the same seed gives the same blocks.
BlockList randomBlocks(const QList<int> &officersPerBlock, quint32 seed);

// The archive the program's own encoder writes for blocks.
QByteArray encodedArchive(const BlockList &blocks);

// Decodes an archive; nullopt when the codec refused it.
std::optional<BlockList> decodedArchive(const QByteArray &archive);

// A block without its last officer: each of its three tables loses its last record.
QByteArray withoutLastOfficer(const QByteArray &block);
