#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/ExchangeFile.h"
#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The 出力 and 取込 buttons: the exchange file's rules are the roster's
// (tests/roster/tst_exchange); here, that the buttons run them, say so and show the officer read.
class ExchangeButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void exportAndImportAcrossScenarios();
    void failedExportIsReported();
    void arrowsAfterTheMessageStayOnTheButton_data();
    void arrowsAfterTheMessageStayOnTheButton();
    void importSize_data();
    void importSize();
    void dialog_data();
    void dialog();

private:
    static FileDialogAnswer chosen(const QString &path);
};

FileDialogAnswer ExchangeButtonsTest::chosen(const QString &path)
{
    return {FileDialogAnswer::Chosen, path, {}};
}

static const TestPlatform::Message exported {
    QStringLiteral("データを出力しました。"), vbInformation, QStringLiteral("完了")};
// Expected by three of the tests: an import that succeeds ends with this one message, whatever
// came before it.
static const TestPlatform::Message imported {
    QStringLiteral("データを読込みました。"), vbInformation, QStringLiteral("完了")};
static const TestPlatform::Message invalidFile {
    QStringLiteral("入力ファイルが不正です。"), vbCritical, QStringLiteral("入力エラー")};

void ExchangeButtonsTest::exportAndImportAcrossScenarios()
{
    RosterFixture fixture;
    const RosterFixture::Roster first = RosterFixture::roster(4);
    RosterFixture::Roster second = RosterFixture::roster(5, 30);
    // A name of its own makes the file name predictable: surname and given name joined, then .kvz.
    second[1] = RosterFixture::officer(77, QStringLiteral("霞野"), QStringLiteral("宗継"));
    frmVELMO &window = fixture.start({first, second});

    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(1);
    button(window, "btnExport")->click();
    // The file holds a block of exactly one officer, the selected line of scenario 1, and not the
    // whole roster.
    QCOMPARE(fixture.platform().readFile(QStringLiteral("霞野宗継.kvz")),
        RosterFixture::block({second.at(1)}));

    // The import overwrites the line selected at the time of the click, so scenario and line are
    // changed first. Nothing is inserted, and the roster keeps its four officers.
    cmbScenario(window)->setCurrentIndex(0);
    fixture.clickLine(2);
    fixture.platform().fileDialogAnswers.enqueue(chosen(fixture.platform().path("霞野宗継.kvz")));
    button(window, "btnImport")->click();

    fixture.expectMessages({exported, imported});
    // One filter after two clicks: the import opened a file dialog and the export did not.
    QCOMPARE(fixture.platform().fileDialogFilters,
        QList<QString> {QStringLiteral("MIRTAL武将登場ファイル (*.kvz)")});
    RosterFixture::Roster expected = first;
    expected[2] = second.at(1);
    // Lines are numbered from one, so index 2 reads 003.
    QCOMPARE(lstName(window)->item(2)->text(), QStringLiteral("003 - 霞野宗継"));
    // The second roster is expected as it was, because exchanging copies an officer and does not
    // move it.
    fixture.expectRoster({expected, second}, 0, 2);
}

void ExchangeButtonsTest::arrowsAfterTheMessageStayOnTheButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("down") << Qt::Key_Down;
    QTest::newRow("up") << Qt::Key_Up;
    QTest::newRow("right") << Qt::Key_Right;
    QTest::newRow("left") << Qt::Key_Left;
}

// The message closed, the focus is back on 出力: ↓ used to move it on to the scenario list and
// the next ↓ switched the scenario.
void ExchangeButtonsTest::arrowsAfterTheMessageStayOnTheButton()
{
    QFETCH(Qt::Key, key);
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4), RosterFixture::roster(3, 20)});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fixture.clickLine(2);
    QPushButton *exportButton = button(window, "btnExport");
    exportButton->setFocus();
    QTest::keyClick(exportButton, Qt::Key_Space);
    fixture.expectMessages({exported});

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(QApplication::focusWidget(), exportButton);
    QCOMPARE(cmbScenario(window)->currentIndex(), 0);
    QCOMPARE(lstName(window)->currentRow(), 2);
    // Tab still walks on.
    QTest::keyClick(exportButton, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != exportButton);
}

void ExchangeButtonsTest::failedExportIsReported()
{
    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(2);
    frmVELMO &window = fixture.start({officers});
    // Set before the click, so that the export's write is the one that runs out of room.
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;

    button(window, "btnExport")->click();

    // The export's own report of the failure, and no completion message after it.
    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages.first().title, QStringLiteral("処理エラー"));
    // A failed export may leave no file under the name it would have used, and the checks after
    // this one want the officers and the window to survive it.
    QVERIFY(!QFileInfo::exists(fixture.platform().path(exportFileName(officers.at(0).NameData))));
    QCOMPARE(RosterFixture::heldRoster(0), officers);
    QVERIFY(window.isVisible());
}

void ExchangeButtonsTest::importSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // One officer takes 70 bytes, so 69 is the nearest size that is too short. The file is cut
    // with left(size), which makes the short one valid up to its missing last byte.
    QTest::newRow("one byte short") << 69 << false;
    QTest::newRow("a whole officer") << 70 << true;
}

void ExchangeButtonsTest::importSize()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(3);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(1);

    const OfficerDetail incoming
        = RosterFixture::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    fixture.platform().writeFile(
        QStringLiteral("in.kvz"), RosterFixture::block({incoming}).left(size));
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
    // Accepted or refused, the import leaves the selection where it was.
    QCOMPARE(GVar_OfficerNo, 1);
}

void ExchangeButtonsTest::dialog_data()
{
    QTest::addColumn<QList<FileDialogAnswer>>("answers");
    QTest::addColumn<QList<TestPlatform::Message>>("messages");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("imports");

    // The empty path matters: dialog() leaves it alone and completes the others.
    const FileDialogAnswer cancel {FileDialogAnswer::Cancelled, {}, {}};
    const TestPlatform::Message missing {QStringLiteral("指定されたファイルは存在しません。"),
        vbExclamation, QStringLiteral("ファイル選択")};

    QTest::newRow("cancelled") << QList<FileDialogAnswer> {cancel}
                               << QList<TestPlatform::Message> {} << 1 << false;
    // The names are bare because no fixture, and so no folder, exists while the rows are built.
    // Only in.kvz is ever written, so none.kvz is the missing one.
    QTest::newRow("missing file asks again")
        << QList<FileDialogAnswer> {chosen(QStringLiteral("none.kvz")),
               chosen(QStringLiteral("in.kvz"))}
        << QList<TestPlatform::Message> {missing, imported} << 2 << true;
}

void ExchangeButtonsTest::dialog()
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
    // Taken by value, since the path is rewritten for this run's folder.
    for (FileDialogAnswer answer : answers) {
        if (!answer.path.isEmpty())
            answer.path = fixture.platform().path(answer.path);
        fixture.platform().fileDialogAnswers.enqueue(answer);
    }

    button(window, "btnImport")->click();

    fixture.expectMessages(messages);
    // The platform records one filter per dialog, so the size counts the dialogs: 2 when a missing
    // file makes the import ask again.
    QCOMPARE(fixture.platform().fileDialogFilters.size(), dialogs);
    RosterFixture::Roster expected = officers;
    if (imports)
        expected[0] = incoming;
    QCOMPARE(RosterFixture::heldRoster(0), expected);
}

QTEST_MAIN(ExchangeButtonsTest)
#include "tst_exchangefile.moc"
