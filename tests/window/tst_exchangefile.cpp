#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/ExchangeFile.h"
#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// One officer written to a 70-byte file named after it and read back over any officer.
class ExchangeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void exportOfRegisteredOfficer();
    void exportAndImportAcrossScenarios();
    void exportReplacesFileOfSameName();
    void hostileNameStaysInProgramFolder();
    void failedExportIsReported();
    void importSize_data();
    void importSize();
    void importRefusesFolder();
    void vanishedFileChangesNothing();
    void dialog_data();
    void dialog();

private:
    static FileDialogAnswer chosen(const QString &path);
};

FileDialogAnswer ExchangeFileTest::chosen(const QString &path)
{
    return {FileDialogAnswer::Chosen, path, {}};
}

static const TestPlatform::Message exported {
    QStringLiteral("データを出力しました。"), vbInformation, QStringLiteral("完了")};
static const TestPlatform::Message imported {
    QStringLiteral("データを読込みました。"), vbInformation, QStringLiteral("完了")};
static const TestPlatform::Message invalidFile {
    QStringLiteral("入力ファイルが不正です。"), vbCritical, QStringLiteral("入力エラー")};

void ExchangeFileTest::exportOfRegisteredOfficer()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(3)});
    button(window, "btnRegist")->click();
    button(window, "btnExport")->click();

    fixture.expectMessages({exported});
    QByteArray expected(70, '\0');
    expected.replace(5, 6, QByteArray(6, '\xFF'));
    expected.replace(52, 13,
        QByteArray::fromHex("90568B4B0000009590"
                            "8FAB0000"));
    QCOMPARE(fixture.platform().readFile(QStringLiteral("新規武将.kvz")), expected);
    QCOMPARE(RosterFixture::heldRoster(0).size(), 4);
}

void ExchangeFileTest::exportAndImportAcrossScenarios()
{
    RosterFixture fixture;
    const RosterFixture::Roster first = RosterFixture::roster(4);
    RosterFixture::Roster second = RosterFixture::roster(5, 30);
    second[1] = RosterFixture::officer(77, QStringLiteral("霞野"), QStringLiteral("宗継"));
    frmVELMO &window = fixture.start({first, second});

    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(1);
    button(window, "btnExport")->click();
    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterFixture::block({second.at(1)}));

    cmbScenario(window)->setCurrentIndex(0);
    fixture.clickLine(2);
    fixture.platform().fileDialogAnswers.enqueue(chosen(fixture.platform().path("霞野宗継.kvz")));
    button(window, "btnImport")->click();

    fixture.expectMessages({exported, imported});
    QCOMPARE(fixture.platform().fileDialogFilters,
        QList<QString> {QStringLiteral("MIRTAL武将登場ファイル (*.kvz)")});
    RosterFixture::Roster expected = first;
    expected[2] = second.at(1);
    QCOMPARE(lstName(window)->item(2)->text(), QStringLiteral("003 - 霞野宗継"));
    fixture.expectRoster({expected, second}, 0, 2);
}

void ExchangeFileTest::exportReplacesFileOfSameName()
{
    RosterFixture fixture;
    RosterFixture::Roster officers = RosterFixture::roster(3);
    officers[0] = RosterFixture::officer(5, QStringLiteral("霞野"), QStringLiteral("宗継"));
    officers[2] = RosterFixture::officer(6, QStringLiteral("霞野"), QStringLiteral("宗継"));
    frmVELMO &window = fixture.start({officers});
    button(window, "btnExport")->click();
    fixture.clickLine(2);
    button(window, "btnExport")->click();

    fixture.expectMessages({exported, exported});
    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterFixture::block({officers.at(2)}));
    QCOMPARE(QDir(fixture.platform().programFolder())
                 .entryList({QStringLiteral("*.kvz")}, QDir::Files)
                 .size(),
        1);
}

void ExchangeFileTest::hostileNameStaysInProgramFolder()
{
    RosterFixture fixture;
    RosterFixture::Roster officers = RosterFixture::roster(2);
    // An archive's name bytes that read as a path out of the folder.
    officers[1].NameData.Sei1 = 0x2E2E;
    officers[1].NameData.Sei2 = 0x2F2E;
    officers[1].NameData.Sei3 = 0x2E2F;
    officers[1].NameData.Mei1 = 0x7878;
    officers[1].NameData.Mei2 = 0;
    officers[1].NameData.Mei3 = 0;
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(1);
    button(window, "btnExport")->click();

    fixture.expectMessages({exported});
    const QString name = exportFileName(officers.at(1).NameData);
    QVERIFY(!name.contains(u'/'));
    QCOMPARE(fixture.platform().readFile(name), RosterFixture::block({officers.at(1)}));
    const QDir folder(fixture.platform().programFolder());
    QCOMPARE(folder.entryList({QStringLiteral("*.kvz")}, QDir::Files | QDir::Hidden),
        QStringList {name});
}

void ExchangeFileTest::failedExportIsReported()
{
    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(2);
    frmVELMO &window = fixture.start({officers});
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;

    button(window, "btnExport")->click();

    // The fixed sentence, then why the file could not be written; no completion message.
    QCOMPARE(fixture.platform().messages.size(), 1);
    const TestPlatform::Message &message = fixture.platform().messages.first();
    const QString sentence = QStringLiteral("データを出力できませんでした。\r\n");
    QVERIFY(message.prompt.startsWith(sentence));
    QVERIFY(message.prompt.size() > sentence.size());
    QCOMPARE(message.style, int(vbExclamation));
    QCOMPARE(message.title, QStringLiteral("処理エラー"));
    QVERIFY(!QFileInfo::exists(fixture.platform().path(exportFileName(officers.at(0).NameData))));
    QCOMPARE(RosterFixture::heldRoster(0), officers);
    QVERIFY(window.isVisible());
}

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

    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(3);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(1);

    // A file of the given size whose records, as a block of its officer count, hold a known
    // first officer.
    const OfficerDetail incoming
        = RosterFixture::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    QByteArray bytes(size, '\x5A');
    const qint32 count = officerCount(size);
    if (accepted) {
        QByteArray records(70 * count, '\x5A');
        Sub_PutDetail(records, incoming, 0);
        bytes.replace(0, records.size(), records);
    }
    fixture.platform().writeFile(QStringLiteral("in.kvz"), bytes);
    fixture.platform().fileDialogAnswers.enqueue(chosen(fixture.platform().path("in.kvz")));

    button(window, "btnImport")->click();

    RosterFixture::Roster expected = officers;
    if (accepted) {
        expected[1] = incoming;
        fixture.expectMessages({imported});
        QCOMPARE(shownYearAndFace(window), yearAndFace(incoming));
        QCOMPARE(lstName(window)->item(1)->text(), QStringLiteral("002 - 霞野宗継"));
    } else {
        fixture.expectMessages({invalidFile});
        QCOMPARE(shownYearAndFace(window), yearAndFace(officers.at(1)));
        QCOMPARE(lstName(window)->item(1)->text(), officerLine(1, officers.at(1).NameData));
    }
    QCOMPARE(RosterFixture::heldRoster(0), expected);
    QCOMPARE(GVar_OfficerNo, 1);
}

void ExchangeFileTest::importRefusesFolder()
{
    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(3);
    frmVELMO &window = fixture.start({officers});
    QVERIFY(QDir(fixture.platform().programFolder()).mkdir(QStringLiteral("folder.kvz")));
    fixture.platform().fileDialogAnswers.enqueue(chosen(fixture.platform().path("folder.kvz")));

    button(window, "btnImport")->click();

    fixture.expectMessages({invalidFile});
    QCOMPARE(RosterFixture::heldRoster(0), officers);
}

void ExchangeFileTest::vanishedFileChangesNothing()
{
    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(3);
    fixture.start({officers});
    fixture.clickLine(2);

    // The dialog saw the file; it is gone when the import reads it.
    QVERIFY(!GSub_ImportDetail(fixture.platform().path("gone.kvz")));

    fixture.expectMessages({{QStringLiteral("指定されたファイルは存在しません。"), vbExclamation,
        QStringLiteral("入力エラー")}});
    QCOMPARE(fixture.platform().endCount, 0);
    QCOMPARE(RosterFixture::heldRoster(0), officers);
    QCOMPARE(GVar_OfficerNo, 2);
}

void ExchangeFileTest::dialog_data()
{
    QTest::addColumn<QList<FileDialogAnswer>>("answers");
    QTest::addColumn<QList<TestPlatform::Message>>("messages");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("imports");

    const FileDialogAnswer cancel {FileDialogAnswer::Cancelled, {}, {}};
    const FileDialogAnswer invalid {FileDialogAnswer::InvalidName, {}, {}};
    const FileDialogAnswer failed {FileDialogAnswer::Failed, {}, QStringLiteral("失敗しました。")};
    const TestPlatform::Message missing {QStringLiteral("指定されたファイルは存在しません。"),
        vbExclamation, QStringLiteral("ファイル選択")};

    QTest::newRow("cancelled") << QList<FileDialogAnswer> {cancel}
                               << QList<TestPlatform::Message> {} << 1 << false;
    QTest::newRow("invalid name asks again")
        << QList<FileDialogAnswer> {invalid, chosen(QStringLiteral("in.kvz"))}
        << QList<TestPlatform::Message> {imported} << 2 << true;
    QTest::newRow("missing file asks again")
        << QList<FileDialogAnswer> {chosen(QStringLiteral("none.kvz")),
               chosen(QStringLiteral("in.kvz"))}
        << QList<TestPlatform::Message> {missing, imported} << 2 << true;
    QTest::newRow("missing file, then cancelled")
        << QList<FileDialogAnswer> {chosen(QStringLiteral("none.kvz")), cancel}
        << QList<TestPlatform::Message> {missing} << 2 << false;
    QTest::newRow("dialog failed")
        << QList<FileDialogAnswer> {failed, chosen(QStringLiteral("in.kvz"))}
        << QList<TestPlatform::Message> {{QStringLiteral("失敗しました。"), vbExclamation,
               QStringLiteral("ファイル選択")}}
        << 1 << false;
}

void ExchangeFileTest::dialog()
{
    QFETCH(QList<FileDialogAnswer>, answers);
    QFETCH(QList<TestPlatform::Message>, messages);
    QFETCH(int, dialogs);
    QFETCH(bool, imports);

    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(3);
    frmVELMO &window = fixture.start({officers});
    const OfficerDetail incoming
        = RosterFixture::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    fixture.platform().writeFile(QStringLiteral("in.kvz"), RosterFixture::block({incoming}));
    for (FileDialogAnswer answer : answers) {
        if (!answer.path.isEmpty())
            answer.path = fixture.platform().path(answer.path);
        fixture.platform().fileDialogAnswers.enqueue(answer);
    }

    button(window, "btnImport")->click();

    fixture.expectMessages(messages);
    QCOMPARE(fixture.platform().fileDialogFilters.size(), dialogs);
    RosterFixture::Roster expected = officers;
    if (imports)
        expected[0] = incoming;
    QCOMPARE(RosterFixture::heldRoster(0), expected);
}

QTEST_MAIN(ExchangeFileTest)
#include "tst_exchangefile.moc"
