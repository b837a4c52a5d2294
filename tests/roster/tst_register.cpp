/*
 * Adds an officer to the shown scenario or deletes one, then checks the records, the list update
 * and that no message was raised. The two differ in how they update the list: adding inserts a
 * single line at the end, while deleting refills the whole list because the numbers after the gap
 * change. A second scenario is held in every test and must come through unchanged.
 */
#include "RosterData.h"

#include "roster/OfficerList.h"
#include "roster/RegisterDelete.h"
#include "scenario/Globals.h"

#include <QTest>

// Registering a new officer at the end and deleting one, on the records alone.
class RegisterDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    void registerAppendsTheDefaultOfficer_data();
    void registerAppendsTheDefaultOfficer();
    void deleteSelectsTheFollowingOfficer_data();
    void deleteSelectsTheFollowingOfficer();
};

void RegisterDeleteTest::registerAppendsTheDefaultOfficer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");

    QTest::newRow("twelfth") << 11 << QStringLiteral("012 - 新規武将");
    QTest::newRow("999th") << 998 << QStringLiteral("999 - 新規武将");
    // With no officers at all, the new one gets index 0 and the number 001.
    QTest::newRow("first of an empty block") << 0 << QStringLiteral("001 - 新規武将");
}

void RegisterDeleteTest::registerAppendsTheDefaultOfficer()
{
    QFETCH(int, count);
    QFETCH(QString, line);

    const RosterData::Roster first = RosterData::roster(3);
    const RosterData::Roster second = RosterData::roster(count, 20);
    ScenarioFixture fixture({first, second}, 1, 0);
    const QStringList before = officerLines();

    const ListUpdate update = GSub_AddDetail();

    // The expected record is OfficerDetail's default with only these fields set. The third code of
    // each name part stays at its default, as the name has two characters in each.
    OfficerDetail fresh;
    fresh.PrsData.Yobi1 = fresh.PrsData.Yobi2 = fresh.PrsData.Yobi3 = 0xFFFF;
    fresh.NameData.Sei1 = 0x9056;
    fresh.NameData.Sei2 = 0x8B4B;
    fresh.NameData.Mei1 = 0x9590;
    fresh.NameData.Mei2 = 0x8FAB;
    RosterData::Roster expected = second;
    expected.append(fresh);
    QCOMPARE(RosterData::heldRoster(1), expected);
    QCOMPARE(RosterData::heldRoster(0), first);

    // One line added at the end and selected; the others stay as they are.
    QCOMPARE(
        update.lines, (QList<ListUpdate::Line> {{ListUpdate::Line::Insert, qint32(count), line}}));
    QVERIFY(!update.refill);
    // The count before adding is also the index of the new last line.
    QCOMPARE(update.select, count);
    QCOMPARE(ScenarioFixture::applied(before, update), officerLines());
    QVERIFY(fixture.platform().messages.isEmpty());
}

void RegisterDeleteTest::deleteSelectsTheFollowingOfficer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selected"); // -1: nothing deleted, nothing selected

    QTest::newRow("fifth of ten") << 10 << 4 << 4;
    QTest::newRow("first of ten") << 10 << 0 << 0;
    // With no officer following, the selection falls back by one: 9 was the last index, so 8 is
    // selected.
    QTest::newRow("last of ten") << 10 << 9 << 8;
    QTest::newRow("one of two") << 2 << 0 << 0;
    QTest::newRow("last of two") << 2 << 1 << 0;
    // This -1 follows a real deletion, so the update still carries a refill, unlike in the two
    // rows below.
    QTest::newRow("the only one leaves no line to select") << 1 << 0 << -1;
    QTest::newRow("no officer") << 10 << -1 << -1;
    QTest::newRow("beyond the officers") << 10 << 10 << -1;
}

void RegisterDeleteTest::deleteSelectsTheFollowingOfficer()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, selected);

    const RosterData::Roster other = RosterData::roster(4, 200);
    const RosterData::Roster officers = RosterData::roster(count);
    // The fixture gets 0 where the row has -1, so officer 0 is current in that row and must still
    // not be deleted: the argument decides.
    ScenarioFixture fixture({other, officers}, 1, qMax(deleted, 0));

    const ListUpdate update = GSub_DeleteDetail(deleted);

    RosterData::Roster expected = officers;
    const bool removes = deleted >= 0 && deleted < count;
    if (removes)
        expected.removeAt(deleted);
    QCOMPARE(RosterData::heldRoster(1), expected);
    QCOMPARE(RosterData::heldRoster(0), other);
    QCOMPARE(update.select, selected);
    if (removes) {
        // Every line is renumbered, and the list stays scrolled where it was.
        QCOMPARE(update.refill, std::optional<QStringList>(officerLines()));
        QVERIFY(update.keepScroll);
    } else {
        // A refused deletion must return a wholly default update, which leaves the list as it is.
        QCOMPARE(update, ListUpdate {});
    }
    QVERIFY(update.lines.isEmpty());
    QVERIFY(fixture.platform().messages.isEmpty());
}

QTEST_GUILESS_MAIN(RegisterDeleteTest)
#include "tst_register.moc"
