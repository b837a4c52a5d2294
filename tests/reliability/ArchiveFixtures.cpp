/*
 * Builds archives in memory, either field by field or through the codec, and decodes them again.
 * craftedArchive writes sizes and offsets as given, without checking them against data, so a test
 * can make them disagree. The output of randomBlocks can go through encodedArchive and
 * decodedArchive for a round trip, each coding call using a codec of its own.
 */
#include "ArchiveFixtures.h"

#include "support/TestPlatform.h"

#include "codec/LS11Error.h"
#include "codec/LS11Records.h"
#include "codec/clsLS11.h"
#include "scenario/Records.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace {

constexpr qint64 dataStart(qsizetype entries)
{
    return tableStart + entrySize * entries + tableEndSize;
}

void appendBigEndian(QByteArray &out, qint64 value)
{
    // Wraps modulo 2^32: -1 becomes four 0xFF bytes.
    const auto bits = static_cast<quint32>(value);
    char bytes[4];
    qToBigEndian(bits, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray craftedArchive(
    const QList<CraftedEntry> &entries, const QByteArray &data, const QByteArray &dictionary)
{
    QByteArray archive(headerMagic.data(), headerMagic.size());
    archive.append(headerStringSize - headerMagic.size(), '\0');
    if (dictionary.isEmpty()) {
        for (int p = 0; p < 256; ++p)
            archive.append(static_cast<char>(p));
    } else {
        archive.append(dictionary.left(256));
    }
    qint64 next = dataStart(entries.size());
    for (const CraftedEntry &entry : entries) {
        // A given offset also moves the entries after it: with offset 1000 and encSize 5, a
        // following entry left at -1 gets 1005.
        const qint64 offset = entry.offset >= 0 ? entry.offset : next;
        appendBigEndian(archive, entry.encSize);
        appendBigEndian(archive, entry.decSize);
        appendBigEndian(archive, offset);
        next = offset + entry.encSize;
    }
    archive.append(4, '\0');
    return archive + data;
}

QByteArray singleEntryArchive(const QByteArray &data, qint64 decSize)
{
    return craftedArchive({{data.size(), decSize}}, data);
}

BlockList randomBlocks(const QList<int> &officersPerBlock, quint32 seed)
{
    QRandomGenerator random(seed);
    BlockList blocks;
    for (const int officers : officersPerBlock) {
        QByteArray data(officerSize * officers, Qt::Uninitialized);
        for (char &byte : data)
            byte = static_cast<char>(random.bounded(256));
        blocks.append({data});
    }
    return blocks;
}

QByteArray encodedArchive(const BlockList &blocks)
{
    clsLS11 codec;
    return codec.EncodeLS11(blocks);
}

std::optional<BlockList> decodedArchive(const QByteArray &archive)
{
    clsLS11 codec;
    try {
        // Other exception types pass through, so they don't count as a refusal.
        return codec.DecodeLS11(archive);
    } catch (const LS11Error &) {
        return std::nullopt;
    }
}

QByteArray withoutLastOfficer(const QByteArray &block)
{
    // The tables lie one after another, so each is cut separately. The block must hold at least
    // one officer.
    const qsizetype n = block.size() / officerSize;
    return block.mid(0, appRecordSize * (n - 1))
        + block.mid(appRecordSize * n, prsRecordSize * (n - 1))
        + block.mid((appRecordSize + prsRecordSize) * n, nameRecordSize * (n - 1));
}
