/*
 * Drives a whole frmVELMO window through a RosterFixture and checks what the user sees against
 * what the program holds. A test builds rosters, passes them to the fixture as the scenarios of an
 * archive, then clicks or types, and compares the list lines, the current row and the globals
 * GVar_ScenarioNo and GVar_OfficerNo. The row and GVar_OfficerNo both count from 0 and have to
 * agree after an action. Answers to input and file dialogs are queued on the fixture's platform
 * before the action that opens the dialog, and messages are read back from there afterwards.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The officer list of the chosen scenario, the search box and renaming by double-click.
class OfficerListTest : public QObject
{
    Q_OBJECT

private slots:
    void openingShowsFirstScenario();
    void choosingScenarioSelectsItsFirstOfficer();
    void scenarioMissingFromArchiveIsRefused();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void searchFolding_data();
    void searchFolding();
    void searchStepsThroughMatches();
    void searchFindingNothingChangesNothing();
    void enterInSearchBoxSearches();
    void rename_data();
    void rename();
    void renameAsksForBothParts();
    void linesBeyond999KeepTheirNumbers();

private:
    static void doubleClick(frmVELMO &window, int row);
    static QList<RosterFixture::Roster> namedScenario(const QStringList &names);
};

// Builds a one-scenario archive whose officers carry the given names in order. The whole name goes
// into the surname and the given name stays empty, so a line shows just the text passed in.
QList<RosterFixture::Roster> OfficerListTest::namedScenario(const QStringList &names)
{
    RosterFixture::Roster officers;
    for (qsizetype i = 0; i < names.size(); ++i)
        officers.append(RosterFixture::officer(int(i) + 1, names.at(i), QString()));
    // The braces wrap the roster in a list of scenarios, which is what start() takes.
    return {officers};
}

// A click on the line, then the double-click on it.
void OfficerListTest::doubleClick(frmVELMO &window, int row)
{
    QListWidget *list = lstName(window);
    // visualItemRect() answers in viewport coordinates, so the events go to the viewport and not
    // to the list itself. The row has to be scrolled into view, or the point lies outside the
    // visible area.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QWidget *viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

void OfficerListTest::openingShowsFirstScenario()
{
    RosterFixture fixture;
    // Twelve officers against three in the second scenario, so that showing the wrong scenario
    // changes the line count.
    const RosterFixture::Roster first = RosterFixture::roster(12);
    frmVELMO &window = fixture.start({first, RosterFixture::roster(3, 50)});

    QCOMPARE(GVar_ScenarioNo, 0);
    QCOMPARE(cmbScenario(window)->currentIndex(), 0);
    const QStringList lines = listLines(window);
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.first(), QStringLiteral("001 - 武将１"));
    // The line number is the row plus one, padded to three digits: row 11 gives 012.
    QCOMPARE(lines.at(11), QStringLiteral("012 - 武将１２"));
    QCOMPARE(lstName(window)->currentRow(), 0);
    QCOMPARE(GVar_OfficerNo, 0);
    // With uniform sizes Qt measures one line and takes its height for the others, which keeps a
    // long list quick to lay out.
    QVERIFY(lstName(window)->uniformItemSizes());
    QVERIFY(fixture.platform().messages.isEmpty());
}

// The two scenarios have names from different ranges, 1 to 6 and 50 to 52, so a line left over
// from the other scenario would show.
void OfficerListTest::choosingScenarioSelectsItsFirstOfficer()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(6), RosterFixture::roster(3, 50)});

    // Row 4 is chosen first because a reset to row 0 could not be seen from row 0. It is also
    // beyond the three lines of the next scenario, where it would be no valid row.
    fixture.clickLine(4);
    QCOMPARE(GVar_OfficerNo, 4);

    cmbScenario(window)->setCurrentIndex(1);
    QCOMPARE(GVar_ScenarioNo, 1);
    // The boxes beside the list have to follow too, not just the list and the globals.
    QCOMPARE(shownYearAndFace(window), yearAndFace(RosterFixture::heldRoster(1).first()));
    QCOMPARE(listLines(window),
        (QStringList {QStringLiteral("001 - 武将５０"), QStringLiteral("002 - 武将５１"),
            QStringLiteral("003 - 武将５２")}));
    QCOMPARE(lstName(window)->currentRow(), 0);
    QCOMPARE(GVar_OfficerNo, 0);

    // The selection of the first visit is forgotten.
    cmbScenario(window)->setCurrentIndex(0);
    QCOMPARE(GVar_ScenarioNo, 0);
    QCOMPARE(lstName(window)->count(), 6);
    QCOMPARE(lstName(window)->currentRow(), 0);
    QCOMPARE(GVar_OfficerNo, 0);
    QVERIFY(fixture.platform().messages.isEmpty());
}

// The archive holds scenarios 0 and 1, while the drop-down list also offers ones it lacks.
// Scenario 1 and row 2 are chosen beforehand, so falling back to the defaults 0 and 0 would fail
// the test.
void OfficerListTest::scenarioMissingFromArchiveIsRefused()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(6), RosterFixture::roster(3, 50)});
    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(2);
    const QStringList before = listLines(window);

    cmbScenario(window)->setCurrentIndex(4);

    fixture.expectMessages({{QStringLiteral("このシナリオのデータはありません。"), vbExclamation,
        QStringLiteral("処理エラー")}});
    // The drop-down list goes back from 4 to 1. That return must not act as a fresh choice of
    // scenario 1, which would select row 0 again instead of keeping row 2.
    QCOMPARE(cmbScenario(window)->currentIndex(), 1);
    QCOMPARE(GVar_ScenarioNo, 1);
    QCOMPARE(listLines(window), before);
    QCOMPARE(lstName(window)->currentRow(), 2);
    QCOMPARE(GVar_OfficerNo, 2);
}

// The rows pair a stored name with a typed text and say whether the one is found in the other.
// Kana kind, width and letter case must not matter, while a difference in sound must.
void OfficerListTest::searchFolding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("found");

    QTest::newRow("same text") << QStringLiteral("椿原") << QStringLiteral("原") << true;
    QTest::newRow("katakana finds hiragana")
        << QStringLiteral("ねね") << QStringLiteral("ネネ") << true;
    QTest::newRow("hiragana finds katakana")
        << QStringLiteral("ガラシ") << QStringLiteral("らし") << true;
    QTest::newRow("half-width katakana finds hiragana")
        << QStringLiteral("ねね") << QStringLiteral("ﾈﾈ") << true;
    // The typed text has three characters, as half-width kana write the voiced mark separately,
    // and the name has two. The mark must be joined to its kana before the comparison.
    QTest::newRow("voiced half-width katakana")
        << QStringLiteral("がら") << QStringLiteral("ｶﾞﾗ") << true;
    // Guards against reaching the match above by dropping voiced marks, which would make different
    // names equal.
    QTest::newRow("voiced and plain kana differ")
        << QStringLiteral("がら") << QStringLiteral("から") << false;
    QTest::newRow("full-width latin, other case")
        << QStringLiteral("ＡＢＣ") << QStringLiteral("abc") << true;
    QTest::newRow("iteration mark") << QStringLiteral("ゝ") << QStringLiteral("ヽ") << true;
    QTest::newRow("full-width digits in a name")
        << QStringLiteral("０１") << QStringLiteral("01") << true;
    QTest::newRow("the line number is not searched")
        << QStringLiteral("椿原") << QStringLiteral("001") << false;
    // Each line has " - " after its number, so a search through the whole line would move from row
    // 0 to row 1 here.
    QTest::newRow("nor the separator") << QStringLiteral("椿原") << QStringLiteral("-") << false;
}

// The name under test stands in row 1 between two others. The selection starts in row 0, so a hit
// moves it to 1 and a miss leaves it at 0, and the two results cannot be confused.
void OfficerListTest::searchFolding()
{
    QFETCH(QString, name);
    QFETCH(QString, search);
    QFETCH(bool, found);

    RosterFixture fixture;
    frmVELMO &window
        = fixture.start(namedScenario({QStringLiteral("柚木"), name, QStringLiteral("楠見")}));
    txtSearch(window)->setText(search);
    button(window, "btnSearch")->click();

    QCOMPARE(shownYearAndFace(window), yearAndFace(RosterFixture::heldRoster(0).at(found ? 1 : 0)));
    QCOMPARE(lstName(window)->currentRow(), found ? 1 : 0);
    QCOMPARE(GVar_OfficerNo, found ? 1 : 0);
    QVERIFY(fixture.platform().messages.isEmpty());
}

// The search begins after the selected line and wraps round at the end. With matches in rows 2 and
// 7 and a start in row 5, the clicks give 7, 2 and 7.
void OfficerListTest::searchStepsThroughMatches()
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names.append(i == 2 || i == 7 ? QStringLiteral("藍沢") : QStringLiteral("梓川"));
    // Row 4 gets a name that occurs once, for the last part of the test.
    names[4] = QStringLiteral("霞野");
    RosterFixture fixture;
    frmVELMO &window = fixture.start(namedScenario(names));
    txtSearch(window)->setText(QStringLiteral("藍"));

    fixture.clickLine(5);
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 7);
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 2);
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 7);

    // From the last line the search starts at the top.
    fixture.clickLine(9);
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 2);

    // The only match stays selected.
    txtSearch(window)->setText(QStringLiteral("霞"));
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 4);
    // The search goes from row 5 to the end, then from row 0 on, and comes back to row 4 itself.
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 4);
    QCOMPARE(lstName(window)->currentRow(), 4);
    QVERIFY(fixture.platform().messages.isEmpty());
}

void OfficerListTest::searchFindingNothingChangesNothing()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start(
        namedScenario({QStringLiteral("柚木"), QStringLiteral("椿原"), QStringLiteral("楠見")}));
    // Row 1 is selected so that both a jump to the top and a step to the next line would be
    // noticed.
    fixture.clickLine(1);

    txtSearch(window)->setText(QStringLiteral("霞野"));
    button(window, "btnSearch")->click();
    QCOMPARE(lstName(window)->currentRow(), 1);
    QCOMPARE(GVar_OfficerNo, 1);

    // QString::contains() holds for an empty text, so without a case of its own an empty search
    // would move on from row 1 to row 2.
    txtSearch(window)->clear();
    button(window, "btnSearch")->click();
    QCOMPARE(lstName(window)->currentRow(), 1);
    QVERIFY(fixture.platform().messages.isEmpty());
}

void OfficerListTest::enterInSearchBoxSearches()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start(
        namedScenario({QStringLiteral("柚木"), QStringLiteral("椿原"), QStringLiteral("楠見")}));
    txtSearch(window)->setText(QStringLiteral("楠"));
    // Neither the changed text nor an ordinary key may start a search: the match in row 2 is
    // waiting, but the selection stays in row 0.
    QTest::keyClick(txtSearch(window), Qt::Key_Left);
    QCOMPARE(GVar_OfficerNo, 0);
    QTest::keyClick(txtSearch(window), Qt::Key_Return);
    QCOMPARE(GVar_OfficerNo, 2);
    txtSearch(window)->setText(QStringLiteral("柚"));
    // Qt has separate codes for the main Return key and the Enter key of the number pad, so both
    // are pressed. This search starts in row 2 and wraps round to row 0.
    QTest::keyClick(txtSearch(window), Qt::Key_Enter);
    QCOMPARE(GVar_OfficerNo, 0);
    QCOMPARE(txtSearch(window)->text(), QStringLiteral("柚"));
}

// An Answer without a value is a cancelled dialog, while Answer(QString()) is one confirmed with
// nothing in it. The codes are the six stored values, three for the surname and then three for the
// given name, with 0 in unused places.
void OfficerListTest::rename_data()
{
    using Answer = std::optional<QString>;
    QTest::addColumn<Answer>("surname");
    QTest::addColumn<Answer>("givenName");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("codes");

    const QString unchanged = QStringLiteral("002 - 椿原蒼真");
    const QList<int> oldCodes {0x92D6, 0x8CB4, 0, 0x9193, 0x905E, 0};
    QTest::newRow("both parts") << Answer(QStringLiteral("柚木")) << Answer(QStringLiteral("晴臣"))
                                << QStringLiteral("002 - 柚木晴臣")
                                << QList<int> {0x974D, 0x96D8, 0, 0x90B0, 0x9062, 0};
    // The surname has room for three codes, so the fourth character is dropped from the line as
    // well as from the data.
    QTest::newRow("four characters keep three")
        << Answer(QStringLiteral("深見沢野")) << Answer(QStringLiteral("朔也"))
        << QStringLiteral("002 - 深見沢朔也")
        << QList<int> {0x905B, 0x8CA9, 0x91F2, 0x8DF1, 0x96E7, 0};
    // Four characters go into the three codes of the given name, and the line still shows all
    // four. Reading the name back has to recognise these codes as a group.
    QTest::newRow("four-character given name stored specially")
        << Answer(QStringLiteral("柚木")) << Answer(QStringLiteral("雪柳堂筒"))
        << QStringLiteral("002 - 柚木雪柳堂筒")
        << QList<int> {0x974D, 0x96D8, 0, 0xEC8C, 0xEC8D, 0xEC8E};
    QTest::newRow("first cancelled")
        << Answer() << Answer(QStringLiteral("晴臣")) << unchanged << oldCodes;
    // By then the surname has been answered. It must not be stored until the given name is in, or
    // the officer would be left with half a new name.
    QTest::newRow("second cancelled keeps the surname")
        << Answer(QStringLiteral("柚木")) << Answer() << unchanged << oldCodes;
    // The text mixes half-width and full-width spaces, and both kinds count as blank.
    QTest::newRow("spaces only") << Answer(QStringLiteral(" 　 ")) << Answer(QStringLiteral("晴臣"))
                                 << unchanged << oldCodes;
    QTest::newRow("second empty") << Answer(QStringLiteral("柚木")) << Answer(QString())
                                  << unchanged << oldCodes;
}

void OfficerListTest::rename()
{
    using Answer = std::optional<QString>;
    QFETCH(Answer, surname);
    QFETCH(Answer, givenName);
    QFETCH(QString, line);
    QFETCH(QList<int>, codes);

    RosterFixture fixture;
    RosterFixture::Roster officers = RosterFixture::roster(3);
    officers[1] = RosterFixture::officer(7, QStringLiteral("椿原"), QStringLiteral("蒼真"));
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(1);
    // The dialogs take their answers in this order, so the surname goes first, and both must be
    // queued before the double-click opens them.
    fixture.platform().inputAnswers << surname << givenName;

    doubleClick(window, 1);

    QCOMPARE(lstName(window)->item(1)->text(), line);
    const NameData &name = GVar_Scenario.at(0).NameData.at(1);
    QCOMPARE(
        (QList<int> {name.Sei1, name.Sei2, name.Sei3, name.Mei1, name.Mei2, name.Mei3}), codes);
    // Nothing but the name changes.
    NameData expected = officers.at(1).NameData;
    // The six name fields of the original record are overwritten with the expected codes and the
    // whole records are compared, so a change to another field of NameData fails too. codes must
    // hold six values.
    std::tie(
        expected.Sei1, expected.Sei2, expected.Sei3, expected.Mei1, expected.Mei2, expected.Mei3)
        = std::tie(codes[0], codes[1], codes[2], codes[3], codes[4], codes[5]);
    QCOMPARE(name, expected);
    QCOMPARE(GVar_Scenario.at(0).AppData.at(1), officers.at(1).AppData);
    QCOMPARE(GVar_Scenario.at(0).PrsData.at(1), officers.at(1).PrsData);
    // The changed text must not cost the line its selection.
    QCOMPARE(lstName(window)->currentRow(), 1);
    QCOMPARE(GVar_OfficerNo, 1);
    QVERIFY(fixture.platform().messages.isEmpty());
}

// The prompts come in the order surname, given name, and each offers the part stored at present,
// so that confirming both unchanged would keep the name.
void OfficerListTest::renameAsksForBothParts()
{
    RosterFixture fixture;
    RosterFixture::Roster officers = RosterFixture::roster(3);
    officers[2] = RosterFixture::officer(7, QStringLiteral("椿原"), QStringLiteral("蒼真"));
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(2);
    fixture.platform().inputAnswers << QStringLiteral("柚木") << QStringLiteral("晴臣");

    doubleClick(window, 2);

    const QList<TestPlatform::InputPrompt> &prompts = fixture.platform().inputPrompts;
    QCOMPARE(prompts.size(), 2);
    QCOMPARE(prompts.at(0).prompt, QStringLiteral("武将の姓を入力してください。"));
    QCOMPARE(prompts.at(0).title, QStringLiteral("武将名変更"));
    QCOMPARE(prompts.at(0).offered, QStringLiteral("椿原"));
    QCOMPARE(prompts.at(1).prompt, QStringLiteral("武将の名を入力してください。"));
    QCOMPARE(prompts.at(1).title, QStringLiteral("武将名変更"));
    QCOMPARE(prompts.at(1).offered, QStringLiteral("蒼真"));

    // The rename is saved with the officer's other bytes.
    storeSurname(officers[2].NameData, QStringLiteral("柚木"));
    storeGivenName(officers[2].NameData, QStringLiteral("晴臣"));
    // After the scenarios come the expected scenario number and the selected row, here 0 and 2.
    fixture.expectRoster({officers}, 0, 2);
}

void OfficerListTest::linesBeyond999KeepTheirNumbers()
{
    // An archive may hold more officers than the editor registers; their numbers have four
    // digits, and renaming, importing and the search still leave the whole number alone.
    RosterFixture fixture;
    // 1001 officers put the four-digit numbers 1000 and 1001 in rows 999 and 1000.
    RosterFixture::Roster officers = RosterFixture::roster(1001);
    frmVELMO &window = fixture.start({officers});
    fixture.clickLine(1000);
    fixture.platform().inputAnswers << QStringLiteral("柚木") << QStringLiteral("晴臣");
    // The handler is called directly, without a mouse event. It takes no row and works on the
    // selected officer, so row 1000 has to be selected first.
    window.roster().lstName_DblClick();
    QCOMPARE(lstName(window)->item(1000)->text(), QStringLiteral("1001 - 柚木晴臣"));

    const OfficerDetail incoming
        = RosterFixture::officer(99, QStringLiteral("霞野"), QStringLiteral("宗継"));
    // The import reads a file from disk, so the file must be written and its path queued before
    // the button is clicked. The imported officer replaces the one selected at that moment, in row
    // 999.
    fixture.platform().writeFile(QStringLiteral("in.kvz"), RosterFixture::block({incoming}));
    fixture.platform().fileDialogAnswers.enqueue(
        {FileDialogAnswer::Chosen, fixture.platform().path(QStringLiteral("in.kvz")), {}});
    fixture.clickLine(999);
    button(window, "btnImport")->click();
    QCOMPARE(lstName(window)->item(999)->text(), QStringLiteral("1000 - 霞野宗継"));

    // The space after a four-digit number is part of the number's separator, not of a name.
    fixture.clickLine(0);
    txtSearch(window)->setText(QStringLiteral(" "));
    // Cutting off six characters, the length of "001 - ", would leave a leading space in front of
    // the name in "1000 - 霞野宗継", and this search would stop at row 999.
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 0);
    txtSearch(window)->setText(QStringLiteral("晴臣"));
    button(window, "btnSearch")->click();
    QCOMPARE(GVar_OfficerNo, 1000);

    // The import replaces the whole officer in row 999, while the rename changes just the name of
    // the one in row 1000.
    officers[999] = incoming;
    storeSurname(officers[1000].NameData, QStringLiteral("柚木"));
    storeGivenName(officers[1000].NameData, QStringLiteral("晴臣"));
    fixture.expectRoster({officers}, 0, 1000);
}

QTEST_MAIN(OfficerListTest)
#include "tst_officerlist.moc"
