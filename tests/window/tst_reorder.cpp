#include "RosterFixture.h"
#include "WindowControls.h"

#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The four move buttons: records travel whole, only the names on the lines move, the moved
// officer stays selected.
class ReorderTest : public QObject
{
    Q_OBJECT

private slots:
    void move_data();
    void move();
    void downTenThenUpTenRestoresTheOrder();
    void moveInSecondScenarioIsSaved();
};

enum Button { Up, Up10, Down, Down10 };
Q_DECLARE_METATYPE(Button)

static QPushButton *button(frmVELMO &window, Button which)
{
    switch (which) {
    case Up:
        return button(window, "btnMoveUp");
    case Up10:
        return button(window, "btnMoveUp10");
    case Down:
        return button(window, "btnMoveDown");
    case Down10:
        return button(window, "btnMoveDown10");
    }
    return nullptr;
}

void ReorderTest::move_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<Button>("which");
    // The new order as the old indexes.
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("selected");

    QTest::newRow("up one") << 6 << 4 << Up << QList<int> {0, 1, 2, 4, 3, 5} << 3;
    QTest::newRow("down one") << 6 << 1 << Down << QList<int> {0, 2, 1, 3, 4, 5} << 2;
    QTest::newRow("up ten with three above")
        << 6 << 3 << Up10 << QList<int> {3, 0, 1, 2, 4, 5} << 0;
    QTest::newRow("down ten with three below")
        << 6 << 2 << Down10 << QList<int> {0, 1, 3, 4, 5, 2} << 5;
    QTest::newRow("top cannot go up") << 4 << 0 << Up << QList<int> {0, 1, 2, 3} << 0;
    QTest::newRow("top cannot go up ten") << 4 << 0 << Up10 << QList<int> {0, 1, 2, 3} << 0;
    QTest::newRow("bottom cannot go down") << 4 << 3 << Down << QList<int> {0, 1, 2, 3} << 3;
    QTest::newRow("bottom cannot go down ten") << 4 << 3 << Down10 << QList<int> {0, 1, 2, 3} << 3;
    QTest::newRow("alone, up") << 1 << 0 << Up10 << QList<int> {0} << 0;
    QTest::newRow("alone, down") << 1 << 0 << Down10 << QList<int> {0} << 0;

    QList<int> upTen;
    for (int i = 0; i < 25; ++i)
        upTen.append(i);
    upTen.move(14, 4);
    QTest::newRow("up ten in the middle") << 25 << 14 << Up10 << upTen << 4;
    QList<int> nearTop;
    for (int i = 0; i < 25; ++i)
        nearTop.append(i);
    nearTop.move(9, 0);
    QTest::newRow("up ten from the tenth line") << 25 << 9 << Up10 << nearTop << 0;
    QList<int> nearBottom;
    for (int i = 0; i < 25; ++i)
        nearBottom.append(i);
    nearBottom.move(16, 24);
    QTest::newRow("down ten, eight below") << 25 << 16 << Down10 << nearBottom << 24;
    QList<int> exactBottom;
    for (int i = 0; i < 25; ++i)
        exactBottom.append(i);
    exactBottom.move(14, 24);
    QTest::newRow("down ten to the bottom exactly") << 25 << 14 << Down10 << exactBottom << 24;
}

void ReorderTest::move()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(Button, which);
    QFETCH(QList<int>, order);
    QFETCH(int, selected);

    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(count);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(from);
    const QList<QListWidgetItem *> before = listItems(window);

    button(window, which)->click();

    // Only the lines between the old and the new place are built anew.
    const QList<QListWidgetItem *> after = listItems(window);
    for (int row = 0; row < count; ++row) {
        if (row < qMin(from, selected) || row > qMax(from, selected))
            QCOMPARE(after.at(row), before.at(row));
    }
    RosterFixture::Roster expected;
    for (int old : order)
        expected.append(officers.at(old));
    QVERIFY(fixture.platform().messages.isEmpty());
    fixture.expectRoster({expected}, 0, selected);
}

void ReorderTest::downTenThenUpTenRestoresTheOrder()
{
    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(40);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(12);

    button(window, "btnMoveDown10")->click();
    QCOMPARE(GVar_OfficerNo, 22);
    button(window, "btnMoveUp10")->click();
    fixture.expectRoster({officers}, 0, 12);
}

void ReorderTest::moveInSecondScenarioIsSaved()
{
    RosterFixture fixture;
    const RosterFixture::Roster first = RosterFixture::roster(5);
    const RosterFixture::Roster second = RosterFixture::roster(5, 100);
    frmVELMO &window = fixture.start({first, second});
    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(4);

    button(window, "btnMoveUp")->click();
    button(window, "btnMoveUp")->click();

    RosterFixture::Roster expected = second;
    expected.move(4, 2);
    fixture.expectRoster({first, expected}, 1, 2);
}

QTEST_MAIN(ReorderTest)
#include "tst_reorder.moc"
