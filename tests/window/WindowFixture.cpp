/*
 * Opens the editor window directly on a test archive, without going through Main(). The open()
 * overloads encode the blocks, write them to the test platform, load them into the scenario
 * globals and only then build the form. Those globals outlive a window, so the destructor empties
 * them. The byte helpers convert officers with the program's own detail routines.
 */
#include "WindowFixture.h"

#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"
#include "window/SlotGuard.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QTest>

WindowFixture::WindowFixture()
    : m_platform(std::make_unique<TestPlatform>())
{
    loadTranslations();
    GVar_LS11 = std::make_unique<clsLS11>();
}

WindowFixture::~WindowFixture()
{
    // Turns the guard off first, then removes the window before the scenarios are cleared, so the
    // window never stands over emptied data.
    SlotGuard::activate(false);
    m_window.reset();
    writableScenarios().clear();
}

OfficerDetail WindowFixture::ordinaryOfficer()
{
    OfficerDetail officer;
    AppData &app = officer.AppData;
    app.Toujounen = 106; // 1560
    app.Kyojou = 100;
    app.Daimyou = 30000;

    PrsData &prs = officer.PrsData;
    prs.Yobi1 = 0x1234;
    prs.Yobi2 = 0xFFFF;
    prs.Yobi3 = 0x8001;
    prs.Seisai = 50;
    prs.Sensai = 60;
    prs.Chisai = 70;
    prs.Seijuku = 1000;
    prs.Senjuku = 1100;
    prs.Chijuku = 1200;
    prs.Miryoku = 80;
    prs.Yabou = 90;
    prs.Chuusei = 55;
    prs.Kunkou = 500;
    prs.Chisuji = 128;
    prs.Daimyou = 40000;
    prs.Gundan = 20000;
    prs.Kyojou = 150;
    prs.Naiousaki = 10000;
    prs.Heisuu = 45;
    prs.Kunren = 99;
    prs.Heichuu = 66;
    prs.Heitai = 2;
    prs.Shikan = 200;
    prs.Tsuma = 77;
    prs.Seinen = 80; // 1534
    prs.Oyagao = 50000;
    prs.Shikou = 4;
    prs.AishouGiri = 0x5A; // Aishou 5, Giri 10
    // In bit pairs 0xC6 is 11 00 01 10: from the low end Seiteki 2, Senteki 1, Chiteki 0, then the
    // carried pair.
    prs.Tekisei = 0xC6; // carried bits set, Chiteki 0, Senteki 1, Seiteki 2
    prs.Ginou = 0xA5;
    prs.Shokugyou = 0x2F; // Shokugyou 2, carried bits set
    // Three bits per arm from the low end: 010, 011, 010, 101 give 2, 3, 2, 5. The next three bits
    // are zero and the top bit is set.
    prs.Heika = 0x8A9A; // Ashigaru 2, Kiba 3, Teppou 2, Suigun 5, Taihou 0, Kitetsu 0, Tekkousen 0
    // 0xAB splits into 10 101 011, which gives 2, 5 and 3.
    prs.Seikaku = 0xAB; // Dokuritsu 2, Yuumou 5, Jumyou 3
    prs.Kaiken = 0x9B; // flags 会見 and 行動 and ？, Kuchou 5

    NameData &name = officer.NameData;
    name.Sei1 = 0x8CC3; // 古
    name.Sei2 = 0x93A1; // 藤
    name.SeiYobi = 0x11;
    name.Mei1 = 0x9190; // 早
    name.Mei2 = 0x926A; // 男
    name.MeiYobi = 0x22;
    name.Kaobangou = 1234;
    name.MibunJoutai = 0x42; // Mibun 4, Joutai 2
    name.Seibetsu = 1;
    return officer;
}

QByteArray WindowFixture::officerBytes(const OfficerDetail &officer)
{
    QByteArray bytes(70, '\0');
    Sub_PutDetail(bytes, officer, 0);
    return bytes;
}

OfficerDetail WindowFixture::officerOfBytes(const QByteArray &bytes)
{
    return Fnc_ReadDetail(bytes, 0);
}

QByteArray WindowFixture::block(const Roster &officers)
{
    // The buffer gets its full size before the loop, 70 bytes an officer, so three officers take
    // 210. An empty roster gives an empty block.
    QByteArray bytes(70 * officers.size(), '\0');
    for (qsizetype i = 0; i < officers.size(); ++i)
        Sub_PutDetail(bytes, officers.at(i), qint32(i));
    return bytes;
}

frmVELMO &WindowFixture::open(const BlockList &blocks)
{
    const std::optional<QByteArray> archive = GVar_LS11->EncodeLS11(blocks);
    if (!archive)
        qFatal("the test archive cannot be encoded");
    m_platform->writeFile(QStringLiteral("taiki.kvx"), *archive);
    // The file must be written before this reads it.
    GSub_ReadTaiki();
    m_window = std::make_unique<frmVELMO>();
    m_window->Form_Load();
    m_window->show();
    // Activated last, so loading and showing the form run before the guard is on.
    SlotGuard::activate();
    return *m_window;
}

frmVELMO &WindowFixture::open(const QList<Roster> &scenarios)
{
    BlockList blocks;
    for (const Roster &officers : scenarios)
        blocks.append(BlockData {block(officers)});
    return open(blocks);
}

// Joins the three parallel arrays at the same officer index. Both globals must hold valid indices.
OfficerDetail WindowFixture::shownOfficer()
{
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    return {scenario.AppData.at(GVar_OfficerNo), scenario.PrsData.at(GVar_OfficerNo),
        scenario.NameData.at(GVar_OfficerNo)};
}

// Does not save by itself: until the program writes the file, this returns the blocks that open()
// put there.
BlockList WindowFixture::writtenBlocks()
{
    return GVar_LS11->DecodeLS11(m_platform->readFile(QStringLiteral("taiki.kvx")));
}
