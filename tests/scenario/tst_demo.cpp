/*
 * Checks the generated demo archive from three sides: its contents, its loading by the editor's
 * own code, and the command-line tool that writes it. The contents are decoded and every officer
 * is held against a table of limits, with the names also converted to text and back. The tool runs
 * as a separate process, and its file must equal what demoArchive() returns in the test, which
 * works only because the archive comes out the same each time. A TestPlatform supplies the folder
 * for the files and collects messages, so it is created before the code that may use them.
 */
#include "support/TestPlatform.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "platform/ConsoleText.h"
#include "scenario/BitField.h"
#include "scenario/Globals.h"
#include "scenario/NameCodes.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"

#include <QProcess>
#include <QTest>

#include <functional>

namespace {

// One value the window shows, with the limits it accepts or the last code of its choice list.
struct Limit
{
    const char *name;
    // Reads the value as the window shows it, which can differ from the stored one by an offset or
    // be only some bits of a field.
    std::function<int(const OfficerDetail &)> value;
    // Both limits are inclusive.
    int lowest;
    int highest;
};

// Shifts the field down to bit 0 and masks it to width bits. With shift 3 and width 3 it returns
// bits 3 to 5, as (Heika >> 3) & 7. A width of three bits can hold 6 and 7, which the table's
// limit of 5 rules out.
int heikaField(const OfficerDetail &officer, int shift, int width)
{
    return (officer.PrsData.Heika >> shift) & ((1 << width) - 1);
}

const QList<Limit> &windowLimits()
{
    // Built on the first call and kept, as the table is gone through again for each officer.
    // Values with 1454 added are stored from that base: a stored 0 to 255 is shown as 1454 to
    // 1709.
    static const QList<Limit> limits = {
        {"Toujounen", [](const OfficerDetail &o) { return o.AppData.Toujounen + 1454; }, 1454,
            1709},
        {"Kyojou", [](const OfficerDetail &o) { return o.AppData.Kyojou; }, 1, 214},
        {"Daimyou", [](const OfficerDetail &o) { return o.AppData.Daimyou; }, 1, 65535},
        {"Seisai", [](const OfficerDetail &o) { return o.PrsData.Seisai; }, 1, 110},
        {"Sensai", [](const OfficerDetail &o) { return o.PrsData.Sensai; }, 1, 110},
        {"Chisai", [](const OfficerDetail &o) { return o.PrsData.Chisai; }, 1, 110},
        {"Seijuku", [](const OfficerDetail &o) { return o.PrsData.Seijuku; }, 0, 2000},
        {"Senjuku", [](const OfficerDetail &o) { return o.PrsData.Senjuku; }, 0, 2000},
        {"Chijuku", [](const OfficerDetail &o) { return o.PrsData.Chijuku; }, 0, 2000},
        {"Miryoku", [](const OfficerDetail &o) { return o.PrsData.Miryoku; }, 1, 110},
        {"Yabou", [](const OfficerDetail &o) { return o.PrsData.Yabou; }, 1, 110},
        {"Chuusei", [](const OfficerDetail &o) { return o.PrsData.Chuusei; }, 0, 100},
        {"Kunkou", [](const OfficerDetail &o) { return o.PrsData.Kunkou; }, 0, 999},
        {"Shikan", [](const OfficerDetail &o) { return o.PrsData.Shikan; }, 0, 255},
        {"PrsDaimyou", [](const OfficerDetail &o) { return o.PrsData.Daimyou; }, 1, 65535},
        {"Gundan", [](const OfficerDetail &o) { return o.PrsData.Gundan; }, 1, 65535},
        {"PrsKyojou", [](const OfficerDetail &o) { return o.PrsData.Kyojou; }, 1, 214},
        {"Naiousaki", [](const OfficerDetail &o) { return o.PrsData.Naiousaki; }, 1, 65535},
        {"Heisuu", [](const OfficerDetail &o) { return o.PrsData.Heisuu; }, 0, 100},
        {"Kunren", [](const OfficerDetail &o) { return o.PrsData.Kunren; }, 0, 200},
        {"Heichuu", [](const OfficerDetail &o) { return o.PrsData.Heichuu; }, 0, 100},
        {"Seinen", [](const OfficerDetail &o) { return o.PrsData.Seinen + 1454; }, 1454, 1709},
        {"Shikou", [](const OfficerDetail &o) { return o.PrsData.Shikou; }, 0, 7},
        {"Heitai", [](const OfficerDetail &o) { return o.PrsData.Heitai; }, 0, 3},
        {"Chiteki", [](const OfficerDetail &o) { return GFnc_GetMidBit(o.PrsData.Tekisei, 3, 2); },
            0, 2},
        {"Senteki", [](const OfficerDetail &o) { return GFnc_GetMidBit(o.PrsData.Tekisei, 5, 2); },
            0, 2},
        {"Seiteki", [](const OfficerDetail &o) { return GFnc_GetMidBit(o.PrsData.Tekisei, 7, 2); },
            0, 2},
        {"Shokugyou",
            [](const OfficerDetail &o) { return GFnc_GetMidBit(o.PrsData.Shokugyou, 1, 4); }, 0, 4},
        {"Ashigaru", [](const OfficerDetail &o) { return heikaField(o, 0, 3); }, 0, 5},
        {"Kiba", [](const OfficerDetail &o) { return heikaField(o, 3, 3); }, 0, 5},
        {"Teppou", [](const OfficerDetail &o) { return heikaField(o, 6, 3); }, 0, 5},
        {"Suigun", [](const OfficerDetail &o) { return heikaField(o, 9, 3); }, 0, 5},
        {"Kuchou", [](const OfficerDetail &o) { return GFnc_GetMidBit(o.PrsData.Kaiken, 5, 3); }, 0,
            7},
        {"Kaobangou", [](const OfficerDetail &o) { return o.NameData.Kaobangou; }, 0, 65535},
        {"Mibun",
            [](const OfficerDetail &o) { return GFnc_GetMidBit(o.NameData.MibunJoutai, 1, 4); }, 0,
            6},
        {"Joutai",
            [](const OfficerDetail &o) { return GFnc_GetMidBit(o.NameData.MibunJoutai, 5, 4); }, 0,
            7},
        {"Seibetsu", [](const OfficerDetail &o) { return o.NameData.Seibetsu; }, 0, 1},
    };
    return limits;
}

// The stored codes of text, as renaming stores them.
std::array<qint32, 3> codesOf(const QString &text)
{
    // GSub_ConvertNameVal fills two bytes for each code, the high byte first. The bytes 0x90 and
    // 0x56 give 256 * 144 + 86 = 36950, which is 0x9056. The array starts zeroed.
    std::array<quint8, 6> bytes {};
    GSub_ConvertNameVal(text, bytes);
    return {256 * bytes[0] + bytes[1], 256 * bytes[2] + bytes[3], 256 * bytes[4] + bytes[5]};
}

// Converts the codes to text and the text back to codes, which must come out the same, otherwise
// renaming an officer to its own name would change the record. Returns an empty string when all is
// well, or else a description of the problem. A name part without any text also counts as a
// problem, so each officer needs both a surname and a given name.
QString verifyName(qint32 code1, qint32 code2, qint32 code3)
{
    const QString text = GFnc_ConvertNameStr(code1, code2, code3);
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("unreadable name");
    if (codesOf(text) != std::array<qint32, 3> {code1, code2, code3})
        return QStringLiteral("name %1 does not store back the same").arg(text);
    return QString();
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void everyOfficerFitsTheWindow_data();
    void everyOfficerFitsTheWindow();
    void archiveIsTheSameEveryTime();
    void editorLoadsTheArchive();
    void toolWritesTheArchive_data();
    void toolWritesTheArchive();
    void toolRefusesAMissingOutput();
    void toolLeavesAnExistingFileAlone_data();
    void toolLeavesAnExistingFileAlone();
};

void TestDemo::everyOfficerFitsTheWindow_data()
{
    QTest::addColumn<bool>("max");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    QTest::newRow("demo") << false << 200 << 400;
    // Equal bounds ask for exactly 999 officers in each block, the last count whose numbers still
    // fit three digits in the list.
    QTest::newRow("max") << true << 999 << 999;
}

void TestDemo::everyOfficerFitsTheWindow()
{
    QFETCH(bool, max);
    QFETCH(int, fewest);
    QFETCH(int, most);
    TestPlatform platform;

    const BlockList blocks = clsLS11().DecodeLS11(demoArchive(max));
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(blocks.size(), 6);
    for (const BlockData &block : blocks) {
        const qint32 count = officerCount(block.Data.size());
        // The size has to be a whole number of records, so a block with part of a record at its
        // end fails here.
        QCOMPARE(block.Data.size(), officerSize * count);
        QVERIFY(count >= fewest && count <= most);
        int women = 0;
        for (qint32 k = 0; k < count; ++k) {
            const OfficerDetail officer = Fnc_ReadDetail(block.Data, k);
            for (const Limit &limit : windowLimits()) {
                const int value = limit.value(officer);
                // QFAIL leaves the test at once, so the first value out of range is the one
                // reported, with its officer's index.
                if (value < limit.lowest || value > limit.highest)
                    QFAIL(qPrintable(QStringLiteral("officer %1: %2 is %3")
                                         .arg(k)
                                         .arg(QLatin1String(limit.name))
                                         .arg(value)));
            }
            const NameData &name = officer.NameData;
            for (const QString &problem : {verifyName(name.Sei1, name.Sei2, name.Sei3),
                     verifyName(name.Mei1, name.Mei2, name.Mei3)}) {
                if (!problem.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("officer %1: %2").arg(k).arg(problem)));
            }
            // Seibetsu has passed the limits above and is 0 or 1, so the sum counts the officers
            // that have 1.
            women += name.Seibetsu;
            // The order must not fall from one officer to the next, though equal values may follow
            // each other. The first officer has none before it to compare with.
            if (k > 0)
                QVERIFY(officer.AppData.Toujounen
                    >= Fnc_ReadDetail(block.Data, k - 1).AppData.Toujounen);
        }
        // Each block needs at least one, but fewer than a quarter. The division drops the
        // remainder: for 999 officers it gives 249, so 248 is the most that passes.
        QVERIFY(women > 0 && women < count / 4);
    }
}

void TestDemo::archiveIsTheSameEveryTime()
{
    TestPlatform platform;
    // The tool tests compare a file written by another process with a fresh demoArchive(), so
    // anything that varied between calls would make them fail at random.
    QCOMPARE(demoArchive(false), demoArchive(false));
    QVERIFY(demoArchive(false) != demoArchive(true));
}

void TestDemo::editorLoadsTheArchive()
{
    TestPlatform platform;
    // The archive is put under the file name the editor reads, and before the load starts.
    platform.writeFile(QStringLiteral("taiki.kvx"), demoArchive(false));
    // The decoder is a global that the test has to create itself before it calls the load.
    GVar_LS11 = std::make_unique<clsLS11>();

    GSub_ReadTaiki();
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(GVar_Scenario.size(), 6);
    // The count comes from the generator's own figures, so a load that lost records at the end
    // would show.
    QCOMPARE(GVar_Scenario[0].AppData.size(), demoOfficerCounts(false)[0]);
    // These globals outlive the test, so they are emptied to keep the loaded scenarios out of the
    // tests that run after it.
    writableScenarios().clear();
    GVar_LS11.reset();
}

void TestDemo::toolWritesTheArchive_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output"); // relative to the test's folder; empty: the folder
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("max");

    // Given only a folder, the tool chooses the file name taiki.kvx itself. Given a path to a
    // file, as in the next row, it uses that name.
    QTest::newRow("into a folder") << QStringList() << QString() << u"taiki.kvx"_qs << false;
    QTest::newRow("into a file, max")
        << QStringList {u"--max"_qs} << u"other.kvx"_qs << u"other.kvx"_qs << true;
}

void TestDemo::toolWritesTheArchive()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, written);
    QFETCH(bool, max);
    TestPlatform platform;

    QProcess tool;
    // KORIVAN_DEMO_TOOL has to be defined by the build as a string literal with the tool's path.
    // The output path is appended after the options, in this test's own copy of the list.
    tool.start(QStringLiteral(KORIVAN_DEMO_TOOL),
        options << (output.isEmpty() ? platform.programFolder() : platform.path(output)));
    // Waits up to 60 seconds. A tool that does not start or hangs gives false and fails the test
    // here.
    QVERIFY(tool.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(platform.readFile(written), demoArchive(max));
}

void TestDemo::toolRefusesAMissingOutput()
{
    QProcess tool;
    tool.start(QStringLiteral(KORIVAN_DEMO_TOOL), QStringList());
    QVERIFY(tool.waitForFinished(60000));
    // A wrong command line gives 2, apart from the 1 used when an existing file is kept. The error
    // output must name the options, of which --max is taken as the sign.
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(tool.readAllStandardError().contains("--max"));
}

void TestDemo::toolLeavesAnExistingFileAlone_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output"); // relative to the test's folder; empty: the folder
    QTest::addColumn<int>("exitCode");

    QTest::newRow("the folder's taiki.kvx") << QStringList() << QString() << 1;
    // Naming the file outright does not count as leave to replace it; only --force does.
    QTest::newRow("the file named") << QStringList() << u"taiki.kvx"_qs << 1;
    QTest::newRow("--force replaces it") << QStringList {u"--force"_qs} << QString() << 0;
}

void TestDemo::toolLeavesAnExistingFileAlone()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    TestPlatform platform;
    // Any bytes unlike an archive will do, as they only have to be recognised again afterwards.
    const QByteArray players = QByteArrayLiteral("the player's own archive");
    platform.writeFile(u"taiki.kvx"_qs, players);

    QProcess tool;
    tool.start(QStringLiteral(KORIVAN_DEMO_TOOL),
        options << (output.isEmpty() ? platform.programFolder() : platform.path(output)));
    QVERIFY(tool.waitForFinished(60000));

    QCOMPARE(tool.exitCode(), exitCode);
    const QByteArray written = platform.readFile(u"taiki.kvx"_qs);
    if (exitCode == 0) {
        // With --force the old bytes must be gone completely and the file must equal the plain
        // demo archive.
        QCOMPARE(written, demoArchive(false));
        return;
    }
    QCOMPARE(written, players);
    // Sent to a pipe, the tool's messages come as console programs read them.
    const QByteArray said = tool.readAllStandardError();
    // The expected texts are converted to the same bytes and compared as such, so nothing has to
    // be decoded. The message must say that nothing is overwritten and also name --force as the
    // way to do it. On failure the raw output is printed.
    QVERIFY2(said.contains(redirectedConsoleBytes(u"上書きしません"_qs))
            && said.contains(redirectedConsoleBytes(u"--force"_qs)),
        said.constData());
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
