/*
 * Drives a live frmVELMO through its menu actions, keystrokes and hand-made drag events, then
 * compares what the window shows and what the program holds with expected values. A test starts
 * its own RosterFixture, usually with four officers, and works on the window that start() returns.
 * The fixture's platform takes queued answers for dialogs and records messages and questions, so
 * an answer has to be queued before the action that asks for it. Program state is read through
 * globals such as rosterHistory() and GVar_Scenario. The helpers in the unnamed namespace find
 * actions, type text and build and deliver drops for the tests.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/RosterHistory.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/Globals.h"
#include "scenario/OfficerFields.h"
#include "scenario/Taiki.h"
#include "window/MenuBar.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QUrl>

#include <memory>

// The menu bar and files dropped on the window: the items, their letters and keys, what each
// does, the steps 元に戻す and やり直し name, and which drops the window takes.
class MenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data twin by name alone and runs it once per row, so renaming
    // one means renaming the other. Columns are matched by their name strings too, between
    // addColumn and QFETCH.
    void itemsLettersAndKeys_data();
    void itemsLettersAndKeys();
    void historyKeysHaveOneBinding();
    void designedControlsStandUnderTheBar();
    void undoAndRedoNameTheStep_data();
    void undoAndRedoNameTheStep();
    void saveAndExitAreTheButtons();
    void keyboardAloneKeepsTypedText();
    void aboutNamesArchiveBackupAndReadMe_data();
    void aboutNamesArchiveBackupAndReadMe();
    void patchItemsOpenTheirDialogs();
    void drops_data();
    void drops();
    void textBoxesLeaveFileDropsToTheWindow();
    void commandLine_data();
    void commandLine();
};

namespace {

// Looks an action up by its object name. An unknown name ends the whole run through qFatal, so
// callers use the pointer without a null check.
QAction *action(const frmVELMO &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no action %s", name);
    return found;
}

QMenu *menu(const frmVELMO &window, const char *name)
{
    return control<QMenu>(window, QLatin1String(name));
}

// Key events and focus checks need the window to be the active one, and that is granted
// asynchronously, hence the wait. A failing QVERIFY here is recorded but returns from this helper
// alone: the calling test runs on.
void activate(QWidget &window)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Replaces the box's content the way a user does. Ctrl+A selects the old text so that the first
// character typed overwrites it; real key clicks also emit textEdited, which setText would not.
void typeInto(QLineEdit *box, const QString &typed)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
}

QString undoText(const frmVELMO &window)
{
    return action(window, "actionUndo")->text();
}

// The files as Explorer hands them over: local paths, or formats alone without any.
std::unique_ptr<QMimeData> dragged(const QStringList &paths, const QStringList &remote = {},
    const QString &format = QString(), const QString &text = QString())
{
    // An empty argument adds no format at all, so the object offers just what the caller asked
    // for. Local and remote URLs share one list, local ones first.
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    for (const QString &url : remote)
        urls.append(QUrl(url));
    if (!urls.isEmpty())
        data->setUrls(urls);
    // Each format gets the same eight bytes, so rows that pass one differ by the format's name
    // alone.
    if (!format.isEmpty())
        data->setData(format, QByteArray(8, '\0'));
    if (!text.isEmpty())
        data->setText(text);
    return data;
}

// Whether the cursor shows over target that a drop is possible, and that as a copy: the files
// stay where they are.
bool dragOver(QWidget *target, const QMimeData &data)
{
    // Move is offered beside copy, so that copy is the receiver's choice and not the one action
    // left. sendEvent is synchronous: the answer can be read from the event as soon as it returns.
    // QApplication offers an entry that a child does not accept to its parents, which is how an
    // event sent to a list or a box can reach the window.
    QDragEnterEvent enter(
        QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction)
        return false;
    // The move event starts afresh, so copy has to be chosen here again and does not carry over
    // from the entry.
    QDragMoveEvent move(
        QPoint(3, 3), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return move.isAccepted() && move.dropAction() == Qt::CopyAction;
}

// The drop, on the widget that took the drag, and what it leads to once the drop is over.
void dropOn(QWidget *target, const QMimeData &data)
{
    // Callers run dragOver first, as in a real drag: QApplication hands the drop to the widget
    // that accepted the entry.
    QDropEvent drop(
        QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Work the drop handler left for the event loop runs now, so the caller can compare messages
    // right after this returns.
    QCoreApplication::processEvents();
}

// Both the content of the exchange files written by the tests and the record that drops() looks
// for afterwards. It is built during static initialisation, before the application object exists,
// so RosterFixture::officer must not need one.
const OfficerDetail imported
    = RosterFixture::officer(77, QStringLiteral("霞野"), QStringLiteral("宗継"));

} // namespace

void MenuTest::itemsLettersAndKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<bool>("enabled");

    // The action's object name doubles as the row's name, so a failure report says which item is
    // wrong.
    const auto row = [](const char *name, const char *menuName, const QString &text,
                         const QList<QKeySequence> &keys, bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(menuName) << text
                            << keys << enabled;
    };
    // The letter after & opens the item from the keyboard, so it has to be unique within its menu:
    // S, P, R, E and X in menuFile, U and R in menuEdit. R may stand in both menus, as they are
    // not open together.
    row("actionSave", "menuFile", u"保存(&S)"_qs, {QKeySequence(u"Ctrl+S"_qs)}, true);
    row("actionApplyPatches", "menuFile", u"パッチを当てる(&P)…"_qs, {}, true);
    row("actionRevertPatches", "menuFile", u"パッチを外す(&R)…"_qs, {}, true);
    row("actionExportPatch", "menuFile", u"変更をパッチに書き出す(&E)…"_qs, {}, true);
    row("actionExit", "menuFile", u"終了(&X)"_qs, {}, true);
    // Nothing to undo or redo on a roster just loaded.
    row("actionUndo", "menuEdit", u"元に戻す(&U)"_qs, {QKeySequence(u"Ctrl+Z"_qs)}, false);
    // The lists are compared in order. Ctrl+Y comes first because QAction treats the first
    // shortcut as the primary one.
    row("actionRedo", "menuEdit", u"やり直し(&R)"_qs,
        {QKeySequence(u"Ctrl+Y"_qs), QKeySequence(u"Ctrl+Shift+Z"_qs)}, false);
    row("actionAbout", "menuHelp", u"バージョン情報(&A)"_qs, {}, true);
}

void MenuTest::itemsLettersAndKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, menuName);
    QFETCH(QString, text);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(bool, enabled);

    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    QMenuBar *bar = control<QMenuBar>(window, u"menuBar"_qs);
    QStringList titles;
    // The titles are compared as a whole list, so an added, missing or reordered menu fails every
    // row.
    for (const QAction *item : bar->actions())
        titles.append(item->text());
    QCOMPARE(titles, (QStringList {u"ファイル(&F)"_qs, u"編集(&E)"_qs, u"ヘルプ(&H)"_qs}));

    QAction *item = action(window, name.toLatin1().constData());
    // Membership alone is checked here; the item's position in the menu is left open.
    QVERIFY(menu(window, menuName.toLatin1().constData())->actions().contains(item));
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcuts(), keys);
    QCOMPARE(item->isEnabled(), enabled);
}

void MenuTest::historyKeysHaveOneBinding()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    // Two bindings of one key are ambiguous to Qt, and neither fires.
    QVERIFY(window.findChildren<QShortcut *>().isEmpty());
    for (const QKeySequence &keys : {QKeySequence(u"Ctrl+Z"_qs), QKeySequence(u"Ctrl+Y"_qs),
             QKeySequence(u"Ctrl+Shift+Z"_qs), QKeySequence(u"Ctrl+S"_qs)}) {
        // The count must be exactly one: zero means the key was lost, two or more that it is
        // ambiguous. findChildren searches recursively, so actions deep in the window's object
        // tree count as well.
        int bound = 0;
        for (const QAction *item : window.findChildren<QAction *>())
            bound += item->shortcuts().contains(keys) ? 1 : 0;
        QVERIFY2(bound == 1, qPrintable(keys.toString()));
    }
}

void MenuTest::designedControlsStandUnderTheBar()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    // The bar's height depends on style and font, so it is measured and not written as a number.
    // With a bar of 22, the window would be 590 high, txtSearch at (10, 32) and btnExit at (536,
    // 558).
    const int barHeight = control<QMenuBar>(window, u"menuBar"_qs)->height();
    const QRect underBar(0, barHeight, 628, 568);
    // Only the top edge moves down, so this checks the window's full size: 628 wide and the bar's
    // height plus 568 high.
    QCOMPARE(window.rect().adjusted(0, barHeight, 0, 0), underBar);
    // Every control within the area under the bar, at its designed place moved down by the bar.
    QCOMPARE(txtSearch(window)->mapTo(&window, QPoint(0, 0)), QPoint(10, 10 + barHeight));
    QCOMPARE(button(window, "btnExit")->mapTo(&window, QPoint(0, 0)), QPoint(536, 536 + barHeight));
    for (const char *frame : {"frmAppData", "frmPrsData"}) {
        for (QWidget *child :
            control<QGroupBox>(window, QLatin1String(frame))->findChildren<QWidget *>()) {
            // A child's own position is relative to its parent, here a frame or something inside
            // one, so it is mapped to the window before the comparison. The whole rectangle must
            // fit, not just its corner.
            const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
            QVERIFY2(underBar.contains(inWindow), qPrintable(child->objectName()));
        }
    }
}

void MenuTest::undoAndRedoNameTheStep_data()
{
    // Each row carries the change itself as a function, run by the test after the window is up and
    // active, together with the name the history should give that step.
    QTest::addColumn<std::function<void(RosterFixture &)>>("change");
    QTest::addColumn<QString>("name");

    using Change = std::function<void(RosterFixture &)>;
    // The lambda is wrapped in Change because a row's value must have exactly the column's type.
    // Two key clicks are expected to end as one step, named after the officer and the field's
    // caption.
    QTest::newRow("a field") << Change([](RosterFixture &fixture) {
        typeInto(txtPrsData(fixture.window(), 0), u"77"_qs);
    }) << u"武将１の政才"_qs;
    // Since 居城 would not tell the frames apart, the name also carries 登場データ, which the row above
    // does without.
    QTest::newRow("a caption both frames have") << Change([](RosterFixture &fixture) {
        typeInto(txtAppData(fixture.window(), 1), u"12"_qs);
    }) << u"武将１の登場データ・居城"_qs;
    // The double click asks twice and takes the answers in queue order, so 湯見 and 新馬 give 湯見新馬.
    // Both must be queued before the call.
    QTest::newRow("a rename") << Change([](RosterFixture &fixture) {
        fixture.platform().inputAnswers.enqueue(u"湯見"_qs);
        fixture.platform().inputAnswers.enqueue(u"新馬"_qs);
        fixture.window().roster().lstName_DblClick();
    }) << u"武将１を湯見新馬に改名"_qs;
    // The name shown as it is, not as the mark of the item's letter.
    QTest::newRow("a name with &") << Change([](RosterFixture &fixture) {
        fixture.platform().inputAnswers.enqueue(u"A&B"_qs);
        fixture.platform().inputAnswers.enqueue(u"C"_qs);
        fixture.window().roster().lstName_DblClick();
    }) << u"武将１をA&&BCに改名"_qs;
    // The button moves by ten, but a roster of four leaves officer 1 just three places to go. The
    // step names the distance really moved, 3, not the 10 asked for.
    QTest::newRow("a move") << Change([](RosterFixture &fixture) {
        button(fixture.window(), "btnMoveDown10")->click();
    }) << u"武将１を3人下へ"_qs;
    QTest::newRow("a register") << Change([](RosterFixture &fixture) {
        button(fixture.window(), "btnRegist")->click();
    }) << u"新規武将の登録"_qs;
    QTest::newRow("a delete") << Change([](RosterFixture &fixture) {
        button(fixture.window(), "btnDelete")->click();
    }) << u"武将１の削除"_qs;
    // The file is written first, then read over officer 1, the record the step's name mentions.
    QTest::newRow("an exchange file") << Change([](RosterFixture &fixture) {
        fixture.platform().writeFile(u"one.kvz"_qs, RosterFixture::block({imported}));
        fixture.window().roster().importExchangeFile(fixture.platform().path(u"one.kvz"_qs));
    }) << u"武将１への取込"_qs;
}

// Follows one step through change, undo and redo. Its name should stand on exactly one of the two
// items at a time, and the item without a name should be disabled.
void MenuTest::undoAndRedoNameTheStep()
{
    QFETCH(std::function<void(RosterFixture &)>, change);
    QFETCH(QString, name);

    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    // Some of the changes type into boxes, which needs an active window.
    activate(window);
    change(fixture);
    QCOMPARE(undoText(window), u"元に戻す(&U)「"_qs + name + u'」');
    QVERIFY(action(window, "actionUndo")->isEnabled());
    // A fresh change leaves nothing to redo, so the item keeps its bare text.
    QCOMPARE(action(window, "actionRedo")->text(), u"やり直し(&R)"_qs);
    QVERIFY(!action(window, "actionRedo")->isEnabled());

    // One undo must empty the history. Had the change been stored as two steps, for instance one
    // per digit of 77, the undo item would still be enabled and named here.
    action(window, "actionUndo")->trigger();
    QCOMPARE(undoText(window), u"元に戻す(&U)"_qs);
    QVERIFY(!action(window, "actionUndo")->isEnabled());
    QCOMPARE(action(window, "actionRedo")->text(), u"やり直し(&R)「"_qs + name + u'」');
    QVERIFY(action(window, "actionRedo")->isEnabled());

    action(window, "actionRedo")->trigger();
    QCOMPARE(undoText(window), u"元に戻す(&U)「"_qs + name + u'」');
    QVERIFY(!action(window, "actionRedo")->isEnabled());
}

void MenuTest::saveAndExitAreTheButtons()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    activate(window);
    // Registering gives the save something to store: four officers become five.
    button(window, "btnRegist")->click();

    // Ctrl+S is 保存: the archive written, the caption's mark gone, the button's message.
    QTest::keyClick(lstName(window), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(GVar_Scenario.at(0).NameData.size(), 5);
    // The archive is read back from disk and compared with the roster in memory, so a save that
    // merely cleared the caption's mark would fail.
    QCOMPARE(
        fixture.saveAndReadBack().at(0).Data, RosterFixture::block(RosterFixture::heldRoster(0)));
    QCOMPARE(window.windowTitle(), u"KORIVAN 武将登場順エディタ"_qs);
    fixture.expectMessages({{u"保存が完了しました。"_qs, vbInformation, u"完了"_qs}});

    // 終了 asks first about a change not saved, and キャンセル keeps the window.
    button(window, "btnRegist")->click();
    // The save above left nothing pending, so the second registration is what makes 終了 ask. The
    // answer has to wait in the queue before the action triggers.
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Cancel);
    action(window, "actionExit")->trigger();
    QCOMPARE(fixture.platform().saveQuestions.size(), 1);
    QVERIFY(window.isVisible());
    // After キャンセル the change is still unsaved, so the next 終了 asks again. The questions
    // accumulate, hence 2 below.
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Discard);
    action(window, "actionExit")->trigger();
    QCOMPARE(fixture.platform().saveQuestions.size(), 2);
    QVERIFY(!window.isVisible());
}

// Opening a menu moves the keyboard away from the box being edited. This checks that the typing
// survives that trip, and that a menu reached by letter still acts on what was typed.
void MenuTest::keyboardAloneKeepsTypedText()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    activate(window);
    QLineEdit *box = txtPrsData(window, 0);
    // A value beyond the box's limits stays typed, unstored, while a menu opens and closes.
    typeInto(box, u"3774"_qs);
    QTest::keyClick(box, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::activePopupWidget(), menu(window, "menuFile"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // The first Escape closes the menu but can leave the bar itself in keyboard mode; the second
    // one leaves the bar too, so that focus returns to the box.
    QTest::keyClick(control<QMenuBar>(window, u"menuBar"_qs), Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(box->text(), u"3774"_qs);
    QCOMPARE(QApplication::focusWidget(), box);

    // 編集 by its letter, then its first item by Enter: the typing taken back.
    const qsizetype steps = rosterHistory().stepCount();
    typeInto(box, u"77"_qs);
    // Counted against the earlier value: typing two digits adds one step, not two.
    QCOMPARE(rosterHistory().stepCount(), steps + 1);
    QTest::keyClick(box, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QApplication::activePopupWidget(), menu(window, "menuEdit"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    QVERIFY(rosterHistory().canRedo());
    QVERIFY(box->text() != u"77"_qs);
    // The expected text is worked out from officer 1's record as now held, through the same field
    // conversion. Box and record must therefore agree after the undo, whatever number the fixture
    // chose.
    QCOMPARE(box->text(),
        fieldText(prsNumberFields[0],
            fieldValue(prsNumberFields[0], recordsOf(RosterFixture::heldRoster(0).first()))));
}

void MenuTest::aboutNamesArchiveBackupAndReadMe_data()
{
    QTest::addColumn<bool>("backup");
    QTest::newRow("before the first save") << false;
    QTest::newRow("with a backup") << true;
}

void MenuTest::aboutNamesArchiveBackupAndReadMe()
{
    QFETCH(bool, backup);

    RosterFixture fixture;
    fixture.start({RosterFixture::roster(4)});
    // A fixed time down to the minute, which is the precision the backup line shows: 09:26 with no
    // seconds.
    const QDateTime made(QDate(2026, 3, 14), QTime(9, 26));
    if (backup) {
        QFile file(ArchiveBackup::pathFor(archivePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        // Data still in QFile's buffer would be written on closing and set the modification time
        // anew, so it is flushed before the time is set. setFileTime needs the file open, which is
        // why both happen inside this block; the file closes at its end, before the action runs.
        file.flush();
        QVERIFY(file.setFileTime(made, QFileDevice::FileModificationTime));
    }
    action(fixture.window(), "actionAbout")->trigger();
    QCOMPARE(fixture.platform().messages.size(), 1);
    const TestPlatform::Message &shown = fixture.platform().messages.first();
    QCOMPARE(shown.title, u"バージョン情報"_qs);
    QCOMPARE(shown.style, int(vbInformation));
    // split returns at least one element, so last() below has something to return, and value(0)
    // and value(1) give an empty string if a line is missing. A short text thus fails a check and
    // does not crash the test.
    const QStringList lines = shown.prompt.split(u"\r\n"_qs);
    QCOMPARE(lines.value(0),
        u"KORIVAN 武将登場順エディタ バージョン "_qs + QStringLiteral(KORIVAN_VERSION));
    QVERIFY(lines.value(1).startsWith(u"MIT License"_qs));
    QVERIFY(lines.contains(u"アーカイブ: "_qs + QDir::toNativeSeparators(archivePath())));
    const QString backupLine = backup
        ? u"バックアップ: "_qs + QDir::toNativeSeparators(ArchiveBackup::pathFor(archivePath()))
            + u"（2026/03/14 09:26 に作成）"_qs
        : u"バックアップ: まだありません（最初の保存のときに taiki.kvx.bak を作ります）"_qs;
    QVERIFY2(lines.contains(backupLine), qPrintable(shown.prompt));
    // Just the folder at the start and the ending .txt are fixed; the file's own name may change
    // without breaking this.
    QVERIFY(lines.last().startsWith(
        u"お読みください: "_qs + QDir::toNativeSeparators(fixture.platform().path(QString()))));
    QVERIFY(lines.last().endsWith(u".txt"_qs));
}

void MenuTest::patchItemsOpenTheirDialogs()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    TestPlatform &platform = fixture.platform();

    // Cancelled: nothing more.
    action(window, "actionApplyPatches")->trigger();
    // The filter list holds one entry, so exactly one file dialog was opened. With no answer
    // queued, the platform treats it as cancelled.
    QCOMPARE(platform.fileDialogFilters, QList<QString> {u"パッチ (*.csv)"_qs});
    QVERIFY(platform.messages.isEmpty());

    // The answer carries a single path and a list; the list is filled in separately so that two
    // patches are chosen at once.
    FileDialogAnswer two {FileDialogAnswer::Chosen, platform.path(u"a.csv"_qs), {}};
    two.paths = {platform.path(u"a.csv"_qs), platform.path(u"b.csv"_qs)};
    // Files that are not there: the first is refused before any preview.
    const QList<std::pair<const char *, QString>> items {
        {"actionApplyPatches", u"パッチを当てる"_qs}, {"actionRevertPatches", u"パッチを外す"_qs}};
    for (const auto &[item, title] : items) {
        // Messages accumulate, so they are cleared for each item; otherwise the second round would
        // count two.
        platform.messages.clear();
        platform.fileDialogAnswers.enqueue(two);
        action(window, item)->trigger();
        // Two files are missing, yet one message is expected and it names a.csv: the work stops at
        // the first.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.first().title, title);
        QVERIFY(platform.messages.first().prompt.startsWith(u"a.csv "_qs));
    }

    // The export proposes a name in the program's folder.
    platform.fileDialogFolders.clear();
    action(window, "actionExportPatch")->trigger();
    QCOMPARE(platform.fileDialogFolders.size(), 1);
    // The proposed path may come with native separators, so it is turned back to forward slashes
    // before the comparison.
    QCOMPARE(QDir::fromNativeSeparators(platform.fileDialogFolders.first()),
        platform.path(u"改造.csv"_qs));
    // Cancelled dialogs, refused patches and the export must all leave the history as it was.
    QCOMPARE(rosterHistory().stepCount(), 0);
}

void MenuTest::drops_data()
{
    QTest::addColumn<QStringList>("files"); // written into the program folder, "/" for a folder
    QTest::addColumn<QStringList>("remote");
    QTest::addColumn<QString>("format");
    // True means that the window takes the drop, not that it can use it: unsuitable files are
    // accepted and then explained by a message. An untaken drop has an empty title and expects no
    // message.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("title");
    // The message, or how the patches' refusal begins: none of these files is a patch.
    QTest::addColumn<QString>("prompt");

    const QString refusedTitle = u"ファイルのドロップ"_qs;
    const QString others
        = u"このウィンドウにドロップできるのは、パッチ (.csv) と 1 人分の武将ファイル (.kvz) だけです。"_qs;
    const QString zip = u"ZIP から取り出してからドロップしてください。"_qs;
    QTest::newRow("a patch") << QStringList {u"mod.csv"_qs} << QStringList() << QString() << true
                             << u"パッチを当てる"_qs << u"mod.csv "_qs;
    // The suffix is matched regardless of case, so B.CSV counts as a patch. The message starts
    // with a.csv, the first in the order dropped.
    QTest::newRow("two patches, one in capitals")
        << QStringList {u"a.csv"_qs, u"B.CSV"_qs} << QStringList() << QString() << true
        << u"パッチを当てる"_qs << u"a.csv "_qs;
    QTest::newRow("an exchange file") << QStringList {u"one.kvz"_qs} << QStringList() << QString()
                                      << true << u"完了"_qs << u"データを読込みました。"_qs;
    QTest::newRow("two exchange files")
        << QStringList {u"one.kvz"_qs, u"two.kvz"_qs} << QStringList() << QString() << true
        << refusedTitle << u"武将ファイル (.kvz) は一度に 1 つだけドロップしてください。"_qs;
    QTest::newRow("another file") << QStringList {u"notes.txt"_qs} << QStringList() << QString()
                                  << true << refusedTitle << others;
    // A mixture is refused as a whole: neither the patch nor the exchange file is used.
    QTest::newRow("a patch and an exchange file")
        << QStringList {u"mod.csv"_qs, u"one.kvz"_qs} << QStringList() << QString() << true
        << refusedTitle << others;
    // The trailing slash makes drops() create a folder. Its name ends in .csv, so a check of the
    // suffix alone would take it for a patch.
    QTest::newRow("a folder named as a patch") << QStringList {u"mods.csv/"_qs} << QStringList()
                                               << QString() << true << refusedTitle << others;
    // No path comes with this drop, just the name of a format, and that has to be enough for the
    // advice about ZIP files.
    QTest::newRow("a file inside a ZIP")
        << QStringList() << QStringList()
        << u"application/x-qt-windows-mime;value=\"FileGroupDescriptorW\""_qs << true
        << refusedTitle << zip;
    QTest::newRow("a file without a path")
        << QStringList() << QStringList {u"https://example.org/mod.csv"_qs} << QString() << true
        << refusedTitle << zip;
    QTest::newRow("text") << QStringList() << QStringList() << u"text/plain"_qs << false
                          << QString() << QString();
}

void MenuTest::drops()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, remote);
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    QFETCH(QString, title);
    QFETCH(QString, prompt);

    RosterFixture fixture;
    const RosterFixture::Roster roster = RosterFixture::roster(4);
    frmVELMO &window = fixture.start({roster});
    QStringList paths;
    // The slash is a mark for this loop and is cut off in the path too: "mods.csv/" becomes a
    // folder "mods.csv" and is dropped under that name. Files of any suffix get the same exchange
    // block, so a .csv holds no patch.
    for (const QString &file : files) {
        if (file.endsWith(u'/'))
            QVERIFY(QDir(fixture.platform().path(QString())).mkdir(file.chopped(1)));
        else
            fixture.platform().writeFile(file, RosterFixture::block({imported}));
        paths.append(fixture.platform().path(file.endsWith(u'/') ? file.chopped(1) : file));
    }
    // The drag events keep a bare pointer to this object, so it has to live until the last of them
    // is handled.
    const std::unique_ptr<QMimeData> data = dragged(paths, remote, format);

    // The drag passes over the list, a child of the window, while the drop below goes to the
    // window itself.
    QCOMPARE(dragOver(lstName(window), *data), accepted);
    if (accepted)
        dropOn(&window, *data);
    // The success message marks the one row that changes the roster. The checks below run both
    // ways: officer 1 equals the imported record and one step exists in that row, and neither
    // holds in the others.
    const bool readOver = prompt == u"データを読込みました。"_qs;
    QCOMPARE(RosterFixture::heldRoster(0).first() == imported, readOver);
    QCOMPARE(rosterHistory().stepCount(), readOver ? 1 : 0);
    if (readOver)
        QCOMPARE(lstName(window)->item(0)->text(), u"001 - 霞野宗継"_qs);
    if (title.isEmpty()) {
        QVERIFY(fixture.platform().messages.isEmpty());
        return;
    }
    QCOMPARE(fixture.platform().messages.size(), 1);
    const TestPlatform::Message &shown = fixture.platform().messages.first();
    QCOMPARE(shown.title, title);
    // A patch's refusal is compared by its beginning, the file's name, since the reason that
    // follows is left open. Other messages must match in full.
    if (title == u"パッチを当てる"_qs)
        QVERIFY2(shown.prompt.startsWith(prompt), qPrintable(shown.prompt));
    else
        QCOMPARE(shown.prompt, prompt);
}

void MenuTest::textBoxesLeaveFileDropsToTheWindow()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(4)});
    // The content is no valid patch, so the drop ends in a message under the patch title and the
    // roster stays unchanged.
    fixture.platform().writeFile(u"mod.csv"_qs, "x");
    // A file manager offers the path as text too, which a text box would insert.
    const QString path = fixture.platform().path(u"mod.csv"_qs);
    const std::unique_ptr<QMimeData> data = dragged({path}, {}, QString(), path);
    for (QLineEdit *box : {txtSearch(window), txtPrsData(window, 0), txtAppData(window, 2)}) {
        const QString before = box->text();
        // Cleared for each box, so that the count of one below belongs to this drop.
        fixture.platform().messages.clear();
        // The cursor shows the window's drop over the box, and the window takes it.
        QVERIFY2(dragOver(box, *data), qPrintable(box->objectName()));
        dropOn(box, *data);
        QCOMPARE(box->text(), before);
        QCOMPARE(fixture.platform().messages.size(), 1);
        QCOMPARE(fixture.platform().messages.first().title, u"パッチを当てる"_qs);
    }
    QCOMPARE(rosterHistory().stepCount(), 0);
}

void MenuTest::commandLine_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("title");
    QTest::newRow("a patch") << QStringList {u"mod.csv"_qs} << u"パッチを当てる"_qs;
    // Unlike a drop, the command line does not read an exchange file in: the expected message
    // bears the program's title instead of 完了, and commandLine() expects no step.
    QTest::newRow("an exchange file")
        << QStringList {u"one.kvz"_qs} << u"KORIVAN 武将登場順エディタ"_qs;
    QTest::newRow("a patch that is not there")
        << QStringList {u"gone.csv"_qs} << u"KORIVAN 武将登場順エディタ"_qs;
}

void MenuTest::commandLine()
{
    QFETCH(QStringList, files);
    QFETCH(QString, title);

    RosterFixture fixture;
    QStringList paths;
    for (const QString &file : files) {
        // The missing patch is not written, but its path is still passed on, so the program meets
        // a name with nothing behind it.
        if (file != u"gone.csv"_qs)
            fixture.platform().writeFile(file, RosterFixture::block({imported}));
        paths.append(fixture.platform().path(file));
    }
    frmVELMO &window = fixture.start({RosterFixture::roster(4)}, paths);
    // Not before the window is up with the archive loaded.
    QVERIFY(fixture.platform().messages.isEmpty());
    QVERIFY(window.isVisible());
    // The files named at the start are handled from the event loop, so their message appears after
    // this call and not during start().
    QCoreApplication::processEvents();
    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages.first().title, title);
    QCOMPARE(rosterHistory().stepCount(), 0);
}

// QTEST_MAIN supplies main() and the application object the widgets need. The moc output is
// included here because a Q_OBJECT class declared in a .cpp file needs its generated code in the
// same translation unit, after the class.
QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
