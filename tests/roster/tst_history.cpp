/*
 * Runs RosterHistory through changes held as functions and compares the scenarios, turned into
 * archive blocks, before and after. Most tests build a ScenarioFixture first, which fills the
 * global scenarios, and then a history that writes straight into them through writableScenarios(),
 * so the fixture has to come first. A change goes through the history's own calls, after which
 * undo and redo are checked against the remembered blocks, the list lines and the line to select.
 * The random test works on a list of its own instead and holds the history against a simple model
 * that replays the steps in effect.
 */
#include "RosterData.h"

#include "platform/RuntimeError.h"
#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "roster/RegisterDelete.h"
#include "roster/RosterHistory.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "scenario/ScenarioStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

// The roster's history on the records alone: every kind of step undone and redone byte for byte,
// the rule that a write changing nothing is no step, the merging of a box's writes, the saved mark
// and what the steps cost.
class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data before the slot of the same name and then calls that one
    // once for each row, so the two names have to stay paired.
    void undoAndRedo_data();
    void undoAndRedo();
    void aWriteThatChangesNothingIsNoStep();
    void mergedWrites_data();
    void mergedWrites();
    void savedMark();
    void aNewStepDropsWhatCouldBeRedone();
    void memoryPerStep();
    void randomSequencesReplay();
    void severalChangesAreOneStep_data();
    void severalChangesAreOneStep();
    void severalChangesThatChangeNothingOrFail();
};

namespace {

using Change = std::function<void(RosterHistory &)>;

// Every scenario's block: the bytes the archive would get.
QList<QByteArray> blocks(const QList<ScenarioData> &scenarios)
{
    // The block starts as zeros at its full size, and Sub_PutDetail then fills in officer i's
    // three records. The number of officers is taken from NameData alone, so the other two tables
    // must be as long; a scenario without officers gives an empty block.
    QList<QByteArray> all;
    for (const ScenarioData &scenario : scenarios) {
        QByteArray block(officerSize * scenario.NameData.size(), '\0');
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
            Sub_PutDetail(block,
                {scenario.AppData.at(i), scenario.PrsData.at(i), scenario.NameData.at(i)},
                qint32(i));
        all.append(block);
    }
    return all;
}

// Returns a copy. A test edits it freely and hands it to replaceOfficer, which can then still
// compare it with the records that are held.
OfficerDetail officerOf(const QList<ScenarioData> &scenarios, qint32 scenario, qint32 officer)
{
    const ScenarioData &data = scenarios.at(scenario);
    return {data.AppData.at(officer), data.PrsData.at(officer), data.NameData.at(officer)};
}

// The officer with one field set to value, as the window stores it.
Change setField(qint32 scenario, qint32 officer, const OfficerField &field, qint32 value,
    RosterHistory::MergeKey merge = RosterHistory::noMerge)
{
    // The field is captured by reference and everything else by value, so the field must outlive
    // the change; the callers pass elements of the field tables. The officer is read when the
    // change runs, not when it is built, so a list of changes to one officer adds up instead of
    // each undoing the one before.
    return [=, &field](RosterHistory &history) {
        OfficerDetail records = officerOf(history.scenarios(), scenario, officer);
        setFieldValue(field, recordsOf(records), value);
        history.replaceOfficer(
            scenario, officer, records, RosterHistory::OfficerChange::ofField(field), merge);
    };
}

// For fields that hold 0 or 1: one minus the value turns either into the other, so a flip is sure
// to change something. It passes no merge key, so two flips in a row stay two steps even though
// they cancel out.
Change flipField(qint32 scenario, qint32 officer, const OfficerField &field)
{
    return [=, &field](RosterHistory &history) {
        OfficerDetail records = officerOf(history.scenarios(), scenario, officer);
        setFieldValue(field, recordsOf(records), 1 - fieldValue(field, recordsOf(records)));
        history.replaceOfficer(
            scenario, officer, records, RosterHistory::OfficerChange::ofField(field));
    };
}

// The lines as a complete rebuild would give them, the yardstick for the partial updates that
// stepLines describes.
QStringList linesOf(const ScenarioData &scenario)
{
    QStringList lines;
    for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
        lines.append(officerLine(qint32(i), scenario.NameData.at(i)));
    return lines;
}

// The merge key of number box i.
RosterHistory::MergeKey box(int i)
{
    // A key is just the address of one element, so equal numbers give equal keys and different
    // numbers different ones, and the bytes themselves are not read. The array is static to keep
    // the addresses the same for the whole run. i must be from 0 to 7, since at() throws beyond
    // that.
    static const std::array<char, 8> boxes {};
    return &boxes.at(std::size_t(i));
}

} // namespace

void HistoryTest::undoAndRedo_data()
{
    QTest::addColumn<Change>("change");
    // The line an undo selects, and the one a redo selects.
    QTest::addColumn<int>("undoSelects");
    QTest::addColumn<int>("redoSelects");
    // What the 編集 menu calls the step, to undo it and then to redo it.
    QTest::addColumn<QString>("name");

    // The value has to differ from the one the seed gave the officer. An equal value would be no
    // step, and the test would stop where it expects the blocks to have changed.
    const auto field = [](qint32 officer, const OfficerField &f, qint32 value) {
        return setField(1, officer, f, value);
    };
    QTest::newRow("a number box") << field(3, prsNumberFields[0], 77) << 3 << 3
                                  << u"武将２３の政才"_qs;
    QTest::newRow("a year") << field(0, appNumberFields[0], 1600) << 0 << 0
                            << u"武将２０の登場年"_qs;
    // The caption alone would fit two fields, so the step's name puts the frame's title before it.
    QTest::newRow("a caption both frames have")
        << field(8, appNumberFields[1], 12) << 8 << 8 << u"武将２８の登場データ・居城"_qs;
    QTest::newRow("a bit field of a number box")
        << field(2, prsNumberFields[23], 9) << 2 << 2 << u"武将２２の相性"_qs;
    QTest::newRow("a rank row across both bytes")
        << field(4, rankRowFields[RankRow::Teppou], 5) << 4 << 4 << u"武将２４の鉄砲"_qs;
    QTest::newRow("a single toggle")
        << field(4, toggleFields[Toggle::Taihou], 1) << 4 << 4 << u"武将２４の大砲"_qs;
    QTest::newRow("a skill") << field(5, skillFields[7], 1) << 5 << 5 << u"武将２５の一喝"_qs;
    QTest::newRow("a 会見 flag") << field(5, kaikenFields[4], 0) << 5 << 5 << u"武将２５の？"_qs;
    QTest::newRow("a drop-down list")
        << field(6, choiceFields[Choice::Joutai], 5) << 6 << 6 << u"武将２６の状態"_qs;
    // The step's name has the old name first and then the new one as stored, not as typed: of the
    // given name 長すぎる名前 only 長すぎ remains, while the four characters of the surname are kept.
    QTest::newRow("a rename") << Change([](RosterHistory &history) {
        OfficerDetail records = officerOf(history.scenarios(), 1, 2);
        storeSurname(records.NameData, QStringLiteral("雪柳堂筒"));
        storeGivenName(records.NameData, QStringLiteral("長すぎる名前"));
        history.replaceOfficer(1, 2, records, {RosterHistory::OfficerChange::Rename});
    }) << 2 << 2 << u"武将２２を雪柳堂筒長すぎに改名"_qs;
    // The name tells which officer was written over, 武将２７, and not the one that came in.
    QTest::newRow("an exchange file over an officer") << Change([](RosterHistory &history) {
        history.replaceOfficer(1, 7, RosterData::officer(99, QStringLiteral("取込"), QString()),
            {RosterHistory::OfficerChange::ExchangeFile});
    }) << 7 << 7 << u"武将２７への取込"_qs;
    QTest::newRow("up one") << Change([](RosterHistory &history) {
        history.moveOfficer(1, 5, 1, true);
    }) << 5 << 4 << u"武将２５を1人上へ"_qs;
    QTest::newRow("up ten, three above")
        << Change([](RosterHistory &history) { history.moveOfficer(1, 3, 10, true); }) << 3 << 0
        << u"武将２３を3人上へ"_qs;
    QTest::newRow("down one") << Change([](RosterHistory &history) {
        history.moveOfficer(1, 0, 1, false);
    }) << 0 << 1 << u"武将２０を1人下へ"_qs;
    QTest::newRow("down ten") << Change([](RosterHistory &history) {
        history.moveOfficer(1, 1, 10, false);
    }) << 1 << 11 << u"武将２１を10人下へ"_qs;
    QTest::newRow("register") << Change([](RosterHistory &history) {
        history.insertOfficer(1, 12, newOfficer(), 4);
    }) << 4 << 12 << u"新規武将の登録"_qs;
    // After a removal the selection stays on the same line number, where the next officer has
    // moved up.
    QTest::newRow("delete the first")
        << Change([](RosterHistory &history) { history.removeOfficer(1, 0); }) << 0 << 0
        << u"武将２０の削除"_qs;
    QTest::newRow("delete in the middle")
        << Change([](RosterHistory &history) { history.removeOfficer(1, 6); }) << 6 << 6
        << u"武将２６の削除"_qs;
    QTest::newRow("delete the last")
        << Change([](RosterHistory &history) { history.removeOfficer(1, 11); }) << 11 << 10
        << u"武将３１の削除"_qs;
}

// Goes back and forth over a single step and checks records, list lines, selection and step names
// at each end.
void HistoryTest::undoAndRedo()
{
    QFETCH(Change, change);
    QFETCH(int, undoSelects);
    QFETCH(int, redoSelects);
    QFETCH(QString, name);

    // The changed scenario has one on either side. The blocks of all three are compared, so a step
    // that touched a neighbour would show up too.
    const ScenarioFixture fixture(
        {RosterData::roster(3), RosterData::roster(12, 20), RosterData::roster(2, 40)}, 1);
    RosterHistory history(writableScenarios());
    const QList<QByteArray> before = blocks(GVar_Scenario);
    const QStringList linesBefore = linesOf(GVar_Scenario.at(1));

    change(history);
    const QList<QByteArray> after = blocks(GVar_Scenario);
    const QStringList linesAfter = linesOf(GVar_Scenario.at(1));
    QVERIFY(after != before);
    QCOMPARE(history.stepCount(), 1);

    // The second round undoes a state that came from a redo instead of from the change itself, so
    // a redo that left the step unfit for another undo would fail here.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(history.undoName(), name);
        QCOMPARE(history.redoName(), QString());
        const std::optional<RosterHistory::Shown> undone = history.undo();
        QVERIFY(undone);
        QCOMPARE(blocks(GVar_Scenario), before);
        QCOMPARE(undone->scenario, 1);
        // The update is applied to the lines as they were before the undo and must give the lines
        // of a full rebuild. An update that forgets to renumber the officers below a removed one,
        // for instance, fails here.
        QCOMPARE(ScenarioFixture::applied(linesAfter, stepLines(*undone)), linesBefore);
        QCOMPARE(undone->select, undoSelects);
        QVERIFY(!history.canUndo());
        QCOMPARE(history.undoName(), QString());
        QCOMPARE(history.redoName(), name);

        const std::optional<RosterHistory::Shown> redone = history.redo();
        QVERIFY(redone);
        QCOMPARE(blocks(GVar_Scenario), after);
        QCOMPARE(ScenarioFixture::applied(linesBefore, stepLines(*redone)), linesAfter);
        QCOMPARE(redone->select, redoSelects);
        QVERIFY(!history.canRedo());
    }
}

// An equal write must leave four things alone: the number of steps, what can be redone, the saved
// mark and the change handler's count.
void HistoryTest::aWriteThatChangesNothingIsNoStep()
{
    const ScenarioFixture fixture({RosterData::roster(4)});
    RosterHistory history(writableScenarios());
    int notified = 0;
    history.setChangeHandler([&notified] { ++notified; });

    // Two edits, an undo and a save notify four times. They leave one step done, one to redo and
    // the saved mark at the present place, so that a wrongly recorded step would disturb each of
    // them.
    setField(0, 1, prsNumberFields[0], 50)(history);
    setField(0, 1, prsNumberFields[0], 60)(history);
    QVERIFY(history.undo());
    history.markSaved();
    QCOMPARE(notified, 4);

    // What showing an officer writes back: every field as it stands.
    const auto writeBack = [&history] {
        history.replaceOfficer(0, 1, officerOf(history.scenarios(), 0, 1),
            RosterHistory::OfficerChange::ofField(prsNumberFields[0]));
        history.replaceOfficer(0, 1, officerOf(history.scenarios(), 0, 1),
            RosterHistory::OfficerChange::ofField(prsNumberFields[7]), box(7));
    };
    // stepCount also counts the undone step, which is why it is 2 here with only one step in
    // effect.
    writeBack();
    QCOMPARE(history.stepCount(), 2);
    QVERIFY(history.canRedo());
    QVERIFY(!history.isModified());
    QCOMPARE(notified, 4);

    // Nor does it end a run of merged writes.
    setField(0, 2, prsNumberFields[1], 30, box(5))(history);
    // This write has another box's key and another officer, yet it changes nothing and so must not
    // close the run of box 5. The value 30 opened that run and dropped the step left to redo; 31
    // has to join it. That makes 2 steps, where a broken run would make 3.
    writeBack();
    setField(0, 2, prsNumberFields[1], 31, box(5))(history);
    QCOMPARE(history.stepCount(), 2);
}

// Each row is a list of changes and the number of steps it must leave. The field most rows write
// is set to 1 by mergedWrites beforehand, so a write of 1 at the start of a row changes nothing.
void HistoryTest::mergedWrites_data()
{
    QTest::addColumn<QList<Change>>("changes");
    QTest::addColumn<int>("steps");

    // These are references to the table's elements, not copies. setField keeps a reference to its
    // field, and a local copy would be gone by the time the changes run.
    const OfficerField &seisai = prsNumberFields[0];
    const OfficerField &sensai = prsNumberFields[1];
    // The first write equals the starting value and makes no step. 12 opens the run, and 11 and
    // 110 join it, so one undo goes from 110 straight back to 1.
    QTest::newRow("typing in one box is one step")
        << QList<Change> {setField(0, 1, seisai, 1, box(0)), setField(0, 1, seisai, 12, box(0)),
               setField(0, 1, seisai, 11, box(0)), setField(0, 1, seisai, 110, box(0))}
        << 1;
    QTest::newRow("another box is another step")
        << QList<Change> {setField(0, 1, seisai, 12, box(0)), setField(0, 1, sensai, 12, box(1))}
        << 2;
    QTest::newRow("the same box of another officer is another step")
        << QList<Change> {setField(0, 1, seisai, 12, box(0)), setField(0, 2, seisai, 12, box(0))}
        << 2;
    QTest::newRow("leaving the box ends the run") << QList<Change> {
        setField(0, 1, seisai, 12, box(0)), [](RosterHistory &history) { history.endMerge(); },
        setField(0, 1, seisai, 13, box(0))} << 2;
    // The edit in between has no key and is a step of its own. The 13 can then no longer join the
    // 12, although box and officer are the same, which makes three steps.
    QTest::newRow("any other change ends the run") << QList<Change> {
        setField(0, 1, seisai, 12, box(0)), setField(0, 1, sensai, 40),
        setField(0, 1, seisai, 13, box(0))} << 3;
    // If the 13 joined the step that was saved, no step boundary would be left at the saved state
    // for an undo to return to.
    QTest::newRow("a save ends the run") << QList<Change> {setField(0, 1, seisai, 12, box(0)),
        [](RosterHistory &history) { history.markSaved(); }, setField(0, 1, seisai, 13, box(0))}
                                         << 2;
    // The second flip restores the first value, yet all three steps stay: only a merged run is
    // dropped for ending where it began.
    QTest::newRow("clicks are one step each") << QList<Change> {flipField(0, 1, skillFields[0]),
        flipField(0, 1, skillFields[0]), flipField(0, 1, skillFields[0])}
                                              << 3;
    // From 1 to 17 and back to 1: the run has no effect left, so its step goes away and there is
    // nothing to undo.
    QTest::newRow("a run that ends where it began is dropped") << QList<Change> {
        setField(0, 1, seisai, 1, box(0)), setField(0, 1, seisai, 17, box(0)),
        setField(0, 1, seisai, 1, box(0))} << 0;

    // A refused text: the officer back as the run found it, the run no step.
    const auto revert = [](RosterHistory::MergeKey key, qint32 officer = 1) {
        // revertRun acts only on the run that is open, and only when both key and officer match.
        // The rows below vary one of these at a time.
        return Change(
            [key, officer](RosterHistory &history) { history.revertRun(0, officer, key); });
    };
    QTest::newRow("a run taken back is dropped") << QList<Change> {
        setField(0, 1, seisai, 3, box(0)), setField(0, 1, seisai, 37, box(0)),
        revert(box(0))} << 0;
    QTest::newRow("a run taken back keeps the steps before it") << QList<Change> {
        flipField(0, 1, skillFields[0]), setField(0, 1, seisai, 37, box(0)),
        revert(box(0))} << 1;
    // Taking the run back removes its step. The 77 then opens a new run that starts from 1 again,
    // so one step remains.
    QTest::newRow("a run taken back, then typed on: one step") << QList<Change> {
        setField(0, 1, seisai, 37, box(0)), revert(box(0)),
        setField(0, 1, seisai, 77, box(0))} << 1;
    QTest::newRow("another box's run is not taken back")
        << QList<Change> {setField(0, 1, seisai, 37, box(0)), revert(box(1))} << 1;
    // The key matches the open run but the officer does not, so the 37 stays as a step.
    QTest::newRow("a box showing another officer takes back nothing")
        << QList<Change> {setField(0, 1, seisai, 37, box(0)), revert(box(0), 2)} << 1;
    QTest::newRow("an ended run is not taken back") << QList<Change> {
        setField(0, 1, seisai, 37, box(0)), [](RosterHistory &history) { history.endMerge(); },
        revert(box(0))} << 1;
}

void HistoryTest::mergedWrites()
{
    QFETCH(QList<Change>, changes);
    QFETCH(int, steps);

    const ScenarioFixture fixture({RosterData::roster(4)});
    // The starting value is written straight into the records before the history exists, so it is
    // no step, and the blocks remembered next already contain it.
    ScenarioData &first = writableScenarios()[0];
    setFieldValue(prsNumberFields[0], {first.AppData[1], first.PrsData[1], first.NameData[1]}, 1);
    const QList<QByteArray> before = blocks(GVar_Scenario);
    RosterHistory history(writableScenarios());
    for (const Change &change : changes)
        change(history);
    QCOMPARE(history.stepCount(), steps);
    // Nothing left to undo is what the player meets, not only a count of steps.
    QCOMPARE(history.canUndo(), steps > 0);
    // undo() gives an empty result when no step is left, which ends the loop. The blocks must then
    // be the starting ones however the changes were merged.
    while (history.undo()) { }
    QCOMPARE(blocks(GVar_Scenario), before);
}

// The saved mark is a place among the steps, not a flag: undo and redo move away from it and back
// to it, and isModified follows.
void HistoryTest::savedMark()
{
    const ScenarioFixture fixture({RosterData::roster(4)});
    RosterHistory history(writableScenarios());
    QVERIFY(!history.isModified());

    setField(0, 1, prsNumberFields[0], 50)(history);
    QVERIFY(history.isModified());
    QVERIFY(history.undo());
    QVERIFY2(!history.isModified(), "undone back to where it was loaded");
    QVERIFY(history.redo());
    history.markSaved();
    QVERIFY(!history.isModified());
    QVERIFY(history.undo());
    QVERIFY2(history.isModified(), "undone past the save");
    QVERIFY(history.redo());
    QVERIFY(!history.isModified());

    // The saved place is gone once the steps after it are replaced.
    QVERIFY(history.undo());
    // The save was made after the step that has just been undone. This new step replaces that one,
    // so the saved state can no longer be reached and even an undo back to the loaded records
    // counts as modified.
    setField(0, 2, prsNumberFields[0], 40)(history);
    QVERIFY(history.isModified());
    QVERIFY(history.undo());
    QVERIFY(history.isModified());

    // Clearing forgets the steps and takes the records as they now stand for the unmodified state.
    history.clear();
    QVERIFY(!history.isModified());
    QVERIFY(!history.canUndo());
}

// The step to 51 is undone and then replaced by an edit of another officer. Two steps remain, the
// one to 50 and the new one, and the first officer keeps its 50.
void HistoryTest::aNewStepDropsWhatCouldBeRedone()
{
    const ScenarioFixture fixture({RosterData::roster(4)});
    RosterHistory history(writableScenarios());
    setField(0, 1, prsNumberFields[0], 50)(history);
    setField(0, 1, prsNumberFields[0], 51)(history);
    QVERIFY(history.undo());
    QVERIFY(history.canRedo());
    setField(0, 3, prsNumberFields[2], 9)(history);
    QVERIFY(!history.canRedo());
    QCOMPARE(history.stepCount(), 2);
    QCOMPARE(fieldValue(prsNumberFields[0], recordsOf(officerOf(GVar_Scenario, 0, 1))), 50);
}

// A megabyte for a thousand steps is about a thousand bytes each. A step that kept a copy of the
// scenario could not meet that: 999 officers of 70 bytes are 69,930 bytes, so fifteen such copies
// already exceed it.
void HistoryTest::memoryPerStep()
{
    // A full scenario; every kind of step, a thousand of each, stays within a megabyte.
    const ScenarioFixture fixture({RosterData::roster(999)});
    using Kind = std::function<void(RosterHistory &, int)>;
    const QList<std::pair<const char *, Kind>> kinds {
        {"field edit",
            [](RosterHistory &history, int i) {
                setField(0, 500, prsNumberFields[0], 1 + i % 100)(history);
            }},
        {"delete and register",
            [](RosterHistory &history, int i) {
                // Removing and adding take turns, so the scenario switches between 999 and 998
                // officers and does not grow past its full size.
                if (i % 2 == 0)
                    history.removeOfficer(0, 0);
                else
                    history.insertOfficer(0, 0, newOfficer(), 0);
            }},
        {"move by ten", [](RosterHistory &history, int) { history.moveOfficer(0, 500, 10, true); }},
    };
    for (const auto &[name, change] : kinds) {
        RosterHistory history(writableScenarios());
        for (int i = 0; i < 1000; ++i)
            change(history, i);
        QCOMPARE(history.stepCount(), 1000);
        qInfo("1000 steps (%s) at 999 officers: %lld bytes", name, qlonglong(history.memoryUsed()));
        QVERIFY(history.memoryUsed() <= 1024 * 1024);
        // Takes all the steps back, so the next kind also starts from the full scenario.
        while (history.undo()) { }
    }
}

// The seed fixes the whole sequence, so a failure can be repeated from the seed and action in its
// message.
void HistoryTest::randomSequencesReplay()
{
    // Random changes, undos and redos, held after every action against a copy that carries out
    // only the steps in effect, each as a list of the raw changes it was made of.
    for (quint32 seed = 1; seed <= 25; ++seed) {
        QRandomGenerator random(seed);
        // The fixture is needed only to build the scenarios. The lambda returns a copy of the
        // global list, made before the fixture is destroyed, and the rest of the test leaves the
        // global alone.
        const QList<ScenarioData> start = [] {
            const ScenarioFixture fixture(
                {RosterData::roster(5), RosterData::roster(9, 30), RosterData::roster(1, 60)});
            return GVar_Scenario;
        }();
        // The history writes into this list, so the list can be compared directly after each
        // action. The starting list stays as it was for the replays.
        QList<ScenarioData> held = start;
        RosterHistory history(held);

        using Steps = QList<QList<Change>>;
        // The model: the steps in effect, oldest first, and the undone ones with the next to redo
        // at the end. An undo moves the last step from one list to the other and a redo moves it
        // back.
        Steps done;
        Steps undone;
        // The merge key and officer of an open run; -1: none.
        std::pair<int, int> openRun {-1, -1};
        // Rebuilds the expected state from the start, with a history of its own that is not asked
        // to undo anything. An error in undo or redo therefore cannot hide by occurring on both
        // sides.
        const auto replay = [&start](const Steps &steps) {
            QList<ScenarioData> copy = start;
            RosterHistory direct(copy);
            for (const QList<Change> &step : steps) {
                for (const Change &change : step)
                    change(direct);
            }
            return copy;
        };

        for (int action = 0; action < 150; ++action) {
            const int scenario = random.bounded(3);
            // At least 1, since officers are removed only from scenarios that have more than one.
            // That keeps the next line's bounded(count) within its range.
            const int count = int(held.at(scenario).NameData.size());
            const int officer = random.bounded(count);
            // 0 undoes, 1 redoes, 2 to 4 write a number box, 5 moves, 6 adds, 7 removes and 8 sets
            // a skill. 9 ends the run, and so do 6 in a scenario with twelve officers and 7 in one
            // with a single officer.
            const int choice = random.bounded(10);
            Change change;
            bool merging = false;
            int key = -1;
            if (choice == 0) {
                QVERIFY(history.undo().has_value() == !done.isEmpty());
                if (!done.isEmpty())
                    undone.append(done.takeLast());
                openRun = {-1, -1};
            } else if (choice == 1) {
                QVERIFY(history.redo().has_value() == !undone.isEmpty());
                if (!undone.isEmpty())
                    done.append(undone.takeLast());
                openRun = {-1, -1};
            } else if (choice <= 4) {
                // Two boxes and the values 1 to 3 only, so that equal writes, joined runs and runs
                // that return to their first value come up often.
                key = random.bounded(2);
                merging = true;
                change = setField(
                    scenario, officer, prsNumberFields[key], random.bounded(1, 4), box(key));
            } else if (choice == 5) {
                const bool up = random.bounded(2) == 0;
                const int places = random.bounded(1, 11);
                change = [=](RosterHistory &h) { h.moveOfficer(scenario, officer, places, up); };
            } else if (choice == 6 && count < 12) {
                change = [=](RosterHistory &h) {
                    h.insertOfficer(scenario, count, newOfficer(), officer);
                };
            } else if (choice == 7 && count > 1) {
                change = [=](RosterHistory &h) { h.removeOfficer(scenario, officer); };
            } else if (choice == 8) {
                change = setField(
                    scenario, officer, skillFields[random.bounded(8)], random.bounded(2));
            } else {
                history.endMerge();
                openRun = {-1, -1};
            }
            if (change) {
                const QList<QByteArray> beforeChange = blocks(held);
                change(history);
                if (blocks(held) != beforeChange) {
                    // A write joins when the open run has the same key and the same officer.
                    // Scenario and officer are packed into one number, for example 207 for officer
                    // 7 of scenario 2; with at most twelve officers to a scenario no two pairs
                    // share one.
                    const bool joins
                        = merging && openRun == std::make_pair(key, scenario * 100 + officer);
                    if (joins) {
                        done.last().append(change);
                        // If the steps with and without the last one give the same scenarios, the
                        // run is back where it began. The history drops such a step, so the model
                        // does too and closes the run.
                        if (replay(done) == replay(done.first(done.size() - 1))) {
                            done.removeLast();
                            openRun = {-1, -1};
                        }
                    } else {
                        // A new step discards what could be redone and closes the run before it.
                        // Only a write with a key opens another.
                        done.append({change});
                        undone.clear();
                        openRun = {-1, -1};
                        if (merging)
                            openRun = std::make_pair(key, scenario * 100 + officer);
                    }
                }
            }
            // The history counts undone steps as well, so both lists are added up. The count is
            // checked besides the bytes because a step without effect would not show in them.
            if (history.stepCount() != done.size() + undone.size())
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2, choice %3: %4 steps, %5 + %6")
                                     .arg(seed)
                                     .arg(action)
                                     .arg(choice)
                                     .arg(history.stepCount())
                                     .arg(done.size())
                                     .arg(undone.size())));
            if (blocks(held) != blocks(replay(done)))
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2").arg(seed).arg(action)));
        }
    }
}

namespace {

// Replaces the officer with one whose bytes all come from seed, so nearly everything in the record
// changes, the name included.
Change replaced(qint32 scenario, qint32 officer, int seed)
{
    return [=](RosterHistory &history) {
        history.replaceOfficer(scenario, officer,
            RosterData::officer(seed, QStringLiteral("改"), RosterData::wideNumber(seed)),
            {RosterHistory::OfficerChange::Patched});
    };
}

} // namespace

// The two numbers in each step's name are the 2 and 2 that the test passes in; they are not
// counted from the changes, so a row with one change or three shows them as well. Of the file's
// path only mod.csv appears.
void HistoryTest::severalChangesAreOneStep_data()
{
    QTest::addColumn<QList<Change>>("changes");
    QTest::addColumn<bool>("revert");
    QTest::addColumn<QStringList>("files");
    // The scenario and line a redo shows (the first officer changed, where it ends up) and the
    // line an undo shows.
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("redoSelects");
    QTest::addColumn<int>("undoSelects");
    QTest::addColumn<QString>("name");

    const QStringList mod {QStringLiteral("C:/mods/mod.csv")};
    const auto insert = [](qint32 scenario, qint32 at) {
        return Change(
            [=](RosterHistory &history) { history.insertOfficer(scenario, at, newOfficer(), 0); });
    };
    const auto remove = [](qint32 scenario, qint32 at) {
        return Change([=](RosterHistory &history) { history.removeOfficer(scenario, at); });
    };
    QTest::newRow("records of one scenario")
        << QList<Change> {replaced(1, 3, 90), replaced(1, 7, 91)} << false << mod << 1 << 3 << 3
        << u"パッチ mod.csv（2 人、2 か所）"_qs;
    QTest::newRow("an officer put in before the first changed")
        << QList<Change> {replaced(1, 5, 90), insert(1, 2), insert(1, 12)} << false << mod << 1 << 6
        << 5 << u"パッチ mod.csv（2 人、2 か所）"_qs;
    QTest::newRow("an officer taken out before the first changed")
        << QList<Change> {replaced(1, 5, 90), remove(1, 0), remove(1, 9)} << false << mod << 1 << 4
        << 5 << u"パッチ mod.csv（2 人、2 か所）"_qs;
    QTest::newRow("the last officer taken out")
        << QList<Change> {remove(1, 11)} << false << mod << 1 << 10 << 11
        << u"パッチ mod.csv（2 人、2 か所）"_qs;
    // First means first in the order of the changes, not the lowest scenario: scenario 2 is shown
    // although scenario 0 changes as well.
    QTest::newRow("across scenarios, the first in another")
        << QList<Change> {replaced(2, 1, 90), replaced(0, 0, 91), insert(1, 0)} << false << mod << 2
        << 1 << 1 << u"パッチ mod.csv（2 人、2 か所）"_qs;
    // With several files the name gives the first and the number of others, and a revert has a
    // wording of its own.
    QTest::newRow("several patches taken back")
        << QList<Change> {replaced(1, 0, 90)} << true
        << QStringList {QStringLiteral("a.csv"), QStringLiteral("sub/b.csv")} << 1 << 0 << 0
        << u"パッチ a.csv ほか 1 件 を外す（2 人、2 か所）"_qs;
}

void HistoryTest::severalChangesAreOneStep()
{
    QFETCH(QList<Change>, changes);
    QFETCH(bool, revert);
    QFETCH(QStringList, files);
    QFETCH(int, scenario);
    QFETCH(int, redoSelects);
    QFETCH(int, undoSelects);
    QFETCH(QString, name);

    const ScenarioFixture fixture(
        {RosterData::roster(3), RosterData::roster(12, 20), RosterData::roster(2, 40)}, 1);
    RosterHistory history(writableScenarios());
    int notified = 0;
    history.setChangeHandler([&notified] { ++notified; });
    const QList<QByteArray> before = blocks(GVar_Scenario);
    const QStringList linesBefore = linesOf(GVar_Scenario.at(scenario));
    const qsizetype emptyMemory = history.memoryUsed();

    // The function makes its changes through the same history, by the usual calls. While it runs
    // they are gathered into one step instead of being recorded singly.
    const std::optional<RosterHistory::Shown> made
        = history.changeAsOneStep({files, 2, 2, revert}, [&changes, &history] {
              for (const Change &change : changes)
                  change(history);
          });
    QVERIFY(made);
    // One notification for the whole step, however many changes it holds.
    QCOMPARE(notified, 1);
    QCOMPARE(history.stepCount(), 1);
    QVERIFY(history.isModified());
    // What the step keeps must show in memoryUsed. Half an officer's records is a lower bound that
    // each of the rows passes, whatever it changes.
    QVERIFY(history.memoryUsed() > emptyMemory + qsizetype(sizeof(OfficerDetail)) / 2);
    const QList<QByteArray> after = blocks(GVar_Scenario);
    const QStringList linesAfter = linesOf(GVar_Scenario.at(scenario));
    QVERIFY(after != before);
    QCOMPARE(made->scenario, scenario);
    QCOMPARE(made->select, redoSelects);

    for (int round = 0; round < 2; ++round) {
        QCOMPARE(history.undoName(), name);
        // A single undo must take back all the changes of the step, those in other scenarios too,
        // since the blocks of all scenarios are compared.
        const std::optional<RosterHistory::Shown> undone = history.undo();
        QVERIFY(undone);
        QCOMPARE(blocks(GVar_Scenario), before);
        QVERIFY(!history.isModified());
        QCOMPARE(undone->scenario, scenario);
        QCOMPARE(undone->select, undoSelects);
        QCOMPARE(ScenarioFixture::applied(linesAfter, stepLines(*undone)), linesBefore);
        QCOMPARE(history.redoName(), name);

        const std::optional<RosterHistory::Shown> redone = history.redo();
        QVERIFY(redone);
        QCOMPARE(blocks(GVar_Scenario), after);
        QCOMPARE(redone->select, redoSelects);
        QCOMPARE(ScenarioFixture::applied(linesBefore, stepLines(*redone)), linesAfter);
    }
}

void HistoryTest::severalChangesThatChangeNothingOrFail()
{
    const ScenarioFixture fixture({RosterData::roster(4)});
    RosterHistory history(writableScenarios());
    int notified = 0;
    history.setChangeHandler([&notified] { ++notified; });
    // Leaves one step that can be redone, so that the attempts below would show if they discarded
    // it or added another.
    setField(0, 1, prsNumberFields[0], 50)(history);
    QVERIFY(history.undo());
    const QList<QByteArray> before = blocks(GVar_Scenario);
    notified = 0;

    // Records written as they stand: no step, and what could be redone stays.
    QVERIFY(!history.changeAsOneStep({{QStringLiteral("mod.csv")}, 0, 0, false}, [&history] {
        history.replaceOfficer(
            0, 2, officerOf(history.scenarios(), 0, 2), {RosterHistory::OfficerChange::Patched});
    }));
    QCOMPARE(notified, 0);
    QVERIFY(history.canRedo());

    // A change that fails half-way leaves the roster as it was and no step.
    bool thrown = false;
    try {
        history.changeAsOneStep({{QStringLiteral("mod.csv")}, 2, 2, false}, [&history] {
            replaced(0, 0, 90)(history);
            history.removeOfficer(0, 3);
            history.insertOfficer(0, 17, newOfficer(), 0);
        });
    } catch (const RuntimeError &) {
        thrown = true;
    }
    // The exception has to reach the caller as well: the history puts the roster back but does not
    // swallow the error.
    QVERIFY(thrown);
    QCOMPARE(blocks(GVar_Scenario), before);
    QCOMPARE(history.stepCount(), 1);
    QVERIFY(history.canRedo());
    QCOMPARE(notified, 0);

    // And the history works on as before.
    setField(0, 1, prsNumberFields[0], 60)(history);
    // The new edit takes the place of the step that was still waiting to be redone, so the count
    // stays 1 and only this edit notifies.
    QCOMPARE(notified, 1);
    QCOMPARE(history.stepCount(), 1);
}

// Gives the test a main with a core application and no GUI. The generated moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
