/*
 * Checks how officers of two rosters are paired, which actions a diff makes of the pairing, and
 * that a patch carries one roster into the other and back. The first two tests are tables of small
 * rosters written as words, compared with the expected result as one line of text. The round trip
 * instead edits a large demo roster in known places, counts the actions, and runs the patch
 * forward, again and in reverse. Its steps build on each other: the patch made from both rosters
 * serves all three runs.
 */
#include "PatchData.h"

#include "demo/DemoArchive.h"
#include "patch/PatchDiff.h"
#include "patch/PatchRun.h"
#include "patch/RosterColumns.h"
#include "roster/NameText.h"

#include <QTest>

using namespace PatchData;
using RosterColumns::officerAt;

// QTest runs the private slots as tests; one ending in _data fills the table for the slot of the
// same name, which then runs once per row.
class PatchDiffTest : public QObject
{
    Q_OBJECT

private slots:
    void pairing_data();
    void pairing();
    void actions_data();
    void actions();
    void scenarioCounts();
    void demoRoundTrip();
};

// Pairings as words: for each NEW officer the OLD index it pairs with, "-" for an added one and
// a trailing "m" for a move.
void PatchDiffTest::pairing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("pairing");

    QTest::newRow("same") << "A B C"
                          << "A B C"
                          << "0 1 2";
    // Indexes count from 0: N stands between B and C, which are neighbours in OLD, so there is
    // nothing to pair it with and C and D keep 2 and 3.
    QTest::newRow("registered in the middle") << "A B C D"
                                              << "A B N C D"
                                              << "0 1 - 2 3";
    QTest::newRow("deleted in the middle") << "A B C D"
                                           << "A C D"
                                           << "0 2 3";
    // A C D E still stand in rising OLD order, 0 2 3 4, so B alone is marked as moved.
    QTest::newRow("moved down") << "A B C D E"
                                << "A C D B E"
                                << "0 2 3 1m 4";
    QTest::newRow("moved to the top") << "A B C D"
                                      << "D A B C"
                                      << "3m 0 1 2";
    QTest::newRow("changed") << "A B C"
                             << "A B+ C"
                             << "0 1 2";
    // No name matches B~, but it is the one officer left between the pairs A and C on both sides,
    // so it pairs with B.
    QTest::newRow("renamed") << "A B C"
                             << "A B~ C"
                             << "0 1 2";
    QTest::newRow("renamed and changed") << "A B C"
                                         << "A B~+ C"
                                         << "0 1 2";
    // In a gap: by name first, though the place says otherwise.
    QTest::newRow("by name before place") << "A B C D"
                                          << "A C+ B+ D"
                                          << "0 - 1 3";
    // Even an unrelated name pairs by place when it stands alone in the gap: N counts as a change
    // of B, not as one added and one deleted.
    QTest::newRow("by place") << "A B C"
                              << "A N C"
                              << "0 1 2";
    QTest::newRow("two of one name, the second changed") << "A A= B"
                                                         << "A A=+ B"
                                                         << "0 1 2";
    // Both OLD officers are named A, but the one left has the records of index 1, so the records
    // decide and not the order.
    QTest::newRow("two of one name, the first deleted") << "A A= B"
                                                        << "A= B"
                                                        << "1 2";
    QTest::newRow("the earliest of equals") << "A A"
                                            << "A"
                                            << "0";
    // Both X are identical, so index 1 wins over 2; this tells the earliest match apart from the
    // first officer of the list, which is Y.
    QTest::newRow("the earliest of equals, not the last") << "Y X X"
                                                          << "X"
                                                          << "1";
    QTest::newRow("fewer in NEW") << "A B C D E"
                                  << "B"
                                  << "1";
    // The expected text is empty because only NEW officers are shown; a deleted one appears just
    // by its index being absent.
    QTest::newRow("none in NEW") << "A B"
                                 << ""
                                 << "";
    QTest::newRow("none in OLD") << ""
                                 << "A B"
                                 << "- -";
    QTest::newRow("more in NEW at the end") << "A B"
                                            << "A B C D"
                                            << "0 1 - -";
    // As many namesakes paired at their places as by the longest pairing by name: at their
    // places, not shifted into one added and one deleted.
    QTest::newRow("two of one name, both changed, the first renamed") << "A A="
                                                                      << "A~+ A=+"
                                                                      << "0 1";
    // Paired by place, Y would be renamed into X and X deleted: X moved instead, Y deleted.
    QTest::newRow("in a gap, the records of one deleted") << "X A B Y"
                                                          << "A B X"
                                                          << "1 2 0m";
    // Two subsequences as long: the one of the earlier OLD officers stays, the other moves.
    QTest::newRow("two exchanged") << "A B C D"
                                   << "A C B D"
                                   << "0 2m 1 3";
}

void PatchDiffTest::pairing()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, pairing);

    const ScenarioData old = scenario(before);
    const ScenarioData now = scenario(after);
    const ScenarioPairing paired = pairOfficers(old, now);
    QStringList shown;
    for (qsizetype j = 0; j < paired.oldOf.size(); ++j) {
        const qsizetype i = paired.oldOf.at(j);
        shown.append(i < 0 ? QStringLiteral("-")
                           : QString::number(i) + (paired.moved.at(j) ? u"m"_qs : QString()));
        // oldOf and newOf must be inverse to each other: if NEW officer j came from OLD officer i,
        // then i must lead back to j.
        if (i >= 0)
            QCOMPARE(paired.newOf.at(i), j);
    }
    QCOMPARE(shown.join(u' '), pairing);
}

// The officers a diff names, as "action number" words: one change stays one officer.
void PatchDiffTest::actions_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("actions");

    // Officers that stay as they were do not enter the patch, so the list is empty.
    QTest::newRow("nothing") << "A B C"
                             << "A B C"
                             << "";
    QTest::newRow("registered") << "A B C D"
                                << "A B N C D"
                                << "追加 3";
    QTest::newRow("deleted") << "A B C D"
                             << "A C D"
                             << "削除 2";
    // B is named by its OLD number 2, although it stands fourth in NEW.
    QTest::newRow("moved") << "A B C D E"
                           << "A C D B E"
                           << "移動 2";
    QTest::newRow("changed") << "A B C"
                             << "A B+ C"
                             << "変更 2";
    QTest::newRow("renamed") << "A B C"
                             << "A B~ C"
                             << "変更 2";
    // Both numbers are those of OLD, so deleting officer 2 does not turn officer 3 into another 2.
    QTest::newRow("shorter") << "A B C"
                             << "A"
                             << "削除 2,削除 3";
}

void PatchDiffTest::actions()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, actions);

    const Patch patch = diff({scenario(before)}, {scenario(after)});
    QStringList shown;
    for (const PatchOfficer &officer : patch.officers) {
        // An added officer has no place in OLD, so its NEW index is shown; every other action goes
        // by the OLD index. Adding 1 gives the number counted from 1.
        const qsizetype index
            = officer.action == PatchAction::Add ? officer.newIndex : officer.oldIndex;
        shown.append(actionWord(officer.action) + u' ' + QString::number(index + 1));
    }
    QCOMPARE(shown.join(u','), actions);
}

void PatchDiffTest::scenarioCounts()
{
    // Calls diffPatch directly, since the diff helper would end the program on the refusal that is
    // expected here.
    const std::variant<Patch, QString> made = diffPatch(roster({"A", "B"}), roster({"A"}));
    QVERIFY(std::holds_alternative<QString>(made));
    QVERIFY(std::get<QString>(made).contains(u"シナリオの数"));
}

// Edits as the window makes them on the demo archive: the patch between carries the one into the
// other, again changes nothing, and taken back gives the first.
void PatchDiffTest::demoRoundTrip()
{
    const QList<ScenarioData> a = demoRoster(demoOfficerCounts(false), 3);
    QList<ScenarioData> b = a;
    // put, remove and insert change all three lists at the same index; touching only one would
    // join the records of different officers from there on.
    const auto put = [&](qsizetype s, qsizetype i, const OfficerDetail &officer) {
        b[s].AppData[i] = officer.AppData;
        b[s].PrsData[i] = officer.PrsData;
        b[s].NameData[i] = officer.NameData;
    };
    const auto remove = [&](qsizetype s, qsizetype i) {
        b[s].AppData.remove(i);
        b[s].PrsData.remove(i);
        b[s].NameData.remove(i);
    };
    const auto insert = [&](qsizetype s, qsizetype i, const OfficerDetail &officer) {
        b[s].AppData.insert(i, officer.AppData);
        b[s].PrsData.insert(i, officer.PrsData);
        b[s].NameData.insert(i, officer.NameData);
    };
    const QString year = QStringLiteral("登場年");
    // Visits 5, 22, 39 and so on up to 192, which makes 12 officers; the count of changes below
    // depends on these bounds.
    for (qsizetype i = 5; i < 200; i += 17) {
        OfficerDetail officer = officerAt(a[1], i);
        const qint32 now = valueOf(officer, year);
        put(1, i, withValue(officer, year, now > 1460 ? now - 1 : now + 1));
    }
    OfficerDetail renamed = officerAt(a[2], 40);
    storeGivenName(renamed.NameData, QStringLiteral("新名"));
    put(2, 40, renamed);
    // The deletion at 10 and the insertion at 50 lie far apart, with unchanged officers between
    // them, so they count as one deleted and one added rather than as a change by place.
    remove(3, 10);
    insert(3, 50, officerAt(a[0], 7));
    // Taken from b before the removal, since index 3 holds another officer afterwards. The index
    // 100 counts in the list already shortened by one.
    const OfficerDetail moved = officerAt(b[4], 3);
    remove(4, 3);
    insert(4, 100, moved);
    // The last officer goes, so a deletion with nothing behind it is covered too.
    remove(5, b[5].NameData.size() - 1);

    const Patch patch = throughFile(diff(a, b));
    const PatchCounts counts = countsOf(patch);
    // The 12 changed years and the one renamed officer, which counts as changed because it kept
    // its place.
    QCOMPARE(counts.changed, 12 + 1);
    QCOMPARE(counts.added, 1);
    // One officer from scenario index 3 and the last one from index 5; the moved officer must not
    // show up here or among the added.
    QCOMPARE(counts.deleted, 2);
    QCOMPARE(counts.moved, 1);

    const PatchRunResult applied = runPatches(a, {patch});
    QVERIFY(!applied.refused);
    QVERIFY(result(a, applied) == b);

    // On a roster that already is NEW, each officer must be recognised as applied, the added,
    // deleted and moved ones included, or a second run would add or move them again.
    const PatchRunResult again = runPatches(b, {patch});
    QVERIFY(!again.refused);
    QVERIFY(!again.changes());
    for (const OfficerOutcome &officer : again.patches.front().officers)
        QCOMPARE(officer.status, PatchStatus::Applied);

    PatchRunOptions revert;
    revert.revert = true;
    const PatchRunResult back = runPatches(b, {patch}, revert);
    QVERIFY(!back.refused);
    // Equality with a needs the deleted officers back at their old places with all their records,
    // so the patch file has to carry these whole.
    QVERIFY(result(b, back) == a);
}

// Runs the tests with a QCoreApplication and no GUI. The class with Q_OBJECT is defined in a
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(PatchDiffTest)
#include "tst_patchdiff.moc"
