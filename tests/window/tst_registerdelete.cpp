/*
 * Clicks the register and delete buttons in a window started by a RosterFixture and compares the
 * result with a roster the test changes in the same way. Registering appends at the end and
 * selects the new officer; deleting selects the one that moves up into the gap, or the new last
 * one. The list, the globals and the three record lists of a scenario must keep the same length
 * and order throughout. At a limit a click changes nothing and leaves one message.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The 登録 and 削除 buttons: what a new officer holds and whom a deletion selects are the roster's
// (tests/roster/tst_register); here, the limits of 999 and 1 officers with their messages, the
// list that shows the result, and where it stands scrolled after a deletion.
class RegisterDeleteButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void registerAppendsTheDefaultOfficer();
    void registerStopsAt999();
    void deleteSelectsTheFollowingOfficer_data();
    void deleteSelectsTheFollowingOfficer();
    void deleteStopsAtOne();
    void deleteKeepsTheScrollPosition();
    void deleteLastWithListAtTop();

private:
    static int firstVisibleRow(const frmVELMO &window);
};

// indexAt() takes viewport coordinates, so the top left corner gives the line at the top, even one
// partly scrolled out. With no line there the index is invalid and the row is -1.
int RegisterDeleteButtonsTest::firstVisibleRow(const frmVELMO &window)
{
    const QListWidget *list = lstName(window);
    return list->indexAt(list->viewport()->rect().topLeft()).row();
}

void RegisterDeleteButtonsTest::registerAppendsTheDefaultOfficer()
{
    RosterFixture fixture;
    const RosterFixture::Roster first = RosterFixture::roster(3);
    // Registering takes place in the second scenario, so that a new officer appended to the first
    // would be noticed.
    const RosterFixture::Roster second = RosterFixture::roster(11, 20);
    frmVELMO &window = fixture.start({first, second});
    cmbScenario(window)->setCurrentIndex(1);
    const QList<QListWidgetItem *> before = listItems(window);

    button(window, "btnRegist")->click();

    // These are pointers, not texts: the eleven old lines must be the same items as before, so the
    // list may not be filled anew.
    QCOMPARE(listItems(window).mid(0, 11), before);
    QCOMPARE(lstName(window)->item(11)->text(), QStringLiteral("012 - 新規武将"));
    QVERIFY(fixture.platform().messages.isEmpty());

    // Just the fields set here differ from a default OfficerDetail; the comparison below covers
    // all the others as well.
    OfficerDetail fresh;
    fresh.PrsData.Yobi1 = fresh.PrsData.Yobi2 = fresh.PrsData.Yobi3 = 0xFFFF;
    fresh.NameData.Sei1 = 0x9056;
    fresh.NameData.Sei2 = 0x8B4B;
    fresh.NameData.Mei1 = 0x9590;
    fresh.NameData.Mei2 = 0x8FAB;
    RosterFixture::Roster expected = second;
    expected.append(fresh);
    QCOMPARE(shownYearAndFace(window), QStringLiteral("1454 0"));
    fixture.expectRoster({first, expected}, 1, 11);
}

void RegisterDeleteButtonsTest::registerStopsAt999()
{
    RosterFixture fixture;
    // One below the limit: the first click reaches 999, which is still allowed, and the second is
    // refused.
    frmVELMO &window = fixture.start({RosterFixture::roster(998)});

    button(window, "btnRegist")->click();
    QCOMPARE(lstName(window)->count(), 999);
    QCOMPARE(lstName(window)->item(998)->text(), QStringLiteral("999 - 新規武将"));
    QCOMPARE(GVar_OfficerNo, 998);
    QVERIFY(fixture.platform().messages.isEmpty());

    button(window, "btnRegist")->click();
    fixture.expectMessages({{QStringLiteral("これ以上登録できません。"), vbExclamation,
        QStringLiteral("処理エラー")}});
    QCOMPARE(lstName(window)->count(), 999);
    // AppData, PrsData and NameData run in parallel by officer index, so a refused click may not
    // lengthen any of them.
    QCOMPARE(GVar_Scenario.at(0).AppData.size(), 999);
    QCOMPARE(GVar_Scenario.at(0).PrsData.size(), 999);
    QCOMPARE(GVar_Scenario.at(0).NameData.size(), 999);
}

void RegisterDeleteButtonsTest::deleteSelectsTheFollowingOfficer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selected");

    // Without row 4 the officer from row 5 moves into it, so the selection stays at 4. After the
    // last one nobody follows, and 9 becomes 8.
    QTest::newRow("fifth of ten") << 10 << 4 << 4;
    QTest::newRow("last of ten") << 10 << 9 << 8;
}

void RegisterDeleteButtonsTest::deleteSelectsTheFollowingOfficer()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, selected);

    RosterFixture fixture;
    const RosterFixture::Roster other = RosterFixture::roster(4, 200);
    const RosterFixture::Roster officers = RosterFixture::roster(count);
    frmVELMO &window = fixture.start({other, officers});
    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(deleted);

    button(window, "btnDelete")->click();

    RosterFixture::Roster expected = officers;
    expected.removeAt(deleted);
    QVERIFY(fixture.platform().messages.isEmpty());
    fixture.expectRoster({other, expected}, 1, selected);
}

void RegisterDeleteButtonsTest::deleteStopsAtOne()
{
    RosterFixture fixture;
    // The first click deletes row 0 and leaves the second officer in its place; the second click
    // must leave that officer alone.
    const RosterFixture::Roster officers = RosterFixture::roster(2);
    frmVELMO &window = fixture.start({officers});

    button(window, "btnDelete")->click();
    QVERIFY(fixture.platform().messages.isEmpty());
    button(window, "btnDelete")->click();

    fixture.expectMessages({{QStringLiteral("これ以上削除できません。"), vbExclamation,
        QStringLiteral("処理エラー")}});
    QCOMPARE(RosterFixture::heldRoster(0), RosterFixture::Roster {officers.at(1)});
    QCOMPARE(listLines(window), QStringList {officerLine(0, officers.at(1).NameData)});
    QCOMPARE(GVar_OfficerNo, 0);
}

void RegisterDeleteButtonsTest::deleteKeepsTheScrollPosition()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(200)});
    QListWidget *list = lstName(window);
    fixture.clickLine(60);
    // Puts row 50 at the top with the selected row 60 below it, so the list stands neither at its
    // start nor at its end.
    list->scrollToItem(list->item(50), QAbstractItemView::PositionAtTop);
    const int top = firstVisibleRow(window);
    QVERIFY(top > 0);
    // The selected line has to be wholly in view beforehand, or the list would have a reason to
    // scroll and the comparison would prove nothing.
    QVERIFY(list->visualItemRect(list->item(60)).bottom() < list->viewport()->height());

    button(window, "btnDelete")->click();

    QCOMPARE(firstVisibleRow(window), top);
    QCOMPARE(list->currentRow(), 60);
    // Row 60 held officer 61 of the roster. After the deletion officer 62 stands there, under the
    // unchanged line number 061.
    QCOMPARE(
        list->item(60)->text(), officerLine(60, RosterFixture::roster(1, 62).first().NameData));
}

void RegisterDeleteButtonsTest::deleteLastWithListAtTop()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(100)});
    QListWidget *list = lstName(window);
    fixture.clickLine(99);
    // Comes after the click, which needs row 99 in view. The selected line is now far below the
    // visible part.
    list->scrollToTop();

    button(window, "btnDelete")->click();

    QCOMPARE(list->count(), 99);
    QCOMPARE(list->currentRow(), 98);
    QCOMPARE(GVar_OfficerNo, 98);
    // The new last line is brought into view.
    const QRect shown = list->visualItemRect(list->item(98));
    QVERIFY(list->viewport()->rect().intersects(shown));
}

QTEST_MAIN(RegisterDeleteButtonsTest)
#include "tst_registerdelete.moc"
