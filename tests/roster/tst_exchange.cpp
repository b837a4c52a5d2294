#include "RosterData.h"

#include "roster/ExchangeFile.h"
#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"

#include <QDir>
#include <QTest>

// One officer written to a 70-byte file named after it and read back over any officer, on the
// records alone.
class ExchangeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void exportThenImportCopiesTheOfficer_data();
    void exportThenImportCopiesTheOfficer();
    void importSize_data();
    void importSize();
    void failedExportChangesNothing();
};

static const TestPlatform::Message invalidFile {
    QStringLiteral("入力ファイルが不正です。"), vbCritical, QStringLiteral("入力エラー")};

void ExchangeFileTest::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("ordinary") << QStringLiteral("新規武将") << QStringLiteral("新規武将.kvz");
    QTest::newRow("dots inside stay") << QStringLiteral("a.b") << QStringLiteral("a.b.kvz");
    QTest::newRow("parent folder") << QStringLiteral("..") << QStringLiteral("__.kvz");
    QTest::newRow("separators") << QStringLiteral("../a\\b") << QStringLiteral(".._a_b.kvz");
    QTest::newRow("reserved characters")
        << QStringLiteral("a:*?\"<>|") << QStringLiteral("a_______.kvz");
    QTest::newRow("control characters") << QStringLiteral("a\tb\x7f") << QStringLiteral("a_b_.kvz");
    QTest::newRow("trailing dots and spaces")
        << QStringLiteral("a. .") << QStringLiteral("a___.kvz");
    QTest::newRow("inner space stays") << QStringLiteral("a b") << QStringLiteral("a b.kvz");
    QTest::newRow("empty") << QString() << QStringLiteral("_.kvz");
    QTest::newRow("device") << QStringLiteral("CON") << QStringLiteral("_CON.kvz");
    QTest::newRow("device, any case") << QStringLiteral("nul") << QStringLiteral("_nul.kvz");
    QTest::newRow("numbered device") << QStringLiteral("com1") << QStringLiteral("_com1.kvz");
    QTest::newRow("device with extension")
        << QStringLiteral("LPT9.x") << QStringLiteral("_LPT9.x.kvz");
    QTest::newRow("not a device") << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE.kvz");
    QTest::newRow("port 0") << QStringLiteral("COM0") << QStringLiteral("_COM0.kvz");
    QTest::newRow("superscript port") << QStringLiteral("lpt³.a") << QStringLiteral("_lpt³.a.kvz");
    QTest::newRow("device after spaces")
        << QStringLiteral("AUX  .kvz") << QStringLiteral("_AUX  .kvz.kvz");
    QTest::newRow("two digits are no device")
        << QStringLiteral("COM10") << QStringLiteral("COM10.kvz");
}

void ExchangeFileTest::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(exchangeFileName(name), file);
}

void ExchangeFileTest::exportThenImportCopiesTheOfficer_data()
{
    QTest::addColumn<int>("toScenario");
    QTest::addColumn<int>("toOfficer");

    QTest::newRow("over itself") << 1 << 1;
    QTest::newRow("over another of the same scenario") << 1 << 4;
    QTest::newRow("over one of another scenario") << 0 << 2;
}

void ExchangeFileTest::exportThenImportCopiesTheOfficer()
{
    QFETCH(int, toScenario);
    QFETCH(int, toOfficer);

    const RosterData::Roster first = RosterData::roster(4);
    RosterData::Roster second = RosterData::roster(5, 30);
    second[1] = RosterData::officer(77, QStringLiteral("霞野"), QStringLiteral("宗継"));
    ScenarioFixture fixture({first, second}, 1, 1);

    QVERIFY(GSub_ExportDetail());
    const QString file = fixture.platform().path(QStringLiteral("霞野宗継.kvz"));
    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterData::block({second.at(1)}));

    GVar_ScenarioNo = toScenario;
    GVar_OfficerNo = toOfficer;
    const QStringList before = officerLines();
    QVERIFY(GSub_ImportDetail(file));

    // An exact copy, the bytes the window never shows included, at the other officer's place.
    QList<RosterData::Roster> expected {first, second};
    expected[toScenario][toOfficer] = second.at(1);
    QCOMPARE(RosterData::heldRoster(0), expected.at(0));
    QCOMPARE(RosterData::heldRoster(1), expected.at(1));
    // Its line keeps its number and shows the name read.
    ListUpdate renamed;
    renamed.lines.append(officerNameLine(toOfficer));
    QCOMPARE(ScenarioFixture::applied(before, renamed), officerLines());
    QCOMPARE(officerLines().at(toOfficer),
        QStringLiteral("%1 - 霞野宗継").arg(toOfficer + 1, 3, 10, QLatin1Char('0')));
    QVERIFY(fixture.platform().messages.isEmpty());
}

void ExchangeFileTest::importSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty") << 0 << false;
    QTest::newRow("69 bytes") << 69 << false;
    QTest::newRow("70 bytes") << 70 << true;
    QTest::newRow("104 bytes reads its first 70") << 104 << true;
    QTest::newRow("105 bytes counts two and runs short") << 105 << false;
    QTest::newRow("121 bytes runs short") << 121 << false;
    QTest::newRow("122 bytes is a block of two") << 122 << true;
}

void ExchangeFileTest::importSize()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    const RosterData::Roster officers = RosterData::roster(3);
    ScenarioFixture fixture({officers}, 0, 1);
    const OfficerDetail incoming
        = RosterData::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    QByteArray bytes(size, '\x5A');
    if (accepted) {
        QByteArray records(70 * officerCount(size), '\x5A');
        Sub_PutDetail(records, incoming, 0);
        bytes.replace(0, records.size(), records);
    }
    fixture.platform().writeFile(QStringLiteral("in.kvz"), bytes);

    QCOMPARE(GSub_ImportDetail(fixture.platform().path(QStringLiteral("in.kvz"))), accepted);

    RosterData::Roster expected = officers;
    if (accepted)
        expected[1] = incoming;
    QCOMPARE(RosterData::heldRoster(0), expected);
    QCOMPARE(fixture.platform().messages.size(), accepted ? 0 : 1);
    if (!accepted) {
        QCOMPARE(fixture.platform().messages.first().prompt, invalidFile.prompt);
        QCOMPARE(fixture.platform().messages.first().style, invalidFile.style);
        QCOMPARE(fixture.platform().messages.first().title, invalidFile.title);
    }
}

void ExchangeFileTest::failedExportChangesNothing()
{
    const RosterData::Roster officers = RosterData::roster(2);
    ScenarioFixture fixture({officers}, 0, 1);
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;

    QVERIFY(!GSub_ExportDetail());

    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages.first().title, QStringLiteral("処理エラー"));
    QVERIFY(QDir(fixture.platform().programFolder())
                .entryList({QStringLiteral("*.kvz")}, QDir::Files)
                .isEmpty());
    QCOMPARE(RosterData::heldRoster(0), officers);
}

QTEST_GUILESS_MAIN(ExchangeFileTest)
#include "tst_exchange.moc"
