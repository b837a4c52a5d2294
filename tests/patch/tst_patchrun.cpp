#include "PatchData.h"

#include "patch/PatchFile.h"
#include "patch/PatchRun.h"
#include "patch/RosterColumns.h"

#include <QTest>

using namespace PatchData;
using namespace RosterColumns;

class PatchRunTest : public QObject
{
    Q_OBJECT

private slots:
    void locating_data();
    void locating();
    void namesakeHoldingTheValueAfter();
    void valuesTheWindowWouldNotTake();
    void placing_data();
    void placing();
    void ownRosters_data();
    void ownRosters();
    void stacked();
    void force();
    void rejectsAppliedLater();
    void revertOneOfTwo_data();
    void revertOneOfTwo();
};

namespace {

// The status of every officer of the one patch of a run, in order, as words.
QString statuses(const PatchRunResult &run)
{
    QStringList words;
    for (const OfficerOutcome &officer : run.patches.front().officers)
        words.append(statusWord(officer.status));
    return words.join(u',');
}

} // namespace

// A patch made between OLD and NEW, applied to another roster: where it finds its officer.
void PatchRunTest::locating_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("result");

    QTest::newRow("in place") << "A B C"
                              << "A B+ C"
                              << "A B C"
                              << "適用"
                              << "A B C";
    QTest::newRow("moved") << "A B C"
                           << "A B+ C"
                           << "B C A"
                           << "適用"
                           << "B C A";
    QTest::newRow("already applied") << "A B C"
                                     << "A B+ C"
                                     << "A B+ C"
                                     << "適用済み"
                                     << "A B C";
    QTest::newRow("renamed by the patch, applied before") << "A B C"
                                                          << "A B~ C"
                                                          << "A B~ C"
                                                          << "適用済み"
                                                          << "A B~ C";
    QTest::newRow("renamed by the patch") << "A B C"
                                          << "A B~ C"
                                          << "C A B"
                                          << "適用"
                                          << "C A B~";
    QTest::newRow("changed since") << "A B C"
                                   << "A B~ C"
                                   << "A B+ C"
                                   << "適用"
                                   << "A B~ C";
    QTest::newRow("two of one name, the other at its number") << "A B C"
                                                              << "A B+ C"
                                                              << "A B= B C"
                                                              << "適用"
                                                              << "A B B C";
    QTest::newRow("missing") << "A B C"
                             << "A B+ C"
                             << "A C"
                             << "見つからない"
                             << "A C";
    QTest::newRow("deleted, already") << "A B C"
                                      << "A C"
                                      << "A C"
                                      << "適用済み"
                                      << "A C";
    QTest::newRow("deleted, changed since") << "A B C"
                                            << "A C"
                                            << "A B+ C"
                                            << "競合"
                                            << "A B C";
}

void PatchRunTest::locating()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, target);
    QFETCH(QString, status);
    QFETCH(QString, result);

    const Patch patch = throughFile(diff({scenario(before)}, {scenario(after)}));
    const QList<ScenarioData> roster {scenario(target)};
    const PatchRunResult run = runPatches(roster, {patch});
    QCOMPARE(statuses(run), status);
    QCOMPARE(run.refused, status == u"見つからない" || status == u"競合");
    const QList<ScenarioData> edited = PatchData::result(roster, run);
    QCOMPARE(words(edited.front()), result);
    if (status == u"適用" && target == before)
        QVERIFY(edited == QList<ScenarioData> {scenario(after)});
}

// A namesake holds the value that the patch gives the officer at its number, by chance (a field
// of few values): still the officer at the number is the patch's, so that the patch applies to
// the roster it was made from.
void PatchRunTest::namesakeHoldingTheValueAfter()
{
    const QString year = QStringLiteral("登場年");
    const ScenarioData names = scenario(QStringLiteral("A B B= C"));
    ScenarioData before = names;
    const qint32 namesakeYear = valueOf(officerAt(names, 1), year);
    const OfficerDetail changed = withValue(officerAt(names, 2), year, namesakeYear + 1);
    before.AppData[2] = changed.AppData;
    ScenarioData after = before;
    after.AppData[2] = withValue(changed, year, namesakeYear).AppData;

    const Patch patch = throughFile(diff({before}, {after}));
    const PatchRunResult run = runPatches({before}, {patch});
    QCOMPARE(statuses(run), QStringLiteral("適用"));
    QVERIFY(PatchData::result({before}, run) == QList<ScenarioData> {after});
}

// An archive may hold a value the window would not take; the patch diff makes of it reads back
// and applies, as any value the field holds.
void PatchRunTest::valuesTheWindowWouldNotTake()
{
    const QString seisai = QStringLiteral("政才");
    const OfficerField &field = columns().at(columnOf(seisai)).field;
    ScenarioData before = scenario(QStringLiteral("A B"));
    const OfficerDetail high = withValue(officerAt(before, 0), seisai, field.upper + 40);
    before.PrsData[0] = high.PrsData;
    ScenarioData after = before;
    after.PrsData[0] = withValue(high, seisai, field.upper + 41).PrsData;

    const Patch patch = throughFile(diff({before}, {after}));
    const PatchRunResult run = runPatches({before}, {patch});
    QCOMPARE(statuses(run), QStringLiteral("適用"));
    QVERIFY(PatchData::result({before}, run) == QList<ScenarioData> {after});
}

// Adds, deletes and moves on a roster that is not OLD: each right after the officer it follows,
// a second time already applied, taken back to what the roster was.
void PatchRunTest::placing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");
    // Taken back, a deleted or moved officer goes right after the one it followed in OLD.
    QTest::addColumn<QString>("reverted");

    QTest::newRow("added") << "A B C"
                           << "A B N C"
                           << "X A Y B Z C"
                           << "X A Y B N Z C"
                           << "X A Y B Z C";
    QTest::newRow("added first") << "A B"
                                 << "N A B"
                                 << "X A B"
                                 << "N X A B"
                                 << "X A B";
    QTest::newRow("two added in a row") << "A B"
                                        << "A M N B"
                                        << "A X B"
                                        << "A M N X B"
                                        << "A X B";
    QTest::newRow("deleted") << "A B C"
                             << "A C"
                             << "X A Y B Z C"
                             << "X A Y Z C"
                             << "X A B Y Z C";
    QTest::newRow("moved") << "A B C D"
                           << "A C D B"
                           << "X A B C Y D"
                           << "X A C Y D B"
                           << "X A B C Y D";
    QTest::newRow("moved to the top") << "A B C"
                                      << "C A B"
                                      << "X A B C"
                                      << "C X A B"
                                      << "X A B C";
}

void PatchRunTest::placing()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, target);
    QFETCH(QString, result);
    QFETCH(QString, reverted);

    const Patch patch = throughFile(diff({scenario(before)}, {scenario(after)}));
    const QList<ScenarioData> roster {scenario(target)};
    const PatchRunResult run = runPatches(roster, {patch});
    QVERIFY(!run.refused);
    const QList<ScenarioData> applied = PatchData::result(roster, run);
    QCOMPARE(words(applied.front()), result);

    const PatchRunResult again = runPatches(applied, {patch});
    QVERIFY(!again.refused);
    QVERIFY(!again.changes());

    PatchRunOptions revert;
    revert.revert = true;
    const PatchRunResult back = runPatches(applied, {patch}, revert);
    QVERIFY(!back.refused);
    QCOMPARE(words(PatchData::result(applied, back).front()), reverted);
    if (reverted == target)
        QVERIFY(PatchData::result(applied, back) == roster);
}

// The patch diff makes applies to its own OLD and gives NEW, applied again changes nothing, and
// taken back gives OLD, also among officers of one name, whose moves carry no values that tell
// them apart.
void PatchRunTest::ownRosters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("swapped") << "A B"
                             << "B A";
    QTest::newRow("swapped and changed") << "A B"
                                         << "B+ A";
    QTest::newRow("namesakes moved, one registered") << "A A= A+ B"
                                                     << "A= A A+ B N";
    QTest::newRow("namesakes swapped") << "A A= B"
                                       << "A= A B";
    QTest::newRow("namesake moved past another") << "A A= A+ B"
                                                 << "A= A+ A B";
    QTest::newRow("one of namesakes renamed") << "A A= A+"
                                              << "A~ A= A+";
    QTest::newRow("one of namesakes deleted") << "A A= A+ B"
                                              << "A A+ B";
    QTest::newRow("a namesake registered among them") << "A A= B"
                                                      << "A A+ A= B";
    QTest::newRow("one of two namesakes deleted, the other left") << "A A= B"
                                                                  << "A= B";
    QTest::newRow("namesake deleted, another renamed, one registered") << "N A= A A+"
                                                                       << "N T A= A~";
}

void PatchRunTest::ownRosters()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    const QList<ScenarioData> old {scenario(before)};
    const QList<ScenarioData> now {scenario(after)};
    const Patch patch = throughFile(diff(old, now));
    const PatchRunResult applied = runPatches(old, {patch});
    QVERIFY(!applied.refused);
    QVERIFY(PatchData::result(old, applied) == now);

    const PatchRunResult again = runPatches(now, {patch});
    QVERIFY(!again.refused);
    QVERIFY(!again.changes());

    PatchRunOptions revert;
    revert.revert = true;
    const PatchRunResult back = runPatches(now, {patch}, revert);
    QVERIFY(!back.refused);
    QVERIFY(PatchData::result(now, back) == old);
    const PatchRunResult backAgain = runPatches(old, {patch}, revert);
    QVERIFY(!backAgain.refused);
    QVERIFY(!backAgain.changes());
}

// Two patches of one roster: a later one checked against what the earlier one left, its conflict
// naming that patch; two that agree are no conflict.
void PatchRunTest::stacked()
{
    const QString year = QStringLiteral("登場年");
    const QList<ScenarioData> old = roster({"A B C"});
    const OfficerDetail b = officer(u"B"_qs);
    const qint32 was = valueOf(b, year);
    const auto setYear = [&](qint32 value) {
        QList<ScenarioData> now = old;
        const OfficerDetail changed = withValue(b, year, value);
        now[0].AppData[1] = changed.AppData;
        return now;
    };
    const Patch first = throughFile(diff(old, setYear(was + 2), u"mod1.csv"_qs));
    const Patch second = throughFile(diff(old, setYear(was + 5), u"mod2.csv"_qs));
    const Patch agreeing = throughFile(diff(old, setYear(was + 2), u"mod3.csv"_qs));

    const PatchRunResult conflict = runPatches(old, {first, second});
    QVERIFY(conflict.refused);
    QCOMPARE(conflict.patches.at(0).officers.front().status, PatchStatus::Apply);
    QCOMPARE(conflict.patches.at(1).officers.front().status, PatchStatus::Conflict);
    QCOMPARE(cellLine({first, second}, {}, conflict, 1, 0, 0),
        QStringLiteral("シナリオ1 番号2「武B」登場年: 現在 %1（mod1.csv）、変更前 %2 → 変更後 %3")
            .arg(was + 2)
            .arg(was)
            .arg(was + 5));
    // Nothing of the refused officer is in the edits: only the first patch's change.
    QCOMPARE(words(PatchData::result(old, conflict).front()), u"A B C"_qs);
    QCOMPARE(valueOf(officerAt(PatchData::result(old, conflict).front(), 1), year), was + 2);

    const PatchRunResult agree = runPatches(old, {first, agreeing});
    QVERIFY(!agree.refused);
    QCOMPARE(agree.patches.at(1).officers.front().status, PatchStatus::Applied);
}

// force takes the patch's value over a conflicting one; a missing officer still refuses.
void PatchRunTest::force()
{
    const Patch patch = throughFile(diff(roster({"A B C"}), roster({"A B~ C"})));
    const QList<ScenarioData> changed = roster({"A B+ C"});
    PatchRunOptions options;
    options.force = true;
    // 登場年 differs but the patch does not touch it: the rename applies without force.
    QVERIFY(!runPatches(changed, {patch}).refused);

    const Patch year = throughFile(diff(roster({"A B C"}), roster({"A B+ C"})));
    const QList<ScenarioData> other = roster({"A B~+ C"});
    const PatchRunResult refused = runPatches(roster({"A B=+ C"}), {year});
    QVERIFY(refused.refused);
    QCOMPARE(refused.patches.front().officers.front().status, PatchStatus::Conflict);
    const PatchRunResult forced = runPatches(roster({"A B= C"}), {year}, options);
    QVERIFY(!forced.refused);
    QVERIFY(forced.changes());

    const PatchRunResult missing = runPatches(roster({"A C"}), {year}, options);
    QVERIFY(missing.refused);
    QCOMPARE(missing.patches.front().officers.front().status, PatchStatus::NotFound);
    Q_UNUSED(other);
}

// The refused officers written whole to a rejects file, read back as a patch and applied once
// the conflict is out of the way.
void PatchRunTest::rejectsAppliedLater()
{
    const Patch patch = throughFile(diff(roster({"A B C"}), roster({"A+ B C+"})));
    const QList<ScenarioData> changed = roster({"A B C="});
    const PatchRunResult run = runPatches(changed, {patch});
    QVERIFY(run.refused);
    QCOMPARE(statuses(run), u"適用,競合"_qs);

    const Rejects rejects = rejectsOf({patch}, {}, run);
    QCOMPARE(rejects.patch.officers.size(), 1);
    const QList<CsvRow> rows = rejectsRows(rejects);
    QCOMPARE(rows.front(), rejectsHeader());
    QVERIFY(rows.at(1).back().contains(u"競合") || rows.at(1).back().contains(u"現在"));

    const auto read = readPatch(writeRejects(rejects), u"rejects.csv"_qs);
    QVERIFY(std::holds_alternative<Patch>(read));
    const Patch again = std::get<Patch>(read);
    // The roster as the first run leaves it, its conflicting officer set back.
    QList<ScenarioData> later = PatchData::result(changed, run);
    const OfficerDetail c = officer(u"C"_qs);
    later[0].AppData[2] = c.AppData;
    later[0].PrsData[2] = c.PrsData;
    later[0].NameData[2] = c.NameData;
    const PatchRunResult second = runPatches(later, {again});
    QVERIFY(!second.refused);
    QVERIFY(PatchData::result(later, second) == roster({"A+ B C+"}));
}

// Two patches of one officer's cell, the second taken back: without keep the value before the
// patch comes back; with keep, the kept patch's value.
void PatchRunTest::revertOneOfTwo_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("without keep") << false;
    QTest::newRow("with keep") << true;
}

void PatchRunTest::revertOneOfTwo()
{
    QFETCH(bool, keep);
    const QList<ScenarioData> old = roster({"A B C"});
    const QList<ScenarioData> renamed = roster({"A B~ C"});
    const QList<ScenarioData> both = roster({"A B~+ C"});
    const Patch first = throughFile(diff(old, renamed, u"mod1.csv"_qs));
    const Patch second = throughFile(diff(old, roster({"A B~+ C"}), u"mod2.csv"_qs));

    const PatchRunResult applied = runPatches(old, {first, second});
    QVERIFY(!applied.refused);
    QVERIFY(PatchData::result(old, applied) == both);

    PatchRunOptions options;
    options.revert = true;
    if (keep)
        options.kept = {first};
    const PatchRunResult back = runPatches(both, {second}, options);
    QVERIFY(!back.refused);
    const QList<ScenarioData> reverted = PatchData::result(both, back);
    QCOMPARE(words(reverted.front()), keep ? u"A B~ C"_qs : u"A B C"_qs);
    QVERIFY(reverted == (keep ? renamed : old));
    const auto &cells = back.patches.front().officers.front().cells;
    const bool anyKept = std::any_of(
        cells.begin(), cells.end(), [](const CellOutcome &cell) { return cell.keptBy >= 0; });
    QCOMPARE(anyKept, keep);
}

QTEST_GUILESS_MAIN(PatchRunTest)
#include "tst_patchrun.moc"
