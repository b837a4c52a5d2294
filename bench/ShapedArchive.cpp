/*
 * Builds a reproducible set of officer blocks and codes them into an archive holding copies as
 * well as literals. shapedBlocks() fills one block per scenario, household by household;
 * shapedArchive() turns bytes into dictionary positions, picks literals and copies for each block
 * and joins the results. Every random value comes from a single generator handed down by
 * reference, so adding, removing or reordering a draw shifts the values drawn after it.
 */
#include "ShapedArchive.h"

#include "ArchiveBuilder.h"

#include "scenario/NameCodes.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

constexpr int scenarioCount = 6;
constexpr int officersPerScenario = 999;
constexpr qint32 noOne = 0xFFFF;
constexpr quint32 seed = 0x53484150;

// The array also holds the closing null, which is why the callers pass its size less one.
const char16_t surnameCharacters[]
    = u"上下中井今伊佐北原吉大天安宇小尾山岡島川平朝木本村松林武毛田石竹織細羽足長"
      u"前後藤";
const char16_t givenCharacters[] = u"一久之信元勝国家宗定康政敏景時正氏清直秀綱義輝重長隆盛貞道広";

int between(QRandomGenerator &random, int lowest, int highest)
{
    return random.bounded(lowest, highest + 1);
}

bool chance(QRandomGenerator &random, int percent)
{
    return random.bounded(100) < percent;
}

// Abilities gather around the middle and are set in steps of five.
quint8 ability(QRandomGenerator &random)
{
    // The sum of two draws, 12 to 32, is halved to 6 to 16 and gives 30 to 80; draws of 7 and 10
    // make 17, then 8, then 40. Values near 55 have the most pairs that lead to them.
    return quint8(5 * ((between(random, 6, 16) + between(random, 6, 16)) / 2));
}

qint32 experience(QRandomGenerator &random)
{
    return chance(random, 50) ? 0 : 100 * between(random, 1, 10);
}

// Rank codes of the lower ranks mostly.
qint32 rank(QRandomGenerator &random)
{
    // 0 comes in 60 of 100 cases, 1 in 28 (70 percent of the other 40), and 2 to 4 share the last
    // 12.
    return chance(random, 60) ? 0 : chance(random, 70) ? 1 : between(random, 2, 4);
}

QString nameOf(QRandomGenerator &random, const char16_t *characters, qsizetype count)
{
    QString name;
    for (int i = 0; i < 2; ++i)
        name += QChar(characters[random.bounded(quint32(count))]);
    return name;
}

// What the officers of one household share.
struct Household
{
    qint32 daimyo;
    std::array<qint32, 2> castles;
    quint8 year;
    quint8 lineage;
    quint8 loyalty;
    quint8 affinity;
    QString surname;
};

Household household(QRandomGenerator &random, int scenario)
{
    // The year rises by 20 a scenario: 13 to 28 in the first, 113 to 128 in the sixth, still
    // within a quint8.
    return {between(random, 1, 300), {between(random, 1, 400), between(random, 1, 400)},
        quint8(13 + 20 * scenario + between(random, 0, 15)), quint8(between(random, 0, 39)),
        quint8(5 * between(random, 12, 20)), quint8(between(random, 0, 15)),
        nameOf(random, surnameCharacters, std::size(surnameCharacters) - 1)};
}

OfficerDetail officer(QRandomGenerator &random, const Household &home)
{
    OfficerDetail officer;
    AppData &app = officer.AppData;
    app.Toujounen = home.year;
    app.Kyojou = home.castles[chance(random, 70) ? 0 : 1];
    app.Daimyou = home.daimyo;

    const bool waiting = chance(random, 80);
    PrsData &prs = officer.PrsData;
    prs.Yobi1 = prs.Yobi2 = prs.Yobi3 = noOne;
    prs.Seisai = ability(random);
    prs.Sensai = ability(random);
    prs.Chisai = ability(random);
    prs.Seijuku = experience(random);
    prs.Senjuku = experience(random);
    prs.Chijuku = experience(random);
    prs.Miryoku = ability(random);
    prs.Yabou = ability(random);
    prs.Chuusei = home.loyalty;
    prs.Kunkou = chance(random, 80) ? 0 : 100 * between(random, 1, 9);
    prs.Chisuji = home.lineage;
    prs.Daimyou = home.daimyo;
    prs.Gundan = 1;
    prs.Kyojou = app.Kyojou;
    prs.Naiousaki = chance(random, 90) ? noOne : between(random, 1, 300);
    prs.Heisuu = waiting ? 0 : quint8(5 * between(random, 1, 20));
    prs.Kunren = waiting ? 0 : quint8(10 * between(random, 2, 10));
    prs.Heichuu = waiting ? 0 : quint8(10 * between(random, 3, 10));
    prs.Heitai = chance(random, 85) ? 0 : quint8(between(random, 1, 3));
    prs.Shikan = chance(random, 80) ? 0 : quint8(between(random, 1, 20));
    // In the first scenario the year can be 13, and 13 - 15 is below zero; without the limit the
    // cast would wrap -2 to 254.
    prs.Seinen = quint8(std::max(0, home.year - 15 - between(random, 0, 5)));
    prs.Oyagao = noOne;
    prs.Shikou = quint8(between(random, 0, 3));
    const OfficerRecords records = recordsOf(officer);
    setFieldValue(fieldCaptioned(prsNumberFields, "相性"), records, home.affinity);
    setFieldValue(fieldCaptioned(prsNumberFields, "義理"), records, 5 + between(random, 0, 2));
    for (const std::size_t aptitude : {RankRow::Chiteki, RankRow::Senteki, RankRow::Seiteki}) {
        const OfficerField &row = rankRowFields[aptitude];
        setFieldValue(row, records, std::min(rank(random), row.upper));
    }
    if (!chance(random, 90))
        setFieldValue(skillFields[std::size_t(between(random, 0, 7))], records, 1);
    for (const std::size_t troops :
        {RankRow::Ashigaru, RankRow::Kiba, RankRow::Teppou, RankRow::Suigun})
        setFieldValue(rankRowFields[troops], records, rank(random));
    setFieldValue(fieldCaptioned(prsNumberFields, "寿命"), records, between(random, 0, 3));
    setFieldValue(choiceFields[Choice::Kuchou], records, between(random, 0, 7));

    NameData &name = officer.NameData;
    storeNameCodes(name, surnameCodes, nameCodesOf(home.surname));
    storeNameCodes(name, givenNameCodes,
        nameCodesOf(nameOf(random, givenCharacters, std::size(givenCharacters) - 1)));
    name.Kaobangou = 2000 + between(random, 0, 199);
    setFieldValue(choiceFields[Choice::Mibun], records, between(random, 4, 6));
    setFieldValue(choiceFields[Choice::Joutai], records, 6); // not yet appeared
    name.Seibetsu = chance(random, 95) ? 0 : 1;
    return officer;
}

QByteArray scenarioBlock(QRandomGenerator &random, int scenario)
{
    QByteArray block(70 * qsizetype(officersPerScenario), '\0');
    int index = 0;
    while (index < officersPerScenario) {
        const Household home = household(random, scenario);
        // The second condition cuts the last household short when the block is full, so it may
        // have fewer than 4 members and index never passes the last record.
        for (int members = between(random, 4, 30); members > 0 && index < officersPerScenario;
             --members)
            Sub_PutDetail(block, officer(random, home), index++);
    }
    return block;
}

// Bits of code(value): k - 1 ones and a zero, then k value bits.
int codeBits(qint64 value)
{
    // k grows while value + 2 reaches 2 to the power k + 1: values 0 and 1 take 2 bits, 2 to 5
    // take 4, 6 to 13 take 6, and 255 takes 16. The result has to agree with the length of
    // code(value), or copies are chosen by wrong costs.
    int k = 1;
    while ((qint64(2) << k) <= value + 2)
        ++k;
    return 2 * k;
}

// The positions of one block as literal and copy codes: at each place the copy that saves the
// most bits among the last 64 places its next three positions were seen, else a literal.
QString codedPositions(const QByteArray &positions)
{
    constexpr int chainLimit = 64;
    constexpr qsizetype minimumCopy = 3;
    constexpr qsizetype longestCopy = 4096;
    constexpr int hashSize = 65521;
    const qsizetype size = positions.size();
    const auto at = [&](qsizetype i) { return static_cast<quint8>(positions[i]); };
    // Reads three positions, so i + 2 must lie inside the block; both users check this first.
    // Different triples can share a key.
    const auto key = [&](qsizetype i) {
        return std::size_t((at(i) << 16 | at(i + 1) << 8 | at(i + 2)) % hashSize);
    };

    // literalBits[i]: the bits of the first i positions written as literals.
    std::vector<qint64> literalBits(std::size_t(size) + 1, 0);
    // Running totals give the literal cost of any stretch with one subtraction.
    for (qsizetype i = 0; i < size; ++i)
        literalBits[std::size_t(i) + 1] = literalBits[std::size_t(i)] + codeBits(at(i));

    // head holds the latest place for each key, and previous links a place to the one before it
    // with the same key; -1 ends the chain.
    std::vector<qsizetype> head(hashSize, -1);
    std::vector<qsizetype> previous(std::size_t(size), -1);
    const auto remember = [&](qsizetype i) {
        if (i + minimumCopy <= size) {
            previous[std::size_t(i)] = head[key(i)];
            head[key(i)] = i;
        }
    };

    QString stream;
    qsizetype i = 0;
    while (i < size) {
        qsizetype bestLength = 0;
        qsizetype bestDistance = 0;
        qint64 bestSaving = 0;
        qsizetype candidate = i + minimumCopy <= size ? head[key(i)] : -1;
        for (int step = 0; candidate >= 0 && step < chainLimit;
             ++step, candidate = previous[std::size_t(candidate)]) {
            qsizetype length = 0;
            // The source may run on into the copy itself: in a run of equal bytes a distance of 1
            // matches the whole rest of the run, up to longestCopy.
            while (i + length < size && length < longestCopy
                && at(candidate + length) == at(i + length))
                ++length;
            // Places that merely share a key can match for fewer than three positions, for which
            // length - 3 would be negative.
            if (length < minimumCopy)
                continue;
            // Three literals of 14 bits cost 42; a copy from 4 places back costs 16 for the
            // distance (260) and 2 for the length (0), which saves 24. With literals of 2 bits the
            // same copy would lose 12.
            const qint64 saving = literalBits[std::size_t(i + length)] - literalBits[std::size_t(i)]
                - codeBits(256 + (i - candidate)) - codeBits(length - 3);
            // Nearer places come first, so on equal savings the nearest one stays.
            if (saving > bestSaving) {
                bestSaving = saving;
                bestLength = length;
                bestDistance = i - candidate;
            }
        }
        if (bestLength > 0) {
            stream += code(256 + bestDistance);
            stream += code(bestLength - 3);
            // Places inside the copy are entered too, so that a later copy can start from them.
            for (qsizetype j = 0; j < bestLength; ++j)
                remember(i + j);
            i += bestLength;
        } else {
            stream += code(at(i));
            remember(i);
            ++i;
        }
    }
    return stream;
}

} // namespace

BlockList shapedBlocks()
{
    QRandomGenerator random(seed);
    BlockList blocks;
    for (int scenario = 0; scenario < scenarioCount; ++scenario)
        blocks.append(BlockData {scenarioBlock(random, scenario)});
    return blocks;
}

QByteArray shapedArchive(const BlockList &blocks)
{
    // Frequent bytes get the low dictionary positions, which have the shortest codes.
    std::array<qint64, 256> counts {};
    // Counted over all blocks, since they share one dictionary.
    for (const BlockData &block : blocks) {
        for (const char byte : block.Data)
            ++counts[static_cast<quint8>(byte)];
    }
    std::array<int, 256> byFrequency {};
    std::iota(byFrequency.begin(), byFrequency.end(), 0);
    // Bytes with equal counts stay in numeric order, which keeps the dictionary the same on each
    // run.
    std::stable_sort(byFrequency.begin(), byFrequency.end(),
        [&](int a, int b) { return counts[std::size_t(a)] > counts[std::size_t(b)]; });
    QByteArray dictionary;
    std::array<char, 256> positionOf {};
    for (int p = 0; p < 256; ++p) {
        dictionary.append(static_cast<char>(byFrequency[std::size_t(p)]));
        // The inverse of dictionary: if byte 0 is the most frequent, it gets position 0 and costs
        // 2 bits as a literal.
        positionOf[std::size_t(byFrequency[std::size_t(p)])] = static_cast<char>(p);
    }

    QList<Coded> entries;
    for (const BlockData &block : blocks) {
        QByteArray positions(block.Data.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < block.Data.size(); ++i)
            positions[i] = positionOf[static_cast<quint8>(block.Data[i])];
        entries.append({bits(codedPositions(positions)), block.Data.size()});
    }
    return archiveOf(entries, dictionary);
}
