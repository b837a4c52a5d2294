/*
 * Drives the editor window with simulated keys, clicks and close requests, then compares four
 * things: the officers held in memory, what the widgets show, the window's caption and the
 * contents of taiki.kvx. A test builds a RosterFixture, opens the window on rosters it made
 * itself, edits through the widgets, and checks against copies taken before or after the edit.
 * Answers to dialogs are queued on the fixture's platform before the click or close that raises
 * them, because the dialog is answered while that call runs. Tests that send keys activate the
 * window first, since focus and shortcuts depend on an active window.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/RosterHistory.h"
#include "scenario/Globals.h"
#include "window/SpinButton.h"
#include "window/frmVELMO.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Undo and redo as the player meets them in the window: the keys wherever the focus is, what an
// undo shows, the caption's mark, the question before unsaved changes go, and the save that says
// what a box shows but the archive does not get.
class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these private slots in the order of declaration and pairs a slot with the one of
    // the same name plus _data, which fills its rows. Rename one of a pair and the other has to
    // follow, or the QFETCH calls find no data.
    void keysWorkWhereverTheFocusIs_data();
    void keysWorkWhereverTheFocusIs();
    void searchBoxKeepsItsOwnUndo();
    void typingInOneBoxIsOneStep();
    void undoShowsTheStepsScenarioAndOfficer();
    void undoShowsRosterSteps_data();
    void undoShowsRosterSteps();
    void captionMarksUnsavedChanges();
    void closingAsksBeforeChangesGo_data();
    void closingAsksBeforeChangesGo();
    void failedSaveUnderTheQuestionKeepsTheWindow();
    void saveTellsWhatABoxDidNotStore_data();
    void saveTellsWhatABoxDidNotStore();
    void refusedTextKeepsTheRunsStart_data();
    void refusedTextKeepsTheRunsStart();
    void redoEndsTheBoxsRun_data();
    void redoEndsTheBoxsRun();
    void refusedBoxIsAnUnsavedChange_data();
    void refusedBoxIsAnUnsavedChange();
    void saveAsksBeforeOverwritingAnotherProgram_data();
    void saveAsksBeforeOverwritingAnotherProgram();
    void selectAllAndCopyAreShortcuts();
    void numberBoxMenuUndoesTheWindowsStep();
};

namespace {

// The title with nothing left to save. Tests append '*' for the marked state, and the question
// dialogs carry this text without the mark as their title.
const QString caption = QStringLiteral("KORIVAN 武将登場順エディタ");
const QString question = QStringLiteral("変更が保存されていません。保存しますか？");

// Has to return void, because QVERIFY leaves the function with a plain return when it fails. That
// return ends this helper, not the test that called it.
void activate(QWidget &window)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Looks the control up as a plain QWidget, so that one table column can name a number box, a list,
// a toggle or a drop-down list alike. Focus, keys and clicks need no more than that type.
QWidget *namedControl(const frmVELMO &window, const QString &name)
{
    return control<QWidget>(window, name);
}

// Replaces the text of a focused number box by typing: Ctrl+A, then the characters.
void typeInto(QLineEdit *box, const QString &typed)
{
    // Select-all makes the first character replace the old text: "7" typed over 34 gives 7, not
    // 347. With an empty string the old text stays, selected, and a caller can then empty the box
    // with one backspace.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
}

// count officers, the first with 政才 34.
RosterData::Roster seisai34(int count)
{
    // The count must be at least 1, since the first officer is written to without a check. Tests
    // use 34 as the known value that undo has to come back to.
    RosterData::Roster officers = RosterData::roster(count);
    officers[0].PrsData.Seisai = 34;
    return officers;
}

// The window is the fixture's, so the caller keeps the fixture in a local variable for as long as
// it uses the reference.
frmVELMO &startActive(RosterFixture &fixture, const RosterData::Roster &officers)
{
    frmVELMO &window = fixture.start({officers});
    activate(window);
    return window;
}

// Works on its own copy, so the caller's roster stays as the state before the click. Bit 0x80 is
// the one that chkGinou_0 switches; the seven lower bits are kept. A value of 0x05 becomes 0x85
// with the skill, and 0x85 becomes 0x05 without it.
RosterData::Roster withSkill(RosterData::Roster officers, int officer, bool has)
{
    PrsData &prs = officers[officer].PrsData;
    prs.Ginou = has ? (prs.Ginou | 0x80) : (prs.Ginou & 0x7F);
    return officers;
}

} // namespace

// Five kinds of focus, with the two redo keys spread over them. Number boxes get a row for either
// key, because a line edit has a text undo and redo of its own that could take the keys first.
void UndoTest::keysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("redoKey");
    const QKeyCombination ctrlY(Qt::ControlModifier, Qt::Key_Y);
    const QKeyCombination ctrlShiftZ(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    QTest::newRow("a number box, Ctrl+Y") << u"txtPrsData_3"_qs << ctrlY;
    QTest::newRow("a number box, Ctrl+Shift+Z") << u"txtAppData_1"_qs << ctrlShiftZ;
    QTest::newRow("the officer list") << u"lstName"_qs << ctrlY;
    QTest::newRow("a toggle") << u"chkGinou_7"_qs << ctrlShiftZ;
    QTest::newRow("a drop-down list") << u"cmbMibun"_qs << ctrlY;
}

// Changes one skill with the mouse, then undoes and redoes it with the focus on the row's control.
// Both the stored roster and the toggle are compared, so a history step that changes the data
// without refreshing the window fails too.
void UndoTest::keysWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, redoKey);
    RosterFixture fixture;
    const RosterData::Roster officers = RosterData::roster(5);
    frmVELMO &window = fixture.start({officers});
    activate(window);
    fixture.clickLine(2);
    // The state before the click is read from the roster, not assumed, so the test holds whether
    // the officer starts with the skill or without it.
    const bool had = officers[2].PrsData.Ginou & 0x80;
    QWidget *skill = namedControl(window, u"chkGinou_0"_qs);
    QTest::mouseClick(skill, Qt::LeftButton);
    QCOMPARE(RosterData::heldRoster(0), withSkill(officers, 2, !had));

    QWidget *target = namedControl(window, focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(RosterData::heldRoster(0), officers);
    QCOMPARE(member<QPushButton>(window, "chkGinou", 0)->isChecked(), had);
    // A box's own text undo did not run: it shows what is stored.
    for (QLineEdit *box : numberBoxes(window))
        QVERIFY2(box->palette().color(QPalette::Text) != Qt::red, qPrintable(box->objectName()));

    QTest::keyClick(target, redoKey.key(), redoKey.keyboardModifiers());
    QCOMPARE(RosterData::heldRoster(0), withSkill(officers, 2, !had));
    QCOMPARE(member<QPushButton>(window, "chkGinou", 0)->isChecked(), !had);
}

// The box and the roster have separate histories that share the same keys. The roster is changed
// first and text typed afterwards, so at every key the test can tell which of the two histories
// answered.
void UndoTest::searchBoxKeepsItsOwnUndo()
{
    RosterFixture fixture;
    const RosterData::Roster officers = RosterData::roster(5);
    frmVELMO &window = fixture.start({officers});
    activate(window);
    QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    const RosterData::Roster edited = RosterData::heldRoster(0);

    QLineEdit *search = txtSearch(window);
    search->setFocus();
    QTest::keyClicks(search, u"abc"_qs);
    // One Ctrl+Z takes back the three typed characters together, as a line edit joins an unbroken
    // run of typing into one undo. The roster edit made before it must stay.
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(search->text(), QString());
    QCOMPARE(RosterData::heldRoster(0), edited);

    // With nothing of its own left to undo the box leaves the keys to the window, where the
    // focus comes back to it after a dialog: the next Ctrl+Z takes the click back, Ctrl+Y its
    // text's undo first, then nothing of the roster's.
    QVERIFY(!search->isUndoAvailable());
    // The text history is used up, so the same key in the same box now reaches the roster's
    // history and undoes the skill click.
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(RosterData::heldRoster(0), officers);
    QCOMPARE(search->text(), QString());
    QTest::keyClick(search, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(search->text(), u"abc"_qs);
    QCOMPARE(RosterData::heldRoster(0), officers);
    // The first Ctrl+Y was spent on the text "abc". The box has nothing more to redo, so this one
    // goes on to the window and brings the skill click back.
    QTest::keyClick(search, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(RosterData::heldRoster(0), edited);
}

// Typing stores a value on the way at each accepted key, yet the history is to hold one step for a
// whole stay in the box. Two stays therefore need exactly two undos: 7 to 110, then 110 to 34.
void UndoTest::typingInOneBoxIsOneStep()
{
    RosterFixture fixture;
    const RosterData::Roster officers = seisai34(3);
    QLineEdit *box = txtPrsData(startActive(fixture, officers), 0);

    // "120" is refused on the way and corrected to "110": one step from 34.
    typeInto(box, u"120"_qs);
    // The box goes from "120" to "12" to "1", then "11" and "110". Values such as 12 and 11 are
    // within the limit on the way, but none of them may become a step of its own.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, u"10"_qs);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 110);
    // Leaving the box ends the run: typing in it again is a second step.
    QTest::keyClick(box, Qt::Key_Tab);
    typeInto(box, u"7"_qs);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 7);

    // The box shows 7 here. Its text is compared as well as the stored number, because the undo
    // has to refresh the box that has the focus.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 110);
    QCOMPARE(box->text(), u"110"_qs);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 34);
    QCOMPARE(box->text(), u"34"_qs);
    QCOMPARE(RosterData::heldRoster(0), officers);
}

void UndoTest::undoShowsTheStepsScenarioAndOfficer()
{
    RosterFixture fixture;
    const QList<RosterData::Roster> scenarios {RosterData::roster(6), RosterData::roster(4, 50)};
    frmVELMO &window = fixture.start(scenarios);
    activate(window);
    fixture.clickLine(3);
    QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(2);

    // The list shows the second scenario at this point, so the key arrives while the step's own
    // scenario is out of sight.
    lstName(window)->setFocus();
    QTest::keyClick(lstName(window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cmbScenario(window)->currentIndex(), 0);
    fixture.expectRoster(scenarios, 0, 3);
}

// Each row gives the line selected before the step, the step itself, the line a redo must select,
// and the resulting order written as indexes into the roster of twelve.
void UndoTest::undoShowsRosterSteps_data()
{
    using Step = std::function<void(RosterFixture &)>;
    QTest::addColumn<int>("selected");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("redoSelects");
    // The scenario after the step, as the old indexes; -1 a newly registered officer.
    QTest::addColumn<QList<int>>("after");

    // Wraps a button's name in a function that clicks it later. The rows are built before the test
    // body has made its fixture, so no window can be touched here.
    const auto click = [](const char *name) {
        return Step([name](RosterFixture &fixture) {
            QTest::mouseClick(button(fixture.window(), name), Qt::LeftButton);
        });
    };
    // The line after the deleted one moves up into its place, so row 4 stays selected and shows
    // former officer 5.
    QTest::newRow("delete") << 4 << click("btnDelete") << 4
                            << QList<int> {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
    // No line moves up into row 11 here, so the selection falls back to row 10, the new last line.
    QTest::newRow("delete the last")
        << 11 << click("btnDelete") << 10 << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // From 11 up ten is place 1, and former officers 1 to 10 each move down by one.
    QTest::newRow("up ten") << 11 << click("btnMoveUp10") << 1
                            << QList<int> {0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("down one") << 3 << click("btnMoveDown") << 4
                              << QList<int> {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("register") << 2 << click("btnRegist") << 12
                              << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
    // The two answers are queued before the double click, which raises the input dialogs. The
    // mouse events go to the viewport, because an item view receives them there. The order does
    // not change, so the indexes run straight from 0 to 11.
    QTest::newRow("rename") << 5 << Step([](RosterFixture &fixture) {
        fixture.platform().inputAnswers.enqueue(u"新姓"_qs);
        fixture.platform().inputAnswers.enqueue(u"新名"_qs);
        QListWidget *list = lstName(fixture.window());
        const QPoint at = list->visualItemRect(list->item(5)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }) << 5 << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

// Runs the row's step, moves the selection away, then checks that undo and redo bring back both
// the roster and the line that belongs to the step.
void UndoTest::undoShowsRosterSteps()
{
    QFETCH(int, selected);
    using Step = std::function<void(RosterFixture &)>;
    QFETCH(Step, step);
    QFETCH(int, redoSelects);
    QFETCH(QList<int>, after);

    RosterFixture fixture;
    const RosterData::Roster officers = RosterData::roster(12);
    frmVELMO &window = fixture.start({officers});
    activate(window);
    fixture.clickLine(selected);
    step(fixture);
    const RosterData::Roster changed = RosterData::heldRoster(0);
    QCOMPARE(changed.size(), after.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        // A new officer (-1) has no old one to be compared with, and the renamed officer differs
        // from his old self on purpose. The tag is compared as text, so a change to that row's
        // name must be made here too.
        if (after[i] >= 0 && QTest::currentDataTag() != QByteArrayView("rename"))
            QCOMPARE(changed[i], officers[after[i]]);
    }
    // For the rename row this is the proof that the step did something, since its officers are not
    // compared one by one.
    QVERIFY(changed != officers);
    // Another line selected: the undo brings its own into view.
    fixture.clickLine(0);

    lstName(window)->setFocus();
    QTest::keyClick(lstName(window), Qt::Key_Z, Qt::ControlModifier);
    fixture.expectRoster({officers}, 0, selected);
    QTest::keyClick(lstName(window), Qt::Key_Y, Qt::ControlModifier);
    fixture.expectRoster({changed}, 0, redoSelects);
}

// The mark tells whether the state differs from the last save, not whether there is something to
// undo. It therefore has to come and go in both directions around the saved point.
void UndoTest::captionMarksUnsavedChanges()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterData::roster(4)});
    activate(window);
    QCOMPARE(window.windowTitle(), caption);

    QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    QCOMPARE(window.windowTitle(), caption + u'*');
    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);
    QCOMPARE(window.windowTitle(), caption);

    QWidget *list = lstName(window);
    list->setFocus();
    // Steps back behind the save: the officers now differ from the archive, so the mark returns
    // although this is an undo. The redo below reaches the saved state again and clears it.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.windowTitle(), caption + u'*');
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.windowTitle(), caption);

    QTest::mouseClick(namedControl(window, u"chkGinou_1"_qs), Qt::LeftButton);
    QCOMPARE(window.windowTitle(), caption + u'*');
    list->setFocus();
    // This undo takes back the edit made after the save and lands on the saved state, so no mark
    // is left.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.windowTitle(), caption);
}

// Cancel is the answer queued for the unchanged row as well. Should a question come up there after
// all, the window would stay open and the row would fail.
void UndoTest::closingAsksBeforeChangesGo_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("byExitButton");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    QTest::newRow("nothing changed: no question")
        << false << SaveAnswer::Cancel << true << true << false;
    QTest::newRow("save, by 終了") << true << SaveAnswer::Save << true << true << true;
    QTest::newRow("save, by the title bar") << true << SaveAnswer::Save << false << true << true;
    QTest::newRow("do not save") << true << SaveAnswer::Discard << false << true << false;
    QTest::newRow("cancel") << true << SaveAnswer::Cancel << true << false << false;
}

// Closes the window by the button or by close(), then checks the question, the window, the data in
// memory and the archive for each answer.
void UndoTest::closingAsksBeforeChangesGo()
{
    QFETCH(bool, changed);
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, byExitButton);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    RosterFixture fixture;
    const RosterData::Roster officers = RosterData::roster(4);
    frmVELMO &window = fixture.start({officers});
    // The raw bytes are kept, so that the rows without a save can show that the archive was not
    // rewritten, not even with equal content.
    const QByteArray archive = fixture.platform().readFile(u"taiki.kvx"_qs);
    if (changed)
        QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    const RosterData::Roster edited = RosterData::heldRoster(0);
    // Has to be queued before the close, which asks the question before it returns.
    fixture.platform().saveAnswers.enqueue(answer);

    if (byExitButton)
        QTest::mouseClick(button(window, "btnExit"), Qt::LeftButton);
    else
        window.close();

    QCOMPARE(fixture.platform().saveQuestions.size(), changed ? 1 : 0);
    if (changed) {
        QCOMPARE(fixture.platform().saveQuestions[0].prompt, question);
        QCOMPARE(fixture.platform().saveQuestions[0].title, caption);
    }
    QCOMPARE(window.isVisible(), !closes);
    // The global scenarios are emptied when the window really closes. After a cancel they must
    // still be there, as editing goes on.
    QCOMPARE(GVar_Scenario.isEmpty(), closes);
    // No completion message on the way out, nor any other.
    QCOMPARE(fixture.platform().messages.size(), 0);
    const QByteArray now = fixture.platform().readFile(u"taiki.kvx"_qs);
    if (saved)
        QCOMPARE(clsLS11().DecodeLS11(now).at(0).Data, RosterData::block(edited));
    else
        QCOMPARE(now, archive);
    // A cancelled close must cost nothing: the edit is still held and still marked as unsaved.
    if (!closes) {
        QCOMPARE(RosterData::heldRoster(0), edited);
        QCOMPARE(window.windowTitle(), caption + u'*');
    }
}

// A save chosen in the question can fail, and closing then would lose the edit. The window has to
// stay with its data, and a second close must ask again and succeed once the fault is gone.
void UndoTest::failedSaveUnderTheQuestionKeepsTheWindow()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterData::roster(4)});
    const QByteArray archive = fixture.platform().readFile(u"taiki.kvx"_qs);
    QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    const RosterData::Roster edited = RosterData::heldRoster(0);
    // The fault is tied to taiki.kvx by name, so the attempt to write the archive is what fails.
    // Two answers are queued because the window is closed twice.
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;
    fixture.platform().writeFaultFile = u"taiki.kvx"_qs;
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Save);
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Save);

    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(fixture.platform().messages.size(), 1);
    QVERIFY(TestPlatform::unexpectedError(fixture.platform().messages[0]));
    QCOMPARE(RosterData::heldRoster(0), edited);
    QCOMPARE(fixture.platform().readFile(u"taiki.kvx"_qs), archive);

    // With the fault lifted the second close brings the second question and saves. The message
    // count stays at 1, the error from the first attempt.
    fixture.platform().writeFault = TestPlatform::WriteFault::None;
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(fixture.platform().saveQuestions.size(), 2);
    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(clsLS11().DecodeLS11(fixture.platform().readFile(u"taiki.kvx"_qs)).at(0).Data,
        RosterData::block(edited));
}

void UndoTest::saveTellsWhatABoxDidNotStore_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    // 政才 34 fits "3" and "37" on the way to "3774"; the archive gets 34 all the same.
    QTest::newRow("beyond the limit")
        << u"txtPrsData_0"_qs << u"3774"_qs
        << u"「政才」の「3774」は範囲外のため保存していません（保存した値は 34）。"_qs;
    // This caption stands in two frames, so the line names the frame before it: 登場データ・大名. The
    // other two rows expect the caption alone.
    QTest::newRow("a caption both frames have")
        << u"txtAppData_2"_qs << u"0"_qs
        << u"「登場データ・大名」の「0」は範囲外のため保存していません（保存した値は 1234）。"_qs;
    QTest::newRow("emptied") << u"txtPrsData_8"_qs << QString()
                             << u"「忠誠」は空欄のため保存していません（保存した値は 56）。"_qs;
}

// Puts refused text into one box and saves. The save has to succeed with the old values, and its
// message has to name the box, the text shown and the value really stored.
void UndoTest::saveTellsWhatABoxDidNotStore()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, line);

    RosterFixture fixture;
    RosterData::Roster officers = seisai34(3);
    officers[0].AppData.Daimyou = 1234;
    officers[0].PrsData.Chuusei = 56;
    frmVELMO &window = startActive(fixture, officers);
    QLineEdit *edit = control<QLineEdit>(window, box);
    typeInto(edit, typed);
    // typeInto types nothing for the empty row and leaves the old text selected, so a single
    // backspace clears it.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Nothing the box refused reached the officer, nor the history.
    QCOMPARE(RosterData::heldRoster(0), officers);
    // In the "3774" row 3 and 37 were stored on the way. The refusal put 34 back, and the run must
    // leave no step behind, since nothing changed in the end.
    QVERIFY(!rosterHistory().canUndo());

    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);
    // The extra line follows the usual completion text after a line break, in the same information
    // box with the same title.
    fixture.expectMessages({{u"保存が完了しました。\r\n"_qs + line, vbInformation, u"完了"_qs}});
    QCOMPARE(clsLS11().DecodeLS11(fixture.platform().readFile(u"taiki.kvx"_qs)).at(0).Data,
        RosterData::block(officers));
}

// The rule behind the rows: text that ends up refused puts back the value the box held when the
// run began, and a run becomes a step only if it ends on another value.
void UndoTest::refusedTextKeepsTheRunsStart_data()
{
    // Keys typed into 政才 (1 to 110, holding 34), each group after the focus came to the box
    // anew and selected its text; a backspace is "\b".
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<int>("stored");
    // What one undo after another leaves stored; the last is 34.
    QTest::addColumn<QList<int>>("undone");

    // 3 and 37 are accepted, 377 and 3774 are above 110, so the stored value goes back to 34 and
    // there is nothing to undo.
    QTest::newRow("3774 over 34") << QStringList {u"3774"_qs} << 34 << QList<int> {};
    QTest::newRow("corrected to 77") << QStringList {u"3774\b\b\b\b77"_qs} << 77 << QList<int> {34};
    // Two backspaces turn "3774" into "37", which is within the limit again. The run ends on 37
    // and makes one step from 34.
    QTest::newRow("refused, then back within the limit on the way")
        << QStringList {u"3774\b\b"_qs} << 37 << QList<int> {34};
    // The second run starts from 37, so its refusal goes back to 37, not to 34. Only the first run
    // leaves a step.
    QTest::newRow("refused in a second run keeps the first run's end")
        << QStringList {u"37"_qs, u"3774"_qs} << 37 << QList<int> {34};
    // Two runs with different ends make two steps: 9 back to 37, then 37 back to 34.
    QTest::newRow("a second run corrected")
        << QStringList {u"37"_qs, u"3774\b\b\b\b9"_qs} << 9 << QList<int> {37, 34};
    // Emptying the box stores nothing, so the first run leaves no step. The second passes 1 and 10
    // on its way to 105, and one undo returns to 34.
    QTest::newRow("emptied, then typed")
        << QStringList {u"\b"_qs, u"\b105"_qs} << 105 << QList<int> {34};
}

void UndoTest::refusedTextKeepsTheRunsStart()
{
    QFETCH(QStringList, runs);
    QFETCH(int, stored);
    QFETCH(QList<int>, undone);

    RosterFixture fixture;
    const RosterData::Roster officers = seisai34(2);
    frmVELMO &window = startActive(fixture, officers);
    QLineEdit *box = txtPrsData(window, 0);
    for (const QString &run : runs) {
        // The focus leaves the box and comes back: a run of its own.
        lstName(window)->setFocus();
        // Moving the focus to the list and back ends one run and starts the next. Ctrl+A then
        // selects the text, so the first key of the run replaces it.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar key : run) {
            if (key == u'\b')
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClicks(box, QString(key));
        }
    }
    QCOMPARE(int(GVar_Scenario[0].PrsData[0].Seisai), stored);

    // Only values that stood at a run's end come back; undoing them all leaves nothing to undo.
    QList<int> undoneTo;
    // Undoes until the history is empty instead of a fixed number of times, so a surplus step
    // shows up as an extra value in the list.
    while (rosterHistory().canUndo()) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        undoneTo.append(GVar_Scenario[0].PrsData[0].Seisai);
    }
    QCOMPARE(undoneTo, undone);
    QCOMPARE(RosterData::heldRoster(0), officers);
    // Redoing walks the same values back up to where the typing ended.
    QList<int> redoneTo;
    // Values are put in front as they come, which gives the newest first, the same order as in the
    // undo list.
    while (rosterHistory().canRedo()) {
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        redoneTo.prepend(GVar_Scenario[0].PrsData[0].Seisai);
    }
    // Builds the redo values from the undo values: the final value goes in front and the oldest
    // drops out. With undone 37, 34 and stored 9 this gives 9, 37. With no undo steps the stored
    // 34 is added and removed again, leaving an empty list.
    QList<int> expectedRedo = undone;
    expectedRedo.prepend(stored);
    expectedRedo.removeLast();
    QCOMPARE(redoneTo, expectedRedo);
    QCOMPARE(int(GVar_Scenario[0].PrsData[0].Seisai), stored);
}

// Three ways to redo, each followed by typing or by the spin arrow, make six rows. Keys and menu
// differ in what they do to the focus, and losing the focus would end the run by itself.
void UndoTest::redoEndsTheBoxsRun_data()
{
    QTest::addColumn<QString>("redoBy");
    QTest::addColumn<bool>("bySpin");
    for (const QString &redo : {u"Ctrl+Y"_qs, u"Ctrl+Shift+Z"_qs, u"menu"_qs}) {
        QTest::addRow("%s, then typed", qPrintable(redo)) << redo << false;
        QTest::addRow("%s, then stepped", qPrintable(redo)) << redo << true;
    }
}

// After a redo the next change in the same box must be a step of its own. If it joined the earlier
// run, one undo would jump from the new value straight to 56 and skip 99.
void UndoTest::redoEndsTheBoxsRun()
{
    QFETCH(QString, redoBy);
    QFETCH(bool, bySpin);

    // 勲功 (0 to 999) holding 56: "99" typed, undone, redone, then more in the same box.
    RosterFixture fixture;
    RosterData::Roster officers = RosterData::roster(2);
    officers[0].PrsData.Kunkou = 56;
    frmVELMO &window = startActive(fixture, officers);
    QLineEdit *box = txtPrsData(window, 9);
    typeInto(box, u"99"_qs);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 56);

    if (redoBy == u"menu"_qs) {
        // The menu runs its own event loop inside sendEvent, so the code that operates it has to
        // be scheduled beforehand. The timer fires once that loop is running.
        QTimer::singleShot(0, this, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Closing the menu lets sendEvent return. The action is then triggered directly, found
            // by its object name and not by its visible text.
            menu->close();
            QAction *redo = menu->findChild<QAction *>(u"edit-redo"_qs);
            QVERIFY(redo);
            redo->trigger();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &event);
    } else {
        // The row's text is itself the key sequence, so it is parsed here and its first
        // combination is sent to the box.
        const QKeySequence keys(redoBy);
        QTest::keyClick(box, keys[0].key(), keys[0].keyboardModifiers());
    }
    QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 99);
    QCOMPARE(box->text(), u"99"_qs);
    // The keys leave the focus where it was: only the redo itself can have ended the run.
    if (redoBy != u"menu"_qs)
        QVERIFY(box->hasFocus());
    // The offscreen platform leaves no window active after a menu.
    activate(window);
    box->setFocus();

    if (bySpin) {
        // One click on the arrow takes 99 to 100.
        QTest::mouseClick(member<SpinButton>(window, "updPrsData", 9)->upArrow(), Qt::LeftButton);
        QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 100);
    } else {
        // Puts the cursor at the end without a selection, so "7" is added to "99" and gives 997,
        // still within 999.
        box->end(false);
        QTest::keyClicks(box, u"7"_qs);
        QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 997);
    }
    // Stopping at 99 is the proof that the redo ended the run; the next undo then reaches 56.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 99);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Kunkou, 56);
}

void UndoTest::refusedBoxIsAnUnsavedChange_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("save") << SaveAnswer::Save << true;
    QTest::newRow("do not save") << SaveAnswer::Discard << true;
    QTest::newRow("cancel") << SaveAnswer::Cancel << false;
}

// Refused text changes neither the officers nor the history, but the player would still lose what
// the boxes show. It therefore sets the mark and raises the question like a real edit.
void UndoTest::refusedBoxIsAnUnsavedChange()
{
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, closes);

    RosterFixture fixture;
    const RosterData::Roster officers = seisai34(2);
    frmVELMO &window = startActive(fixture, officers);
    const QByteArray archive = fixture.platform().readFile(u"taiki.kvx"_qs);
    QLineEdit *box = txtPrsData(window, 0);
    // Read from the box, since the expected message and the later correction both need the
    // original text.
    const QString year = txtAppData(window, 0)->text();
    // 1999 over 登場年 stores nothing at all, yet the box shows it.
    typeInto(txtAppData(window, 0), u"1999"_qs);
    typeInto(box, u"3774"_qs);
    // The history reports no change while the caption is marked, so the mark must come from the
    // boxes' refused text.
    QVERIFY(!rosterHistory().isModified());
    QCOMPARE(window.windowTitle(), caption + u'*');

    fixture.platform().saveAnswers.enqueue(answer);
    QTest::mouseClick(button(window, "btnExit"), Qt::LeftButton);
    QCOMPARE(fixture.platform().saveQuestions.size(), 1);
    // One question covers both boxes, with a line for each after the usual prompt and 登場年 before
    // 政才.
    QCOMPARE(fixture.platform().saveQuestions[0].prompt,
        question + u"\r\n「登場年」の「1999」は範囲外のため保存していません（保存した値は "_qs
            + year
            + u"）。\r\n「政才」の「3774」は範囲外のため保存していません（保存した値は 34）。"_qs);
    // The question told it all; nothing more on the way out.
    QCOMPARE(fixture.platform().messages.size(), 0);
    QCOMPARE(window.isVisible(), !closes);
    // Saving writes the officers as they were, since neither text was accepted. The other two
    // answers must leave the archive's bytes alone.
    if (answer == SaveAnswer::Save)
        QCOMPARE(clsLS11().DecodeLS11(fixture.platform().readFile(u"taiki.kvx"_qs)).at(0).Data,
            RosterData::block(officers));
    else
        QCOMPARE(fixture.platform().readFile(u"taiki.kvx"_qs), archive);
    // After a cancel the refused text must still be in the box, so that the player can correct it.
    if (!closes) {
        QCOMPARE(box->text(), u"3774"_qs);
        QCOMPARE(window.windowTitle(), caption + u'*');
        // Showing the stored value again is no change left to save.
        typeInto(box, u"34"_qs);
        // The mark goes only when both boxes show their stored values again; correcting one of
        // them would not be enough.
        typeInto(txtAppData(window, 0), year);
        QCOMPARE(window.windowTitle(), caption);
    }
}

void UndoTest::saveAsksBeforeOverwritingAnotherProgram_data()
{
    QTest::addColumn<bool>("sameSize"); // the other program's file as long as ours, written later
    QTest::addColumn<bool>("byExit"); // 保存する of the exit question instead of 保存
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("保存, overwritten") << false << false << true;
    QTest::newRow("保存, kept") << false << false << false;
    QTest::newRow("保存, same size, later, kept") << true << false << false;
    QTest::newRow("the exit question, overwritten") << false << true << true;
    QTest::newRow("the exit question, kept") << false << true << false;
}

// Replaces the archive behind the window's back, then saves by the button or through the exit
// question. The save must ask first, and a refusal must leave both the other program's file and
// the player's edits as they are.
void UndoTest::saveAsksBeforeOverwritingAnotherProgram()
{
    QFETCH(bool, sameSize);
    QFETCH(bool, byExit);
    QFETCH(bool, overwrite);

    RosterFixture fixture;
    TestPlatform &platform = fixture.platform();
    frmVELMO &window = startActive(fixture, RosterData::roster(4));
    QTest::mouseClick(namedControl(window, u"chkGinou_0"_qs), Qt::LeftButton);
    const RosterData::Roster edited = RosterData::heldRoster(0);

    // The table program imports into the same archive meanwhile: a file written anew.
    const QString path = platform.path(u"taiki.kvx"_qs);
    const QDateTime loaded = QFileInfo(path).lastModified();
    // Four officers are as many as the window holds, six are more. The other start number makes
    // the imported officers differ from the window's own.
    const RosterData::Roster imported = RosterData::roster(sameSize ? 4 : 6, 40);
    const QByteArray theirs = clsLS11().EncodeLS11({BlockData {RosterData::block(imported)}});
    platform.writeFile(u"taiki.kvx"_qs, theirs);
    if (sameSize) {
        QCOMPARE(theirs.size(), platform.readFile(u"taiki.kvx"_qs).size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Sets the time to two seconds after the one noted at loading. The test writes so soon
        // after loading that the two times could otherwise be equal, and with equal sizes there
        // would be nothing left to tell the files apart.
        QVERIFY(file.setFileTime(loaded.addSecs(2), QFileDevice::FileModificationTime));
    }
    platform.overwriteAnswers.enqueue(overwrite);
    if (byExit) {
        // Leaving by the exit button raises two questions, first whether to save and then whether
        // to overwrite, so each has its own answer queued.
        platform.saveAnswers.enqueue(SaveAnswer::Save);
        QTest::mouseClick(button(window, "btnExit"), Qt::LeftButton);
    } else {
        QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);
    }

    QCOMPARE(platform.overwriteQuestions.size(), 1);
    QCOMPARE(platform.overwriteQuestions[0].prompt,
        u"taiki.kvx は、読み込んだ後にほかのプログラムによって変更されています。"
        "保存すると、その変更は失われます。保存しますか？"_qs);
    QCOMPARE(platform.overwriteQuestions[0].title, caption);
    // Refusing stops the exit as well: the window stays open with the edit and its mark, and no
    // message follows.
    if (!overwrite) {
        QCOMPARE(platform.readFile(u"taiki.kvx"_qs), theirs);
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), caption + u'*');
        QCOMPARE(RosterData::heldRoster(0), edited);
        return;
    }
    QCOMPARE(clsLS11().DecodeLS11(platform.readFile(u"taiki.kvx"_qs)).at(0).Data,
        RosterData::block(edited));
    QCOMPARE(window.isVisible(), !byExit);
    // The window is gone after an exit, so the second save below can be tried only in the row that
    // used the save button.
    if (byExit)
        return;
    fixture.expectMessages({{u"保存が完了しました。"_qs, vbInformation, u"完了"_qs}});
    // What this save wrote is the file known now: the next save asks nothing.
    QTest::mouseClick(namedControl(window, u"chkGinou_1"_qs), Qt::LeftButton);
    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);
    // Still the one question from the first save, while the second completion message shows that
    // the second save did run.
    QCOMPARE(platform.overwriteQuestions.size(), 1);
    QCOMPARE(platform.messages.size(), 2);
}

void UndoTest::selectAllAndCopyAreShortcuts()
{
    RosterFixture fixture;
    const RosterData::Roster officers = seisai34(2);
    QLineEdit *box = txtPrsData(startActive(fixture, officers), 0);
    box->setFocus();
    // Leaves the cursor behind "34" with nothing selected, so the selection tested next can come
    // only from Ctrl+A.
    box->end(false);
    // Not "3477": the whole text is selected and typed over.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, u"77"_qs);
    QCOMPARE(box->text(), u"77"_qs);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 77);

    // Emptied first, so that text left over from elsewhere cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"77"_qs);
    QCOMPARE(box->text(), u"77"_qs);
}

// The box's context menu has to offer the window's undo and redo, with their keys shown, in place
// of the text's own. Triggering its undo must restore the stored 34 and not just change the text.
void UndoTest::numberBoxMenuUndoesTheWindowsStep()
{
    RosterFixture fixture;
    const RosterData::Roster officers = seisai34(2);
    QLineEdit *box = txtPrsData(startActive(fixture, officers), 0);
    typeInto(box, u"9"_qs);
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 9);

    // Filled in while the menu is open and checked after it has closed. The lambda holds
    // references to these locals, which works because sendEvent does not return before the menu is
    // done.
    bool enabled = false;
    QStringList shortcuts;
    QTimer::singleShot(0, this, [&enabled, &shortcuts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->close();
        QAction *undo = menu->findChild<QAction *>(u"edit-undo"_qs);
        QAction *redo = menu->findChild<QAction *>(u"edit-redo"_qs);
        QVERIFY(undo && redo);
        // One edit has been made and none undone, so undo must be enabled and redo must not.
        enabled = undo->isEnabled() && !redo->isEnabled();
        // Named with their keys as the menu names the others' (Ctrl+C beside copy).
        for (const QAction *action : menu->actions()) {
            // In a menu text the part after the tab is the shortcut, so section 1 yields "Ctrl+Z"
            // from the undo entry.
            if (action->text().contains(u'\t'))
                shortcuts.append(action->text().section(u'\t', 1));
        }
        undo->trigger();
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &event);
    QVERIFY(enabled);
    // The copy entry is looked for in the platform's own spelling of the key. Finding it shows
    // that the box's other entries are still in the menu.
    QVERIFY2(
        shortcuts.contains(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)),
        qPrintable(shortcuts.join(u", "_qs)));
    QVERIFY2(shortcuts.contains(u"Ctrl+Z"_qs), qPrintable(shortcuts.join(u", "_qs)));
    QVERIFY2(shortcuts.contains(u"Ctrl+Y"_qs), qPrintable(shortcuts.join(u", "_qs)));
    QCOMPARE(GVar_Scenario[0].PrsData[0].Seisai, 34);
    QCOMPARE(box->text(), u"34"_qs);
}

// The test class is declared in this .cpp, so the moc code for its Q_OBJECT has to be included
// after it, at the end of the same file.
QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
