/*
 * Makes up officers from a seeded random generator and packs them into an archive. demoArchive
 * takes the counts from demoOfficerCounts, demoBlocks turns each count into one block, demoBlock
 * fills it with records from demoOfficer, and clsLS11 encodes the result. One generator is handed
 * by reference through these steps, so adding, removing or reordering a draw changes the values
 * drawn after it, in that officer and in the officers and blocks that follow.
 */
#include "DemoArchive.h"

#include "codec/clsLS11.h"
#include "scenario/Globals.h"
#include "scenario/NameCodes.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "scenario/UnexpectedError.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace {

// Year in which each scenario begins; a year is stored as its offset from baseYear.
constexpr std::array<int, 6> ScenarioYears = {1467, 1510, 1534, 1555, 1571, 1590};
constexpr int LastYear = 1709;
constexpr int LastCastle = 214;
constexpr int DaimyoCount = 48;
constexpr qint32 NoOne = 0xFFFF;
constexpr quint32 DemoSeed = 0x4B565831;

// Name parts hold at most three double-byte characters: every combination below fits.
const char16_t *const SurnameHeads[] = {u"青", u"赤", u"朝", u"東", u"荒", u"石", u"岩", u"牛",
    u"梅", u"江", u"奥", u"尾", u"柿", u"風", u"金", u"亀", u"桐", u"栗", u"桑", u"香", u"笹",
    u"沼", u"塩", u"杉", u"鈴", u"菅", u"滝", u"辰", u"椿", u"鶴", u"栃", u"鳥", u"梨", u"波",
    u"萩", u"蓮", u"菱", u"檜", u"蛍", u"槙", u"丸", u"桃", u"柳", u"湯", u"蓬", u"鷲"};
// A one-character head and the longest tail, such as ノ内, already make three characters, so the
// heads must stay one character long.
const char16_t *const SurnameTails[]
    = {u"井", u"川", u"田", u"山", u"野", u"原", u"村", u"木", u"沢", u"島", u"谷", u"崎", u"橋",
        u"森", u"岡", u"瀬", u"尾", u"坂", u"淵", u"浦", u"塚", u"江", u"見", u"倉", u"ノ内"};
const char16_t *const GivenHeads[]
    = {u"宗", u"兵", u"又", u"源", u"弥", u"与", u"半", u"伝", u"喜", u"甚", u"孫", u"新", u"彦",
        u"善", u"権", u"庄", u"左", u"右", u"小", u"多", u"鉄", u"嘉", u"清", u"茂", u"久"};
const char16_t *const GivenTails[] = {u"蔵", u"助", u"衛門", u"次郎", u"太", u"兵衛", u"八", u"吉",
    u"内", u"作", u"之丞", u"丸", u"郎", u"介", u"馬", u"治", u"四郎", u"平"};
const char16_t *const WomenNames[] = {u"いと", u"はな", u"しず", u"ふく", u"たえ", u"ゆき", u"きく",
    u"さよ", u"まつ", u"つる", u"りん", u"すず", u"あや", u"ちよ", u"なつ", u"ひさ"};

template<typename T, std::size_t N>
const T &pick(QRandomGenerator &random, const T (&list)[N])
{
    // bounded leaves out its upper end, so the index runs from 0 to N - 1 whatever the length of
    // the list.
    return list[random.bounded(quint32(N))];
}

int between(QRandomGenerator &random, int lowest, int highest)
{
    // The + 1 makes highest itself reachable: 0 to 99 gives a hundred values, so a test such as "<
    // 8" holds for 8 in a hundred.
    return random.bounded(lowest, highest + 1);
}

// A value that gathers around the middle of its range, as abilities do.
int typical(QRandomGenerator &random, int lowest, int highest)
{
    // The mean of two draws cannot leave the range, and the division drops a half: 30 and 81 from
    // 10 to 110 give 55.
    return (between(random, lowest, highest) + between(random, lowest, highest)) / 2;
}

// A rank code of a row: mostly the lower ranks, now and then the top one.
int aptitude(QRandomGenerator &random, int top)
{
    const int roll = between(random, 0, 99);
    // Out of 100 rolls 40 give 0, 30 give 1, 18 give 2, 8 give 3 and 4 give top. With top 2 the
    // last three groups all become 2; with top 5 the code 4 never comes up.
    return std::min(top, roll < 40 ? 0 : roll < 70 ? 1 : roll < 88 ? 2 : roll < 96 ? 3 : top);
}

// Each of the fields set for `percent` officers in a hundred.
void setFlags(QRandomGenerator &random, int percent, std::span<const OfficerField> fields,
    const OfficerRecords &officer)
{
    // One draw is spent on each field whether or not it is set, so another percentage leaves the
    // later draws where they were.
    for (const OfficerField &field : fields)
        setFieldValue(field, officer, between(random, 0, 99) < percent);
}

void set(const OfficerField &field, const OfficerRecords &officer, int value)
{
    setFieldValue(field, officer, value);
}

OfficerDetail demoOfficer(QRandomGenerator &random, int scenario, int index, int count)
{
    OfficerDetail officer;
    // Decides the troop values, the name list, 状態 and the sex below. Several of those branches
    // draw fewer numbers for a woman, so changing this share also shifts what follows.
    const bool woman = between(random, 0, 99) < 8;

    // Officers appear in order over some forty years after the scenario begins.
    AppData &app = officer.AppData;
    // Multiplying before dividing keeps the integer division from giving 0 for every index:
    // officer 170 of 340 in the first scenario appears in 1467 + 20 = 1487. count is not zero
    // here, because demoBlock calls this only for an index below it.
    const int appears = std::min(LastYear, ScenarioYears[scenario] + 40 * index / count);
    app.Toujounen = quint8(appears - baseYear);
    app.Kyojou = between(random, 1, LastCastle);
    app.Daimyou = between(random, 1, DaimyoCount);

    PrsData &prs = officer.PrsData;
    prs.Yobi1 = prs.Yobi2 = prs.Yobi3 = NoOne;
    prs.Seisai = quint8(typical(random, 10, 110));
    prs.Sensai = quint8(typical(random, 10, 110));
    prs.Chisai = quint8(typical(random, 10, 110));
    prs.Seijuku = typical(random, 0, 1200);
    prs.Senjuku = typical(random, 0, 1200);
    prs.Chijuku = typical(random, 0, 1200);
    prs.Miryoku = quint8(typical(random, 10, 110));
    prs.Yabou = quint8(typical(random, 1, 110));
    prs.Chuusei = quint8(between(random, 40, 100));
    prs.Kunkou = between(random, 0, 999);
    prs.Chisuji = quint8(between(random, 0, 255));
    prs.Daimyou = app.Daimyou;
    prs.Gundan = between(random, 1, 8);
    prs.Kyojou = app.Kyojou;
    prs.Naiousaki = between(random, 0, 9) == 0 ? between(random, 1, DaimyoCount) : NoOne;
    prs.Heisuu = quint8(woman ? 0 : between(random, 5, 100));
    prs.Kunren = quint8(woman ? 0 : between(random, 20, 200));
    prs.Heichuu = quint8(woman ? 0 : between(random, 30, 100));
    // Seven in ten get 0; the second draw is made only for the others.
    prs.Heitai = quint8(between(random, 0, 99) < 70 ? 0 : between(random, 1, 3));
    prs.Shikan = quint8(between(random, 0, 30));
    prs.Tsuma = 0;
    // A year 14 to 40 before the appearance. Without the lower bound of 0, a year before baseYear
    // would wrap in the unsigned byte, -3 becoming 253.
    prs.Seinen = quint8(std::max(0, appears - between(random, 14, 40) - baseYear));
    prs.Oyagao = NoOne;
    prs.Shikou = quint8(between(random, 0, 7));
    const OfficerRecords records = recordsOf(officer);
    set(fieldCaptioned(prsNumberFields, "相性"), records, between(random, 0, 15));
    set(fieldCaptioned(prsNumberFields, "義理"), records, between(random, 0, 15));
    set(rankRowFields[RankRow::Chiteki], records, aptitude(random, 2));
    set(rankRowFields[RankRow::Senteki], records, aptitude(random, 2));
    set(rankRowFields[RankRow::Seiteki], records, aptitude(random, 2));
    setFlags(random, 12, skillFields, records);
    const int occupation = between(random, 0, 99);
    set(choiceFields[Choice::Shokugyou], records, occupation < 92 ? 0 : between(random, 1, 4));
    for (const std::size_t troops :
        {RankRow::Ashigaru, RankRow::Kiba, RankRow::Teppou, RankRow::Suigun})
        set(rankRowFields[troops], records, aptitude(random, 5));
    for (const std::size_t toggle : {Toggle::Taihou, Toggle::Kitetsu, Toggle::Tekkousen})
        set(toggleFields[toggle], records, between(random, 0, 99) < 5);
    set(fieldCaptioned(prsNumberFields, "独立"), records, between(random, 0, 3));
    set(fieldCaptioned(prsNumberFields, "勇猛"), records, between(random, 0, 7));
    set(fieldCaptioned(prsNumberFields, "寿命"), records, between(random, 0, 7));
    // 口調 is drawn before the flags, and eight flags are drawn although 口調 takes the place of
    // three of them: the demo archives stay the same from version to version.
    const int kuchou = between(random, 0, 7);
    setFlags(random, 10, std::span(kaikenFields).first(4), records);
    // These three results are dropped. Together with the four draws before and the one after they
    // make eight, which keeps the last flag and the names on their own draws.
    for (int position = 5; position <= 7; ++position)
        between(random, 0, 99);
    setFlags(random, 10, std::span(kaikenFields).last(1), records);
    set(choiceFields[Choice::Kuchou], records, kuchou);

    NameData &name = officer.NameData;
    const QString surname = QString::fromUtf16(pick(random, SurnameHeads))
        + QString::fromUtf16(pick(random, SurnameTails));
    // The + binds tighter than the ?:, so a woman's name is one whole entry and only the other
    // branch joins a head and a tail.
    const QString given = woman ? QString::fromUtf16(pick(random, WomenNames))
                                : QString::fromUtf16(pick(random, GivenHeads))
            + QString::fromUtf16(pick(random, GivenTails));
    storeNameCodes(name, surnameCodes, nameCodesOf(surname));
    storeNameCodes(name, givenNameCodes, nameCodesOf(given));
    // Numbers stay distinct across the six scenarios while a block holds at most 1000 officers:
    // index 5 of the third scenario gets 3005.
    name.Kaobangou = 1000 + scenario * 1000 + index;
    set(choiceFields[Choice::Mibun], records, between(random, 3, 6));
    // A princess, or not yet appeared.
    set(choiceFields[Choice::Joutai], records, woman ? 5 : 6);
    name.Seibetsu = woman ? 1 : 0;
    return officer;
}

QByteArray demoBlock(QRandomGenerator &random, int scenario, int count)
{
    // Full size from the start, since each officer is put at its index rather than appended.
    QByteArray block(officerSize * qsizetype(count), '\0');
    // The remainder keeps ScenarioYears in range when more than six counts are given: a seventh
    // block begins in 1467 again.
    for (int index = 0; index < count; ++index)
        Sub_PutDetail(block, demoOfficer(random, scenario % 6, index, count), index);
    return block;
}

} // namespace

QList<int> demoOfficerCounts(bool max)
{
    // The parentheses matter: QList<int>(6, 999) is six elements of 999, while braces would make
    // the two elements 6 and 999.
    return max ? QList<int>(6, 999) : QList<int> {340, 310, 285, 260, 230, 205};
}

BlockList demoBlocks(const QList<int> &officerCounts, quint32 seed)
{
    // The generator runs on from block to block, so another count for one scenario changes that
    // block and the later ones but not the earlier.
    QRandomGenerator random(seed);
    BlockList blocks;
    for (qsizetype s = 0; s < officerCounts.size(); ++s)
        blocks.append(BlockData {demoBlock(random, int(s), officerCounts[s])});
    return blocks;
}

QByteArray demoArchive(bool max)
{
    // Generating the blocks is inside the try as well, so an exception from either step ends as
    // the empty array that main tests for.
    try {
        return clsLS11().EncodeLS11(demoBlocks(demoOfficerCounts(max), DemoSeed));
    } catch (const std::exception &error) {
        showUnexpectedError(error, GVar_ProcName);
        return {};
    }
}
