/*
 * Applies and reverts patch files through the real window and checks the preview dialog, the
 * roster, the undo history and the messages. The patches are made on the spot: writePatchFile()
 * diffs two rosters and stores the result in the test folder. The preview opens inside
 * applyPatches() or revertPatches(), where a test cannot act on it from outside, so a
 * PreviewDriver made beforehand catches the dialog as it shows and runs the test's action on it.
 * Dialogs outside the preview take their answers from the fixture's platform, queued before the
 * call. What is left afterwards is read from RosterData::heldRoster() and rosterHistory().
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "roster/RosterHistory.h"
#include "scenario/Globals.h"
#include "scenario/OfficerFields.h"
#include "window/OfficerListWidget.h"
#include "window/PatchPreview.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <variant>

// Patches applied and taken back in the window: what the preview shows of each officer and cell,
// the boxes and how a tick runs the patches again, the one step an application is, and what
// キャンセル and the rejects question leave.
class PatchPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void preview_data();
    void preview();
    void tickingRunsThePatchesAgain();
    void applyingIsOneStep_data();
    void applyingIsOneStep();
    void marksFollowThePatch();
    void cancelChangesNothing();
    void rejectsAreOfferedFirst_data();
    void rejectsAreOfferedFirst();
    void aFileThatIsNoPatchIsRefused_data();
    void aFileThatIsNoPatchIsRefused();
    void revertTakesThePatchBack();
    void patchOnTheCommandLine();
    void keyboardTicksTheBox();
};

namespace {

using Roster = RosterData::Roster;
using Preview = std::function<void(PatchPreviewDialog &)>;

// Two different fields, so that firstChange() differs from base() in two columns as well as in two
// officers.
const OfficerField &seisai = prsNumberFields[0];
const OfficerField &sensai = prsNumberFields[1];
const QString caption = QStringLiteral("KORIVAN 武将登場順エディタ");

// Works on its own copy of the roster, so calls can be nested to change several cells while the
// roster passed in stays as it was.
Roster withField(Roster officers, qsizetype officer, const OfficerField &field, qint32 value)
{
    setFieldValue(field, recordsOf(officers[officer]), value);
    return officers;
}

// Splits each officer over three lists that run in parallel: entry i of AppData, PrsData and
// NameData belongs to the same officer, so they have to be filled in step.
QList<ScenarioData> scenariosOf(const QList<Roster> &rosters)
{
    QList<ScenarioData> scenarios;
    for (const Roster &officers : rosters) {
        ScenarioData scenario;
        for (const OfficerDetail &officer : officers) {
            scenario.AppData.append(officer.AppData);
            scenario.PrsData.append(officer.PrsData);
            scenario.NameData.append(officer.NameData);
        }
        scenarios.append(scenario);
    }
    return scenarios;
}

// The patch file from before to after, written into the program folder.
QString writePatchFile(TestPlatform &platform, const QString &name, const QList<Roster> &before,
    const QList<Roster> &after)
{
    const auto patch = diffPatch(scenariosOf(before), scenariosOf(after));
    // QVERIFY returns without a value on failure and so cannot stand in a function that returns a
    // string; ending the run is the way out here.
    if (!std::holds_alternative<Patch>(patch))
        qFatal("no patch between the rosters");
    platform.writeFile(name, writePatch(std::get<Patch>(patch)));
    return platform.path(name);
}

// Runs each action on the preview as it opens, one per opening; an opening without an action
// left is cancelled. Counts the openings.
class PreviewDriver : public QObject
{
public:
    explicit PreviewDriver(const QList<Preview> &actions)
    {
        for (const Preview &action : actions)
            m_actions.enqueue(action);
        // Installed on the application, the filter sees the events of the dialog although the
        // dialog does not exist yet. The driver therefore has to be made before the call that
        // opens the preview.
        qApp->installEventFilter(this);
    }
    ~PreviewDriver() override { qApp->removeEventFilter(this); }

    // Lets a test tell a preview that never opened from one that opened again after the rejects
    // question.
    int openings = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<PatchPreviewDialog *>(watched);
        // The filter meets events of many kinds of objects; the cast gives null for those that are
        // no preview.
        if (dialog && event->type() == QEvent::Show) {
            ++openings;
            const Preview action = m_actions.isEmpty() ? Preview() : m_actions.dequeue();
            // Put off until the event loop runs again, so the action finds the dialog fully shown
            // and not in the middle of its show event. With the dialog as context, the call is
            // dropped if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog, action] {
                if (action)
                    action(*dialog);
                // An action that only looks, or whose check failed and returned early, leaves the
                // dialog open. Closing it here lets the call that opened it return instead of
                // waiting for a player.
                if (dialog->isVisible())
                    dialog->reject();
            });
        }
        // The event is passed on and not swallowed, so the dialog behaves as it would without the
        // driver.
        return QObject::eventFilter(watched, event);
    }

private:
    QQueue<Preview> m_actions;
};

QPushButton *applyButton(PatchPreviewDialog &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("patchApply"));
}

// On a disabled button the check returns before the click; the driver then rejects the dialog and
// the failure is reported.
const Preview pressApply = [](PatchPreviewDialog &dialog) {
    QVERIFY(applyButton(dialog)->isEnabled());
    QTest::mouseClick(applyButton(dialog), Qt::LeftButton);
};

// The officer lines' statuses and boxes (-1: none, else a Qt::CheckState), in order.
QStringList statuses(const PatchPreviewModel &model)
{
    QStringList all;
    // Without a parent, rowCount() counts the officer lines; the cells are rows below those and
    // are not visited.
    for (int row = 0; row < model.rowCount(); ++row)
        all.append(model.index(row, PatchPreviewModel::StatusColumn).data().toString());
    return all;
}

// The -2 for a line whose box and flag disagree equals none of the values the tests expect, so
// such a line fails the comparison.
QList<int> boxes(const PatchPreviewModel &model)
{
    QList<int> all;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant state = model.index(row, 0).data(Qt::CheckStateRole);
        const bool checkable = model.index(row, 0).flags().testFlag(Qt::ItemIsUserCheckable);
        // A box drawn that cannot be ticked, or the other way round, is neither.
        all.append(state.isValid() != checkable ? -2 : state.isValid() ? state.toInt() : -1);
    }
    return all;
}

// The cell line of officer line `row` whose 項目 is the field's caption.
QModelIndex cellOf(const PatchPreviewModel &model, int row, const OfficerField &field)
{
    // The cells hang below column 0 of the officer's line, so the parent index has to be taken in
    // that column.
    const QModelIndex officer = model.index(row, 0);
    // The spreadsheet's caption of the field, as the patch's 項目 names it.
    const QString item = qualifiedFieldCaption(field);
    for (int cell = 0; cell < model.rowCount(officer); ++cell) {
        const QModelIndex at = model.index(cell, PatchPreviewModel::ItemColumn, officer);
        if (at.data().toString() == item)
            return at;
    }
    // An invalid index gives cellText() an empty text, so a missing cell shows up as a failed
    // comparison and not as a crash.
    return {};
}

QString cellText(const PatchPreviewModel &model, int row, const OfficerField &field, int column)
{
    return cellOf(model, row, field).siblingAtColumn(column).data().toString();
}

// Sets the same role that a click on the box sets, so the model runs the patches again as it does
// for the player. A line that refuses the tick fails the test.
void tick(PatchPreviewModel &model, int row, bool ticked)
{
    QVERIFY(model.setData(
        model.index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

const QString applyWord = statusWord(PatchStatus::Apply);
const QString appliedWord = statusWord(PatchStatus::Applied);
const QString conflictWord = statusWord(PatchStatus::Conflict);
const QString notFoundWord = statusWord(PatchStatus::NotFound);
// Plain integers to match the lists of boxes(): no box is -1, and the two states are Qt's own
// values, 2 for ticked and 0 for unticked.
constexpr int none = -1;
constexpr int ticked = Qt::Checked;
constexpr int unticked = Qt::Unchecked;

// count officers as the roster tests make them, every field brought within its limits as the
// window would leave it (a patch holds only values the window can take), the hidden bits kept.
Roster takenRoster(int count, int firstSeed = 1)
{
    Roster officers = RosterData::roster(count, firstSeed);
    for (qsizetype i = 0; i < officers.size(); ++i) {
        // Counts on through the groups and starts again with the next officer, so neighbouring
        // fields get different values.
        int k = 0;
        for (const OfficerFieldGroup &group : officerFieldGroups) {
            for (const OfficerField &field : group.fields) {
                const qint32 span = field.upper - field.lower + 1;
                // The remainder keeps the value within the limits. With seed 77, officer 0, field
                // 0 and limits of 0 to 100, the span is 101 and 539 % 101 gives 34.
                setFieldValue(field, recordsOf(officers[i]),
                    field.lower + qint32((firstSeed + i) * 7 + k++) % span);
            }
        }
    }
    return officers;
}

// The roster the tests start from and the two changes their patches make of it.
Roster base()
{
    return takenRoster(6);
}

// Officer 1 gets 70 in one field and officer 3 gets 80 in another: the two officers and two cells
// that the summaries and step names below count.
Roster firstChange()
{
    return withField(withField(base(), 1, seisai, 70), 3, sensai, 80);
}

} // namespace

void PatchPreviewTest::preview_data()
{
    // The roster the window holds, and the patches from base() to each roster given.
    QTest::addColumn<Roster>("held");
    QTest::addColumn<QList<Roster>>("patches");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QString>("summary"); // how it ends
    QTest::addColumn<bool>("applies");

    QTest::newRow("a clean patch")
        << base() << QList<Roster> {firstChange()} << QStringList {applyWord, applyWord}
        << QList<int> {ticked, ticked} << u"当てるのは 2 人、2 か所。"_qs << true;
    // The window already holds the patch's result, so there is nothing to tick and the apply
    // button stays disabled.
    QTest::newRow("one applied twice")
        << firstChange() << QList<Roster> {firstChange()} << QStringList {appliedWord, appliedWord}
        << QList<int> {none, none} << u"変更はありません。"_qs << false;
    // The second file is judged by what the first has done to the roster, not by the roster the
    // window holds, so its lines count as applied already.
    QTest::newRow("the same patch twice in one run")
        << base() << QList<Roster> {firstChange(), firstChange()}
        << QStringList {applyWord, applyWord, appliedWord, appliedWord}
        << QList<int> {ticked, ticked, none, none} << u"当てるのは 2 人、2 か所。"_qs << true;
    // The second file wants to turn the base value of officer 1 into 71 but finds the 70 of the
    // first. Its box is there but unticked, and the summary counts it as the one left alone.
    QTest::newRow("two that conflict")
        << base() << QList<Roster> {firstChange(), withField(base(), 1, seisai, 71)}
        << QStringList {applyWord, applyWord, conflictWord} << QList<int> {ticked, ticked, unticked}
        << u"当てるのは 2 人、2 か所（1 人はそのまま）。"_qs << true;
    // The move gives the order 0, 2, 3, 4, 1, 5, so officer 1 stands at 4 and officer 3 at 2. Both
    // are still found, which a match by position would not do.
    QTest::newRow("one whose officer moved") <<
        [] {
            Roster held = base();
            held.move(1, 4);
            return held;
        }() << QList<Roster> {firstChange()} << QStringList {applyWord, applyWord}
                                             << QList<int> {ticked, ticked}
                                             << u"当てるのは 2 人、2 か所。"_qs << true;
    // Officer 1 has no counterpart left and gets no box, while officer 3, now at 2, is still
    // found.
    QTest::newRow("one whose officer is gone")
        <<
        [] {
            Roster held = base();
            held.removeAt(1);
            return held;
        }()
        << QList<Roster> {firstChange()} << QStringList {notFoundWord, applyWord}
        << QList<int> {none, ticked} << u"当てるのは 1 人、1 か所（1 人はそのまま）。"_qs << true;
}

void PatchPreviewTest::preview()
{
    QFETCH(Roster, held);
    QFETCH(QList<Roster>, patches);
    QFETCH(QStringList, statuses);
    QFETCH(QList<int>, boxes);
    QFETCH(QString, summary);
    QFETCH(bool, applies);

    RosterFixture fixture;
    frmVELMO &window = fixture.start({held});
    QStringList files;
    // The patches start from base() and not from the roster held; the difference between the two
    // is what most rows are about.
    for (qsizetype i = 0; i < patches.size(); ++i)
        files.append(writePatchFile(
            fixture.platform(), QStringLiteral("mod%1.csv").arg(i + 1), {base()}, {patches.at(i)}));

    // The checks sit in an action that runs only if the preview opens. Without this flag the test
    // would pass when no preview came.
    bool seen = false;
    PreviewDriver driver({[&](PatchPreviewDialog &dialog) {
        seen = true;
        const PatchPreviewModel &model = dialog.model();
        // The fetched columns hide the functions of the same names, so those are called through
        // the global scope.
        QCOMPARE(::statuses(model), statuses);
        QCOMPARE(::boxes(model), boxes);
        const QString line = dialog.findChild<QLabel *>(QStringLiteral("patchSummary"))->text();
        QVERIFY2(line.endsWith(summary), qPrintable(line));
        QCOMPARE(applyButton(dialog)->isEnabled(), applies);
        // Every officer's cells lie below it, open to view.
        QVERIFY(dialog.view().isExpanded(dialog.view().model()->index(0, 0)));
    }});
    window.applyPatches(files);
    QVERIFY(seen);
    // The action leaves the dialog open and the driver cancels it, so looking at a preview must
    // leave neither a step nor a change.
    QCOMPARE(rosterHistory().stepCount(), 0);
    QCOMPARE(RosterData::heldRoster(0), held);
}

void PatchPreviewTest::tickingRunsThePatchesAgain()
{
    // mod1 sets 政才 of officer 1 to 70, mod2 from 70 to 75, mod3 from base to 71: mod2 depends
    // on mod1, mod3 conflicts with it.
    RosterFixture fixture;
    frmVELMO &window = fixture.start({base()});
    const Roster seventy = withField(base(), 1, seisai, 70);
    const QStringList files {
        writePatchFile(fixture.platform(), u"mod1.csv"_qs, {base()}, {seventy}),
        writePatchFile(
            fixture.platform(), u"mod2.csv"_qs, {seventy}, {withField(base(), 1, seisai, 75)}),
        writePatchFile(
            fixture.platform(), u"mod3.csv"_qs, {base()}, {withField(base(), 1, seisai, 71)}),
    };
    PreviewDriver driver({[&](PatchPreviewDialog &dialog) {
        PatchPreviewModel &model = dialog.model();
        QCOMPARE(statuses(model), (QStringList {applyWord, applyWord, conflictWord}));
        QCOMPARE(boxes(model), (QList<int> {ticked, ticked, unticked}));
        // After mod1 and mod2 the cell stands at 75, and the patch column names mod2 as the one
        // that put it there. mod3 expected the base value, hence its conflict.
        QCOMPARE(cellText(model, 2, seisai, PatchPreviewModel::CurrentColumn), u"75"_qs);
        QCOMPARE(cellText(model, 2, seisai, PatchPreviewModel::PatchColumn), u"mod2.csv"_qs);

        // Unticking mod1 leaves mod2 with nothing to build on: a conflict, unticked.
        tick(model, 0, false);
        // mod1 keeps its status although it is unticked: the status tells how the patch fits, the
        // box whether it is used. mod3 finds its base value again and is ticked without the
        // player's doing.
        QCOMPARE(statuses(model), (QStringList {applyWord, conflictWord, applyWord}));
        QCOMPARE(boxes(model), (QList<int> {unticked, unticked, ticked}));
        // With mod1 out of the run, mod2 meets the value of base() instead of the 70 it was made
        // from.
        QCOMPARE(cellText(model, 1, seisai, PatchPreviewModel::CurrentColumn),
            u"%1"_qs.arg(fieldValue(seisai, recordsOf(base().at(1)))));

        // Ticking the conflicting mod2 takes its value over; the player's box keeps its state
        // when mod1 is ticked again and mod2 applies as it stands.
        tick(model, 1, true);
        // Forcing mod2 sets the cell to 75 before mod3 has its turn, so mod3 loses its match and
        // with it the tick it got by itself.
        QCOMPARE(boxes(model), (QList<int> {unticked, ticked, unticked}));
        QCOMPARE(statuses(model), (QStringList {applyWord, conflictWord, conflictWord}));
        tick(model, 0, true);
        QCOMPARE(statuses(model), (QStringList {applyWord, applyWord, conflictWord}));
        QCOMPARE(boxes(model), (QList<int> {ticked, ticked, unticked}));

        // mod3 ticked last wins over both.
        tick(model, 2, true);
        QCOMPARE(boxes(model), (QList<int> {ticked, ticked, ticked}));
        pressApply(dialog);
    }});
    // There for the case that the rejects question comes up after all, so that the run would end;
    // the last check demands that it was not asked, since no officer is left out.
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Discard);
    window.applyPatches(files);
    QCOMPARE(fieldValue(seisai, recordsOf(RosterData::heldRoster(0).at(1))), 71);
    // Three files applied together make a single step.
    QCOMPARE(rosterHistory().stepCount(), 1);
    QVERIFY(fixture.platform().saveQuestions.isEmpty());
}

// The expected selection is the first line the patch touches, in the scenario it touches first.
void PatchPreviewTest::applyingIsOneStep_data()
{
    QTest::addColumn<QList<Roster>>("before");
    QTest::addColumn<QList<Roster>>("after");
    QTest::addColumn<int>("scenario"); // the one the window shows once applied
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("name");

    QTest::newRow("cells") << QList<Roster> {base()} << QList<Roster> {firstChange()} << 0 << 1
                           << u"パッチ mod.csv（2 人、2 か所）"_qs;
    QTest::newRow("an officer added and one deleted") << QList<Roster> {base()} << [] {
        Roster after = base();
        after.removeAt(2);
        after.insert(4, takenRoster(1, 77).first());
        return QList<Roster> {after};
    }() << 0 << 2 << u"パッチ mod.csv（2 人、"_qs;
    // The first scenario is the same on both sides, so the window has to switch to the second to
    // show the change.
    QTest::newRow("in a scenario not shown")
        << QList<Roster> {base(), takenRoster(3, 20)}
        << QList<Roster> {base(), withField(takenRoster(3, 20), 2, seisai, 9)} << 1 << 2
        << u"パッチ mod.csv（1 人、1 か所）"_qs;
}

void PatchPreviewTest::applyingIsOneStep()
{
    QFETCH(QList<Roster>, before);
    QFETCH(QList<Roster>, after);
    QFETCH(int, scenario);
    QFETCH(int, selected);
    QFETCH(QString, name);

    RosterFixture fixture;
    frmVELMO &window = fixture.start(before);
    const QString file = writePatchFile(fixture.platform(), u"mod.csv"_qs, before, after);
    PreviewDriver driver({pressApply});
    window.applyPatches({file});

    QCOMPARE(driver.openings, 1);
    QCOMPARE(rosterHistory().stepCount(), 1);
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(RosterData::heldRoster(i), after.at(i));
    QVERIFY2(rosterHistory().undoName().startsWith(name), qPrintable(rosterHistory().undoName()));
    QCOMPARE(window.windowTitle(), caption + u'*');
    QCOMPARE(GVar_ScenarioNo, scenario);
    QCOMPARE(lstName(window)->currentRow(), selected);
    QCOMPARE(listLines(window).size(), after.at(scenario).size());
    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages.first().title, u"完了"_qs);
    QVERIFY(fixture.platform().messages.first().prompt.startsWith(u"パッチを当てました（"_qs));

    // One undo takes the whole of it back, one redo makes it again, the caption's mark follows.
    window.activateWindow();
    // Key presses reach the list's shortcuts only in an active window, so the test waits for it
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *list = lstName(window);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(RosterData::heldRoster(i), before.at(i));
    // Undoing the one step brings back the roster as loaded, so the unsaved mark has to go as
    // well.
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(listLines(window).size(), before.at(GVar_ScenarioNo).size());
    QVERIFY(!rosterHistory().canUndo());
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(RosterData::heldRoster(i), after.at(i));
    QCOMPARE(window.windowTitle(), caption + u'*');
    // Redo restores the place too: the line selected is again the one the patch had selected.
    QCOMPARE(lstName(window)->currentRow(), selected);

    // What the save writes is the roster as the patch left it.
    fixture.expectRoster(after, scenario, selected);
}

// The bold marks of what changed follow a patch's step in every scenario it changes, through
// its undo and redo.
void PatchPreviewTest::marksFollowThePatch()
{
    const QList<Roster> before {base(), takenRoster(3, 20)};
    const QList<Roster> after {firstChange(), withField(takenRoster(3, 20), 2, seisai, 9)};
    RosterFixture fixture;
    frmVELMO &window = fixture.start(before);
    const QString file = writePatchFile(fixture.platform(), u"mod.csv"_qs, before, after);
    PreviewDriver driver({pressApply});
    window.applyPatches({file});

    // The lines in bold of each scenario.
    const auto marked = [&window] {
        auto *list = qobject_cast<OfficerListWidget *>(lstName(window));
        QList<QList<int>> all;
        for (int scenario = 0; scenario < 2; ++scenario) {
            // The list shows one scenario at a time, so it has to be switched before its fonts are
            // read. The window is left on the second scenario afterwards.
            cmbScenario(window)->setCurrentIndex(scenario);
            QList<int> rows;
            for (int row = 0; row < list->count(); ++row) {
                if (list->lineFont(row).bold())
                    rows.append(row);
            }
            all.append(rows);
        }
        return all;
    };
    const QList<QList<int>> patched {{1, 3}, {2}};
    QCOMPARE(marked(), patched);
    // Called on the history itself while the second scenario is shown, so the marks of the first
    // have to follow without being in view.
    QVERIFY(rosterHistory().undo());
    QCOMPARE(marked(), (QList<QList<int>> {{}, {}}));
    QVERIFY(rosterHistory().redo());
    QCOMPARE(marked(), patched);
}

void PatchPreviewTest::cancelChangesNothing()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({base()});
    const QString file
        = writePatchFile(fixture.platform(), u"mod.csv"_qs, {base()}, {firstChange()});
    PreviewDriver driver({[](PatchPreviewDialog &dialog) {
        // A tick has already run the patches again by the time of the cancel, so this shows that
        // such a run works on something other than the window's roster.
        tick(dialog.model(), 0, false);
        // Presses the dialog's own button; the driver's reject() would close the dialog too but
        // would not test it.
        QTest::mouseClick(
            dialog.findChild<QPushButton *>(QStringLiteral("patchCancel")), Qt::LeftButton);
    }});
    window.applyPatches({file});
    QCOMPARE(driver.openings, 1);
    QCOMPARE(RosterData::heldRoster(0), base());
    QCOMPARE(rosterHistory().stepCount(), 0);
    QVERIFY(fixture.platform().messages.isEmpty());
    QCOMPARE(window.windowTitle(), caption);
}

// Two openings mean that the preview came back after the question. The driver has one action only,
// so it cancels the second opening and nothing is applied.
void PatchPreviewTest::rejectsAreOfferedFirst_data()
{
    QTest::addColumn<QList<SaveAnswer>>("answers");
    // The save dialog's answer, a file name in the program folder; empty: cancelled.
    QTest::addColumn<QString>("rejectsFile");
    QTest::addColumn<int>("openings");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("written");

    QTest::newRow("saved") << QList<SaveAnswer> {SaveAnswer::Save} << u"残り.csv"_qs << 1 << true
                           << true;
    QTest::newRow("not saved") << QList<SaveAnswer> {SaveAnswer::Discard} << QString() << 1 << true
                               << false;
    QTest::newRow("back to the preview")
        << QList<SaveAnswer> {SaveAnswer::Cancel} << QString() << 2 << false << false;
    QTest::newRow("the save dialog cancelled")
        << QList<SaveAnswer> {SaveAnswer::Save} << QString() << 2 << false << false;
    // The archive's name in capitals, refused as a target in the same way as its usual spelling.
    QTest::newRow("over the archive")
        << QList<SaveAnswer> {SaveAnswer::Save} << u"TAIKI.KVX"_qs << 2 << false << false;
    // A patch being applied must not be overwritten by its own leftovers, so the names of the
    // run's files are refused as well.
    QTest::newRow("over a patch of the run")
        << QList<SaveAnswer> {SaveAnswer::Save} << u"mod2.csv"_qs << 2 << false << false;
}

void PatchPreviewTest::rejectsAreOfferedFirst()
{
    QFETCH(QList<SaveAnswer>, answers);
    QFETCH(QString, rejectsFile);
    QFETCH(int, openings);
    QFETCH(bool, applied);
    QFETCH(bool, written);

    RosterFixture fixture;
    TestPlatform &platform = fixture.platform();
    frmVELMO &window = fixture.start({base()});
    // Both files change the same cell of officer 1. The first wins, which leaves one officer and
    // one cell of the second for the question to count.
    const QStringList files {
        writePatchFile(platform, u"mod1.csv"_qs, {base()}, {firstChange()}),
        writePatchFile(platform, u"mod2.csv"_qs, {base()}, {withField(base(), 1, seisai, 71)}),
    };
    const QByteArray patchBytes = platform.readFile(u"mod2.csv"_qs);
    for (const SaveAnswer answer : answers)
        platform.saveAnswers.enqueue(answer);
    // With no answer queued the save dialog counts as cancelled.
    if (!rejectsFile.isEmpty())
        platform.fileDialogAnswers.enqueue(
            {FileDialogAnswer::Chosen, platform.path(rejectsFile), {}});
    PreviewDriver driver({pressApply});
    window.applyPatches(files);

    QCOMPARE(driver.openings, openings);
    // Asked once even where the preview opens twice, because cancelling the second preview ends
    // the run without another question.
    QCOMPARE(platform.saveQuestions.size(), 1);
    QCOMPARE(platform.saveQuestions.first().prompt,
        u"1 人（1 か所）は当てられず、そのままになります。当てられなかった行を別のファイルに保存しますか？"_qs);
    QCOMPARE(rosterHistory().stepCount(), applied ? 1 : 0);
    QCOMPARE(RosterData::heldRoster(0), applied ? firstChange() : base());
    QCOMPARE(platform.readFile(u"mod2.csv"_qs), patchBytes);
    if (written) {
        // The refused officer, as a patch that can be applied later.
        const auto rejects = readPatch(platform.readFile(rejectsFile), rejectsFile);
        // Reading the file back shows that the leftovers are a proper patch and hold the refused
        // cell alone, not the two that were applied.
        QVERIFY(std::holds_alternative<Patch>(rejects));
        QCOMPARE(std::get<Patch>(rejects).officers.size(), 1);
        QCOMPARE(std::get<Patch>(rejects).cellCount(), 1);
    }
    // What remains are the rows in which a name was chosen and refused; they owe the player
    // exactly one message.
    if (rejectsFile.isEmpty() || written)
        return;
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages.first().prompt.endsWith(u"には保存できません。"_qs));
}

void PatchPreviewTest::aFileThatIsNoPatchIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("advice"); // how it begins

    QTest::newRow("a roster") << QByteArray("シナリオ,番号,姓,名\r\n1,1,a,b\r\n")
                              << u"mod.csv はパッチではなく名簿のファイルです。"_qs << QString();
    QTest::newRow("an unknown column")
        << (writeCsv({patchFileHeader() << u"色"_qs}))
        << u"mod.csv はパッチとして読めません。見出しを直してください。"_qs << u"1 行目「色」: "_qs;
}

void PatchPreviewTest::aFileThatIsNoPatchIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, prompt);
    QFETCH(QString, advice);

    RosterFixture fixture;
    frmVELMO &window = fixture.start({base()});
    const QString good
        = writePatchFile(fixture.platform(), u"good.csv"_qs, {base()}, {firstChange()});
    fixture.platform().writeFile(u"mod.csv"_qs, bytes);
    // Ready to apply, so a preview that opened by mistake would show in the openings and in the
    // number of steps.
    PreviewDriver driver({pressApply});
    // The good patch comes first: one unreadable file stops the whole run before the preview, and
    // the good one is not applied on its own.
    window.applyPatches({good, fixture.platform().path(u"mod.csv"_qs)});
    QCOMPARE(driver.openings, 0);
    QCOMPARE(fixture.platform().messages.size(), 1);
    const TestPlatform::Message &shown = fixture.platform().messages.first();
    QCOMPARE(shown.prompt, prompt);
    QCOMPARE(shown.title, u"パッチを当てる"_qs);
    QVERIFY2(shown.advice.startsWith(advice), qPrintable(shown.advice));
    QCOMPARE(rosterHistory().stepCount(), 0);
}

void PatchPreviewTest::revertTakesThePatchBack()
{
    RosterFixture fixture;
    // The window starts on the patch's result, since taking a patch back needs its new values in
    // place. The same dialog serves, with another title and button.
    frmVELMO &window = fixture.start({firstChange()});
    const QString file
        = writePatchFile(fixture.platform(), u"mod.csv"_qs, {base()}, {firstChange()});
    PreviewDriver driver({[](PatchPreviewDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), u"パッチを外す"_qs);
        QCOMPARE(statuses(dialog.model()), (QStringList {applyWord, applyWord}));
        QCOMPARE(applyButton(dialog)->text(), u"外す(&R)"_qs);
        pressApply(dialog);
    }});
    window.revertPatches({file});
    QCOMPARE(RosterData::heldRoster(0), base());
    QCOMPARE(rosterHistory().undoName(), u"パッチ mod.csv を外す（2 人、2 か所）"_qs);
    QVERIFY(fixture.platform().messages.first().prompt.startsWith(u"パッチを外しました（"_qs));
}

void PatchPreviewTest::patchOnTheCommandLine()
{
    RosterFixture fixture;
    const QString file
        = writePatchFile(fixture.platform(), u"mod.csv"_qs, {base()}, {firstChange()});
    // Made before the window starts, because the preview is opened by the start and not by a call
    // of the test.
    PreviewDriver driver({pressApply});
    frmVELMO &window = fixture.start({base()}, {file});
    // start() returns without having shown the preview; it comes once the event loop runs, which
    // the retrying comparison below sees to.
    QCOMPARE(driver.openings, 0);
    QTRY_COMPARE(driver.openings, 1);
    // The opening is counted when the dialog shows, before the button is pressed, so the step
    // needs a wait of its own.
    QTRY_COMPARE(rosterHistory().stepCount(), 1);
    QCOMPARE(RosterData::heldRoster(0), firstChange());
    QCOMPARE(window.windowTitle(), caption + u'*');
}

void PatchPreviewTest::keyboardTicksTheBox()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({base()});
    const QString file
        = writePatchFile(fixture.platform(), u"mod.csv"_qs, {base()}, {firstChange()});
    PreviewDriver driver({[](PatchPreviewDialog &dialog) {
        QTreeView &view = dialog.view();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The tree has the focus from the outset, so the keys work without a click into it first.
        QCOMPARE(QApplication::focusWidget(), &view);
        // Space on any column of the current officer's line, then the second line by the arrow.
        view.setCurrentIndex(view.model()->index(0, PatchPreviewModel::StatusColumn));
        // The current index is in the status column while the box is in column 0, so the key has
        // to act on the line and not on the cell.
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(boxes(dialog.model()), (QList<int> {unticked, ticked}));
        // Only officer 3's 戦才 is left to apply; Alt+A is 適用.
        QTest::keyClick(&view, Qt::Key_A, Qt::AltModifier);
        // A button's letter presses it as a click shown, a moment later.
        QTRY_VERIFY(!dialog.isVisible());
        // The driver's reject() also hides a dialog; the result shows that it was closed by
        // applying.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }});
    window.applyPatches({file});
    // Officer 1 was unticked and keeps its base value; officer 3 alone gets its 80.
    QCOMPARE(RosterData::heldRoster(0), withField(base(), 3, sensai, 80));
}

// Creates the QApplication that the widgets need and that PreviewDriver installs its filter on.
QTEST_MAIN(PatchPreviewTest)
#include "tst_patchpreview.moc"
