/*
 * Exports the selected officer to a .kvz file, imports such files over the selected officer, and
 * runs the file dialog's loop of questions. A fixture fills the global store and selection,
 * GSub_ExportDetail writes into the platform's program folder, GSub_ImportDetail reads a path
 * back, and the held rosters are then compared whole, so that a stray change to another officer
 * shows up too. Because both operations take their officer from GVar_ScenarioNo and
 * GVar_OfficerNo, a test must set these before each call. The dialog tests need no scenarios, just
 * a platform with queued answers.
 */
#include "RosterData.h"

#include "roster/ExchangeFile.h"
#include "roster/FileDialog.h"
#include "roster/OfficerList.h"
#include "roster/RegisterDelete.h"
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
    void exportOfRegisteredOfficer();
    void exportReplacesFileOfSameName();
    void hostileNameStaysInProgramFolder();
    void failedExportChangesNothing();
    void importSize_data();
    void importSize();
    void importRefusesWhatIsNoFile_data();
    void importRefusesWhatIsNoFile();
    void chooseFile_data();
    void chooseFile();
};

// What an import reports for something that is there but cannot be read as an officer: a wrong
// size or a folder.
static const TestPlatform::Message invalidFile {
    QStringLiteral("入力ファイルが不正です。"), vbCritical, QStringLiteral("入力エラー")};
// The import's wording for a path with nothing behind it. The file dialog uses the same sentence
// under another title, so chooseFile_data builds its own message.
static const TestPlatform::Message missingFile {
    QStringLiteral("指定されたファイルは存在しません。"), vbExclamation,
    QStringLiteral("入力エラー")};

static QStringList exchangeFiles(TestPlatform &platform)
{
    // Names starting with a dot, such as ".._a_b.kvz", count as hidden on Unix; without
    // QDir::Hidden they would be missing from the list and a check on the folder's files would
    // miss them.
    return QDir(platform.programFolder())
        .entryList({QStringLiteral("*.kvz")}, QDir::Files | QDir::Hidden);
}

// An unusable character becomes one underscore, so "a. ." with its three trailing characters gives
// "a___". A Windows device name gets an underscore in front instead, whatever its case and even
// with an extension or spaces after it, while CONSOLE and COM10 merely begin like one and stay as
// they are.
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
    // An empty name still needs something before the extension, hence the single underscore.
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

// The officer exported is number 1 of scenario 1 in each row; the columns say where it is read
// back, counted from 0.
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
    // Seeds 30 to 34 share none with the first roster's 1 to 4, so an officer written into the
    // wrong scenario cannot pass for the one that belongs there.
    RosterData::Roster second = RosterData::roster(5, 30);
    second[1] = RosterData::officer(77, QStringLiteral("霞野"), QStringLiteral("宗継"));
    ScenarioFixture fixture({first, second}, 1, 1);

    QVERIFY(GSub_ExportDetail());
    const QString file = fixture.platform().path(QStringLiteral("霞野宗継.kvz"));
    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterData::block({second.at(1)}));

    // The import goes to whichever officer is selected now, not to the one that was exported.
    GVar_ScenarioNo = toScenario;
    GVar_OfficerNo = toOfficer;
    // Taken after the selection has moved and before the import, so that these are the target
    // scenario's lines with the old name still in them.
    const QStringList before = officerLines();
    QVERIFY(GSub_ImportDetail(file));

    // An exact copy, the bytes the window never shows included, at the other officer's place.
    QList<RosterData::Roster> expected {first, second};
    expected[toScenario][toOfficer] = second.at(1);
    // Both scenarios are compared, the one not written to included, since the import must touch a
    // single record.
    QCOMPARE(RosterData::heldRoster(0), expected.at(0));
    QCOMPARE(RosterData::heldRoster(1), expected.at(1));
    // Its line keeps its number and shows the name read.
    ListUpdate renamed;
    renamed.lines.append(officerNameLine(toOfficer));
    QCOMPARE(ScenarioFixture::applied(before, renamed), officerLines());
    // Lines count from 1 in three digits, officers from 0: officer 4 is shown as "005 - 霞野宗継".
    QCOMPARE(officerLines().at(toOfficer),
        QStringLiteral("%1 - 霞野宗継").arg(toOfficer + 1, 3, 10, QLatin1Char('0')));
    QVERIFY(fixture.platform().messages.isEmpty());
}

void ExchangeFileTest::exportOfRegisteredOfficer()
{
    ScenarioFixture fixture({RosterData::roster(3)});
    // The export writes the selected officer, so the new one has to be selected by hand; the
    // window would do it from the same select value.
    GVar_OfficerNo = GSub_AddDetail().select;

    QVERIFY(GSub_ExportDetail());

    // The new officer's defaults: 0xFF in Yobi1 to Yobi3, 新規 武将, every other byte 0.
    QByteArray expected(70, '\0');
    // Each replacement is as long as what it replaces, 6 bytes at offset 5 and 13 at offset 52, so
    // the expected record stays 70 bytes long.
    expected.replace(5, 6, QByteArray(6, '\xFF'));
    expected.replace(52, 13, QByteArray::fromHex("90568B4B00000095908FAB0000"));
    QCOMPARE(fixture.platform().readFile(QStringLiteral("新規武将.kvz")), expected);
    QVERIFY(fixture.platform().messages.isEmpty());
}

// Officers 0 and 2 share a name but come from different seeds, so the bytes in the file tell which
// export wrote it. The second must replace the first without a question, a message or a second
// file under another name.
void ExchangeFileTest::exportReplacesFileOfSameName()
{
    RosterData::Roster officers = RosterData::roster(3);
    officers[0] = RosterData::officer(5, QStringLiteral("霞野"), QStringLiteral("宗継"));
    officers[2] = RosterData::officer(6, QStringLiteral("霞野"), QStringLiteral("宗継"));
    ScenarioFixture fixture({officers}, 0, 0);

    QVERIFY(GSub_ExportDetail());
    GVar_OfficerNo = 2;
    QVERIFY(GSub_ExportDetail());

    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterData::block({officers.at(2)}));
    QCOMPARE(exchangeFiles(fixture.platform()), QStringList {QStringLiteral("霞野宗継.kvz")});
    QVERIFY(fixture.platform().messages.isEmpty());
}

// 0x2E is a dot and 0x2F a slash in ASCII, so the stored name holds folder separators. Those may
// change the file's name but not its contents: the record written still has the original name
// bytes.
void ExchangeFileTest::hostileNameStaysInProgramFolder()
{
    RosterData::Roster officers = RosterData::roster(2);
    // An archive's name bytes that read as a path out of the folder.
    officers[1].NameData.Sei1 = 0x2E2E;
    officers[1].NameData.Sei2 = 0x2F2E;
    officers[1].NameData.Sei3 = 0x2E2F;
    officers[1].NameData.Mei1 = 0x7878;
    officers[1].NameData.Mei2 = 0;
    officers[1].NameData.Mei3 = 0;
    ScenarioFixture fixture({officers}, 0, 1);

    QVERIFY(GSub_ExportDetail());

    const QString name = exportFileName(officers.at(1).NameData);
    QVERIFY(!name.contains(u'/'));
    // readFile looks in the program folder, so finding the record under this name shows that the
    // export stayed there.
    QCOMPARE(fixture.platform().readFile(name), RosterData::block({officers.at(1)}));
    QCOMPARE(exchangeFiles(fixture.platform()), QStringList {name});
}

void ExchangeFileTest::failedExportChangesNothing()
{
    const RosterData::Roster officers = RosterData::roster(2);
    ScenarioFixture fixture({officers}, 0, 1);
    // Set after the fixture is built, so that the fault meets the export alone.
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;

    QVERIFY(!GSub_ExportDetail());

    // The fixed sentence, then why the file could not be written.
    QCOMPARE(fixture.platform().messages.size(), 1);
    const TestPlatform::Message &message = fixture.platform().messages.first();
    const QString sentence = QStringLiteral("データを出力できませんでした。\r\n");
    QVERIFY(message.prompt.startsWith(sentence));
    // The reason's wording is left open; the check is that some text follows the fixed sentence.
    QVERIFY(message.prompt.size() > sentence.size());
    QCOMPARE(message.style, int(vbExclamation));
    QCOMPARE(message.title, QStringLiteral("処理エラー"));
    // A write that fails part of the way must not leave a short file behind under the officer's
    // name.
    QVERIFY(exchangeFiles(fixture.platform()).isEmpty());
    QCOMPARE(RosterData::heldRoster(0), officers);
}

// A larger file is not always a better one. Up to 104 bytes count as one officer, whose 70 bytes
// are there; at 105 the count becomes two, and the file is refused for being too short for them.
// The 69-byte row is one byte short of a single officer.
void ExchangeFileTest::importSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty") << 0 << false;
    QTest::newRow("69 bytes") << 69 << false;
    QTest::newRow("70 bytes") << 70 << true;
    QTest::newRow("71 bytes reads its first 70") << 71 << true;
    QTest::newRow("104 bytes reads its first 70") << 104 << true;
    QTest::newRow("105 bytes counts two and runs short") << 105 << false;
    QTest::newRow("121 bytes runs short") << 121 << false;
    QTest::newRow("122 bytes is a block of two") << 122 << true;
    QTest::newRow("140 bytes is a block of two") << 140 << true;
}

void ExchangeFileTest::importSize()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    const RosterData::Roster officers = RosterData::roster(3);
    ScenarioFixture fixture({officers}, 0, 1);
    const OfficerDetail incoming
        = RosterData::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    // A refused file is filler throughout. An accepted one gets the incoming officer in its first
    // slot: at 71 bytes, 70 are replaced and one byte of filler stays behind them, which the
    // import must ignore.
    QByteArray bytes(size, '\x5A');
    if (accepted) {
        QByteArray records(70 * officerCount(size), '\x5A');
        Sub_PutDetail(records, incoming, 0);
        bytes.replace(0, records.size(), records);
    }
    fixture.platform().writeFile(QStringLiteral("in.kvz"), bytes);

    QCOMPARE(GSub_ImportDetail(fixture.platform().path(QStringLiteral("in.kvz"))), accepted);

    // The selected officer 1 changes when the file is accepted and nobody does when it is refused.
    // A file holding two officers still replaces just that one.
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

void ExchangeFileTest::importRefusesWhatIsNoFile_data()
{
    QTest::addColumn<bool>("folder"); // a folder of that name, or nothing at all
    QTest::addColumn<TestPlatform::Message>("message");

    QTest::newRow("a folder") << true << invalidFile;
    // The dialog saw the file; it is gone when the import reads it.
    QTest::newRow("gone since the dialog") << false << missingFile;
}

void ExchangeFileTest::importRefusesWhatIsNoFile()
{
    QFETCH(bool, folder);
    QFETCH(TestPlatform::Message, message);

    const RosterData::Roster officers = RosterData::roster(3);
    ScenarioFixture fixture({officers}, 0, 2);
    // A folder passes a check that the path exists but cannot be read as a file, so it gets the
    // other message than a missing path.
    if (folder)
        QVERIFY(QDir(fixture.platform().programFolder()).mkdir(QStringLiteral("in.kvz")));

    QVERIFY(!GSub_ImportDetail(fixture.platform().path(QStringLiteral("in.kvz"))));

    RosterData::expectMessages(fixture.platform(), {message});
    // Refusing a file is an ordinary outcome: the program goes on, with the officers and the
    // selection as they were.
    QCOMPARE(fixture.platform().endCount, 0);
    QCOMPARE(RosterData::heldRoster(0), officers);
    QCOMPARE(GVar_OfficerNo, 2);
}

// Each row queues what the dialog answers and gives the messages, the number of dialogs and the
// path expected. An invalid name asks again in silence, a missing file asks again after a message,
// and cancelling or a failure ends the loop.
void ExchangeFileTest::chooseFile_data()
{
    QTest::addColumn<QList<FileDialogAnswer>>("answers");
    QTest::addColumn<QList<TestPlatform::Message>>("messages");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("chosen"); // empty: the dialog gave up

    const FileDialogAnswer cancel {FileDialogAnswer::Cancelled, {}, {}};
    const FileDialogAnswer invalid {FileDialogAnswer::InvalidName, {}, {}};
    const FileDialogAnswer failed {FileDialogAnswer::Failed, {}, QStringLiteral("失敗しました。")};
    const FileDialogAnswer existing {FileDialogAnswer::Chosen, QStringLiteral("in.kvz"), {}};
    const FileDialogAnswer absent {FileDialogAnswer::Chosen, QStringLiteral("none.kvz"), {}};
    const TestPlatform::Message missing {QStringLiteral("指定されたファイルは存在しません。"),
        vbExclamation, QStringLiteral("ファイル選択")};

    QTest::newRow("cancelled") << QList<FileDialogAnswer> {cancel}
                               << QList<TestPlatform::Message> {} << 1 << QString();
    QTest::newRow("chosen") << QList<FileDialogAnswer> {existing} << QList<TestPlatform::Message> {}
                            << 1 << QStringLiteral("in.kvz");
    QTest::newRow("invalid name asks again")
        << QList<FileDialogAnswer> {invalid, existing} << QList<TestPlatform::Message> {} << 2
        << QStringLiteral("in.kvz");
    QTest::newRow("missing file asks again")
        << QList<FileDialogAnswer> {absent, existing} << QList<TestPlatform::Message> {missing} << 2
        << QStringLiteral("in.kvz");
    QTest::newRow("missing file, then cancelled")
        << QList<FileDialogAnswer> {absent, cancel} << QList<TestPlatform::Message> {missing} << 2
        << QString();
    // The second answer is there to be left over: if a failure led to another dialog, it would be
    // taken, and both the path and the dialog count would be wrong.
    QTest::newRow("dialog failed")
        << QList<FileDialogAnswer> {failed, existing}
        << QList<TestPlatform::Message> {{QStringLiteral("失敗しました。"), vbExclamation,
               QStringLiteral("ファイル選択")}}
        << 1 << QString();
}

void ExchangeFileTest::chooseFile()
{
    QFETCH(QList<FileDialogAnswer>, answers);
    QFETCH(QList<TestPlatform::Message>, messages);
    QFETCH(int, dialogs);
    QFETCH(QString, chosen);

    TestPlatform platform;
    // The one file in the folder; "none.kvz" is never written, which makes it the missing one.
    platform.writeFile(QStringLiteral("in.kvz"), QByteArray(70, '\0'));
    // Rows hold bare names because they are built before this platform and its folder exist. Each
    // answer is copied so that its path can be completed; an empty path stays empty.
    for (FileDialogAnswer answer : answers) {
        if (!answer.path.isEmpty())
            answer.path = platform.path(answer.path);
        platform.fileDialogAnswers.enqueue(answer);
    }
    const QString filter = QStringLiteral("MIRTAL武将登場ファイル (*.kvz)");
    // A marker that no row chooses, to show whether a dialog that gave up left the caller's path
    // alone.
    QString path = QStringLiteral("before");

    const bool accepted = GFnc_LoadCommonDialog(path, filter);

    QCOMPARE(accepted, !chosen.isEmpty());
    // The path only changes to a file that exists.
    QCOMPARE(path, accepted ? platform.path(chosen) : QStringLiteral("before"));
    RosterData::expectMessages(platform, messages);
    // A list of `dialogs` copies of the filter checks two things at once: how often the dialog was
    // shown and that it was given the filter each time.
    QCOMPARE(platform.fileDialogFilters, QList<QString>(dialogs, filter));
}

// Runs without a GUI application, as these tests open no window.
QTEST_GUILESS_MAIN(ExchangeFileTest)
#include "tst_exchange.moc"
