#include "RosterFixture.h"
#include "WindowControls.h"

#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The four move buttons: how an officer moves is the roster's (tests/roster/tst_move); here, that
// each button moves by its own count and direction, the list shows the result with only the
// lines between the two places built anew, and the moved officer is selected and saved.
class MoveButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void move_data();
    void move();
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

void MoveButtonsTest::move_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<Button>("which");
    QTest::addColumn<int>("to");

    // Far enough from either end that one place and ten differ.
    QTest::newRow("↑") << 14 << Up << 13;
    QTest::newRow("↑↑") << 14 << Up10 << 4;
    QTest::newRow("↓") << 5 << Down << 6;
    QTest::newRow("↓↓") << 5 << Down10 << 15;
}

void MoveButtonsTest::move()
{
    QFETCH(int, from);
    QFETCH(Button, which);
    QFETCH(int, to);

    RosterFixture fixture;
    const RosterFixture::Roster officers = RosterFixture::roster(25);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(from);
    const QList<QListWidgetItem *> before = listItems(window);

    button(window, which)->click();

    // Only the lines between the old and the new place are built anew.
    const QList<QListWidgetItem *> after = listItems(window);
    for (int row = 0; row < officers.size(); ++row) {
        if (row < qMin(from, to) || row > qMax(from, to))
            QCOMPARE(after.at(row), before.at(row));
    }
    RosterFixture::Roster expected = officers;
    expected.move(from, to);
    QVERIFY(fixture.platform().messages.isEmpty());
    fixture.expectRoster({expected}, 0, to);
}

void MoveButtonsTest::moveInSecondScenarioIsSaved()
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

QTEST_MAIN(MoveButtonsTest)
#include "tst_reorder.moc"
