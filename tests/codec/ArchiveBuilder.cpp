/*
 * Builds codec input for the tests from small parts: bit patterns become bytes, coded entries
 * become a table with a data area, and the pieces join into an archive. rawArchive() writes
 * whatever it is given, so a test can store sizes and offsets that do not fit the data, while
 * archiveOf() works the offsets out.
 */
#include "ArchiveBuilder.h"

#include <QRandomGenerator>

#include <numeric>

namespace {

// Writes the low 32 bits, highest byte first: 258 becomes 00 00 01 02. Higher bits are dropped.
void appendBigEndian(QByteArray &bytes, qint64 number)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((number >> shift) & 0xFF));
}

} // namespace

QByteArray identityDictionary()
{
    QByteArray dictionary(dictionarySize, Qt::Uninitialized);
    std::iota(dictionary.begin(), dictionary.end(), 0);
    return dictionary;
}

QByteArray dictionaryStartingWith(const QByteArray &first)
{
    QByteArray dictionary = first;
    // The remaining bytes follow in rising order. If first has no repeated byte, the result holds
    // each of the 256 values once.
    for (int b = 0; b < 256; ++b) {
        if (!first.contains(static_cast<char>(b)))
            dictionary.append(static_cast<char>(b));
    }
    return dictionary;
}

QByteArray rawArchive(const QList<Entry> &table, const QByteArray &dataArea,
    const QByteArray &dictionary, const QByteArray &header, const QByteArray &tableEnd)
{
    QByteArray archive = header + dictionary;
    for (const Entry &entry : table) {
        appendBigEndian(archive, entry.encSize);
        appendBigEndian(archive, entry.decSize);
        appendBigEndian(archive, entry.offset);
    }
    return archive + tableEnd + dataArea;
}

QByteArray archiveOf(const QList<Coded> &entries, const QByteArray &dictionary)
{
    QList<Entry> table;
    QByteArray dataArea;
    // Offsets count from the start of the archive, so the data begins after the whole table and
    // its end mark. With entries of 10 and 4 bytes, the second offset is dataStart + 10.
    const qint64 dataStart = tableStart + tableEndSize + entrySize * entries.size();
    for (const Coded &entry : entries) {
        table.append({entry.data.size(), entry.decSize, dataStart + dataArea.size()});
        dataArea += entry.data;
    }
    return rawArchive(table, dataArea, dictionary);
}

QByteArray bits(const QString &pattern, QChar pad)
{
    QString stream;
    for (const QChar c : pattern) {
        if (c == u'0' || c == u'1')
            stream += c;
    }
    // "101" becomes 10100000 when padded with 0 and 10111111 when padded with 1.
    while (stream.size() % 8 != 0)
        stream += pad;
    QByteArray bytes;
    for (qsizetype at = 0; at < stream.size(); at += 8)
        bytes.append(static_cast<char>(stream.mid(at, 8).toUInt(nullptr, 2)));
    return bytes;
}

QString code(qint64 value)
{
    int k = 1;
    // Finds the smallest k whose range contains value. For 5, k is 2 and part is 5 - 2 = 3, giving
    // "1011"; 256 takes k = 8 and 16 bits.
    while ((qint64(2) << k) <= value + 2)
        ++k;
    const qint64 part = value - ((qint64(1) << k) - 2);
    return QString(k - 1, u'1') + u'0' + QString::number(part, 2).rightJustified(k, u'0') + u' ';
}

QString codes(std::initializer_list<qint64> values)
{
    QString pattern;
    for (const qint64 value : values)
        pattern += code(value);
    return pattern;
}

BlockList blocksOf(std::initializer_list<QByteArray> data)
{
    BlockList blocks;
    for (const QByteArray &bytes : data)
        blocks.append(BlockData {bytes});
    return blocks;
}

BlockList randomBlocks(QRandomGenerator &random)
{
    BlockList blocks;
    const int count = random.bounded(1, 8);
    for (int e = 0; e < count; ++e) {
        const int size = random.bounded(1, 3000);
        // A narrow range of values gives a skewed dictionary, as real officer tables do.
        const int range = random.bounded(1, 257);
        QByteArray data(size, Qt::Uninitialized);
        for (char &byte : data)
            byte = static_cast<char>(random.bounded(range));
        blocks.append(BlockData {data});
    }
    return blocks;
}
