/*
 * Moves officers up and down within a scenario and checks the records together with the update
 * returned for the list. Each row gives the expected order as old indexes, from which the expected
 * roster is put together and compared with the one held afterwards. The update is also replayed on
 * the lines taken before the move, which must give the lines made from the moved records. A move
 * reads the officer from GVar_OfficerNo but leaves it unchanged, so a caller has to set it before
 * moving the same officer again.
 */
#include "RosterData.h"

#include "roster/OfficerList.h"
#include "roster/Reorder.h"
#include "scenario/Globals.h"

#include <QTest>

// Moving an officer by exchanges with its neighbours, on the records alone: every record travels
// whole, only the lines between the old and the new place are rebuilt, the moved officer is
// selected.
class ReorderTest : public QObject
{
    Q_OBJECT

private slots:
    void move_data();
    void move();
    void downTenThenUpTenRestoresTheOrder();
};

namespace {

// The order 0 to count - 1 with the officer at from moved to to.
QList<int> movedOrder(int count, int from, int to)
{
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order.append(i);
    order.move(from, to);
    return order;
}

} // namespace

void ReorderTest::move_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("places");
    // A plain int, so that rows can also pass values that are neither moveUp nor moveDown.
    QTest::addColumn<int>("direction");
    // The new order as the old indexes, and the line to select (-1: none).
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("selected");

    QTest::newRow("up one") << 6 << 4 << 1 << int(moveUp) << movedOrder(6, 4, 3) << 3;
    QTest::newRow("down one") << 6 << 1 << 1 << int(moveDown) << movedOrder(6, 1, 2) << 2;
    // A move stops at the end of the list instead of being refused: only three of the ten places
    // exist above officer 3, so it lands on 0.
    QTest::newRow("up ten with three above")
        << 6 << 3 << 10 << int(moveUp) << movedOrder(6, 3, 0) << 0;
    QTest::newRow("down ten with three below")
        << 6 << 2 << 10 << int(moveDown) << movedOrder(6, 2, 5) << 5;
    QTest::newRow("up ten in the middle")
        << 25 << 14 << 10 << int(moveUp) << movedOrder(25, 14, 4) << 4;
    QTest::newRow("up ten from the tenth line")
        << 25 << 9 << 10 << int(moveUp) << movedOrder(25, 9, 0) << 0;
    QTest::newRow("down ten, eight below")
        << 25 << 16 << 10 << int(moveDown) << movedOrder(25, 16, 24) << 24;
    QTest::newRow("down ten to the bottom exactly")
        << 25 << 14 << 10 << int(moveDown) << movedOrder(25, 14, 24) << 24;
    // At the end of the list nothing is exchanged, but the officer's own line is still selected,
    // unlike in the rows with -1 below.
    QTest::newRow("the top goes no higher")
        << 4 << 0 << 1 << int(moveUp) << movedOrder(4, 0, 0) << 0;
    QTest::newRow("the top goes no higher by ten")
        << 4 << 0 << 10 << int(moveUp) << movedOrder(4, 0, 0) << 0;
    QTest::newRow("the bottom goes no lower")
        << 4 << 3 << 1 << int(moveDown) << movedOrder(4, 3, 3) << 3;
    QTest::newRow("the bottom goes no lower by ten")
        << 4 << 3 << 10 << int(moveDown) << movedOrder(4, 3, 3) << 3;
    QTest::newRow("alone, up") << 1 << 0 << 10 << int(moveUp) << movedOrder(1, 0, 0) << 0;
    QTest::newRow("alone, down") << 1 << 0 << 10 << int(moveDown) << movedOrder(1, 0, 0) << 0;
    QTest::newRow("no places") << 6 << 2 << 0 << int(moveDown) << movedOrder(6, 2, 2) << 2;
    // Nothing happens at all: no line, no selection.
    QTest::newRow("no direction") << 6 << 2 << 1 << 0 << movedOrder(6, 2, 2) << -1;
    QTest::newRow("unknown direction") << 6 << 2 << 1 << 3 << movedOrder(6, 2, 2) << -1;
    // With no valid officer to start from, movedOrder(6, 0, 0) simply stands for the unchanged
    // order.
    QTest::newRow("no officer selected")
        << 6 << -1 << 1 << int(moveUp) << movedOrder(6, 0, 0) << -1;
    QTest::newRow("selection beyond the officers")
        << 6 << 6 << 1 << int(moveDown) << movedOrder(6, 0, 0) << -1;
}

void ReorderTest::move()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, places);
    QFETCH(int, direction);
    QFETCH(QList<int>, order);
    QFETCH(int, selected);

    const RosterData::Roster officers = RosterData::roster(count);
    // A second scenario that is not shown, to prove that the move leaves it alone.
    const RosterData::Roster other = RosterData::roster(3, 100);
    ScenarioFixture fixture({other, officers}, 1, from);
    const QStringList before = officerLines();

    const ListUpdate update = GSub_MoveLstName(places, direction);

    RosterData::Roster expected;
    for (const int old : order)
        expected.append(officers.at(old));
    QCOMPARE(RosterData::heldRoster(1), expected);
    QCOMPARE(RosterData::heldRoster(0), other);
    QCOMPARE(update.select, selected);
    QVERIFY(!update.refill);
    QVERIFY(!update.keepScroll);
    // The lines follow the records, each exchange rebuilding its two lines only.
    QCOMPARE(ScenarioFixture::applied(before, update), officerLines());
    // The distance travelled is the number of exchanges. From 14 to 4 that is 10, and with four
    // changes for each exchange the update holds 40.
    const qsizetype exchanges = selected < 0 ? 0 : qAbs(selected - from);
    QCOMPARE(update.lines.size(), 4 * exchanges);
    for (const ListUpdate::Line &line : update.lines) {
        // A selected of -1 never reaches this check, because the update then has no lines.
        QVERIFY(line.row >= qMin(from, selected) && line.row <= qMax(from, selected));
        QVERIFY(line.change != ListUpdate::Line::Rename);
    }
    // The selection handler, not the move, names the officer selected.
    QCOMPARE(GVar_OfficerNo, from);
}

void ReorderTest::downTenThenUpTenRestoresTheOrder()
{
    const RosterData::Roster officers = RosterData::roster(40);
    ScenarioFixture fixture({officers}, 0, 12);

    const ListUpdate down = GSub_MoveLstName(10, moveDown);
    QCOMPARE(down.select, 22);
    // Stands in for the selection handler. Without it the second move would start from place 12
    // again, where old officer 13 now stands, and take that one up to 2.
    GVar_OfficerNo = down.select;
    const ListUpdate up = GSub_MoveLstName(10, moveUp);
    QCOMPARE(up.select, 12);
    QCOMPARE(RosterData::heldRoster(0), officers);
}

QTEST_GUILESS_MAIN(ReorderTest)
#include "tst_move.moc"
