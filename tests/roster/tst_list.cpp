/*
 * Puts officer records in memory and checks the text lines made from them. Apart from the line
 * format, which needs only a name record, every test first builds a ScenarioFixture:
 * officerLines(), hasShownOfficer() and renameOfficer() are given no records and work on the state
 * it has set up. The result is then compared with values worked out by hand. Filling and renaming
 * also read the records back through RosterData::heldRoster(), so a right line over wrong data
 * still fails.
 */
#include "RosterData.h"

#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "roster/SearchText.h"
#include "scenario/Globals.h"

#include <QTest>

// The officer list's lines, the search and renaming, on the records alone.
class OfficerListTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows by name: lineFormat_data() runs first, then lineFormat() once for
    // each row. Renaming one of the two without the other breaks the pair.
    void lineFormat_data();
    void lineFormat();
    void fillingListsTheShownScenario();
    void shownOfficer_data();
    void shownOfficer();
    void search_data();
    void search();
    void rename_data();
    void rename();
};

void OfficerListTest::lineFormat_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("prefix");

    // Three codes for the surname, then three for the given name. A 0 marks an unused place and
    // adds nothing to the line.
    const QList<int> plain {0x9056, 0x8B4B, 0, 0x9590, 0x8FAB, 0};
    QTest::newRow("first") << 0 << plain << QStringLiteral("001 - 新規武将") << 6;
    QTest::newRow("tenth") << 9 << plain << QStringLiteral("010 - 新規武将") << 6;
    QTest::newRow("hundredth") << 99 << plain << QStringLiteral("100 - 新規武将") << 6;
    QTest::newRow("999th") << 998 << plain << QStringLiteral("999 - 新規武将") << 6;
    // The number is padded to three digits but never cut. Index 999 gives "1000", so the prefix is
    // four digits plus the three characters of " - ", which makes 7 instead of 6.
    QTest::newRow("beyond 999 the number grows")
        << 999 << plain << QStringLiteral("1000 - 新規武将") << 7;
    // These three codes give four characters, so the length of a name does not follow from the
    // number of its codes.
    QTest::newRow("four-character surname")
        << 0 << QList<int> {0xEC8C, 0xEC8D, 0xEC8E, 0x9590, 0x8FAB, 0}
        << QStringLiteral("001 - 雪柳堂筒武将") << 6;
    QTest::newRow("no surname") << 4 << QList<int> {0, 0, 0, 0x9590, 0x8FAB, 0}
                                << QStringLiteral("005 - 武将") << 6;
    QTest::newRow("no name at all")
        << 4 << QList<int> {0, 0, 0, 0, 0, 0} << QStringLiteral("005 - ") << 6;
}

void OfficerListTest::lineFormat()
{
    QFETCH(int, index);
    QFETCH(QList<int>, codes);
    QFETCH(QString, line);
    QFETCH(int, prefix);

    NameData name;
    name.Sei1 = codes[0];
    name.Sei2 = codes[1];
    name.Sei3 = codes[2];
    name.Mei1 = codes[3];
    name.Mei2 = codes[4];
    name.Mei3 = codes[5];
    QCOMPARE(officerLine(index, name), line);
    // The prefix length is worked out from the line alone, without the index, so it has to follow
    // the number's real width.
    QCOMPARE(linePrefixLength(line), prefix);
}

void OfficerListTest::fillingListsTheShownScenario()
{
    // The second scenario is the shown one. Its 1001 officers take the numbering past three
    // digits, and the first has only three, so reading the wrong scenario cannot go unnoticed.
    const QList<RosterData::Roster> scenarios {RosterData::roster(3), RosterData::roster(1001, 40)};
    ScenarioFixture fixture(scenarios, 1, 7);

    const ListUpdate update = GSub_AddLstName();

    QStringList lines;
    for (int i = 0; i < 1001; ++i)
        lines.append(officerLine(i, scenarios.at(1).at(i).NameData));
    // QCOMPARE wants the same type on both sides, hence the wrapped list. An update without a
    // refill compares unequal.
    QCOMPARE(update.refill, std::optional<QStringList>(lines));
    QVERIFY(update.lines.isEmpty());
    // The fixture started with officer 7, yet a fresh fill selects the first line.
    QCOMPARE(update.select, 0);
    QVERIFY(!update.keepScroll);
    QCOMPARE(lines.last().left(7), QStringLiteral("1001 - "));
    QCOMPARE(officerLines(), lines);

    // The parentheses around the expected line keep the commas in its braces from being read as
    // further macro arguments.
    QCOMPARE(Sub_AddLstName_Single(1000),
        (ListUpdate::Line {ListUpdate::Line::Insert, 1000, lines.last()}));
    QCOMPARE(RosterData::heldRoster(1), scenarios.at(1));
}

void OfficerListTest::shownOfficer_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("officer");
    QTest::addColumn<bool>("shown");

    // Two scenarios of three officers and one.
    QTest::newRow("first officer") << 0 << 0 << true;
    QTest::newRow("last officer") << 0 << 2 << true;
    QTest::newRow("beyond the last") << 0 << 3 << false;
    // Officer 1 exists in the first scenario but not in the second, so this row catches a count
    // taken from the wrong one.
    QTest::newRow("beyond the last of a smaller scenario") << 1 << 1 << false;
    QTest::newRow("no officer") << 0 << -1 << false;
    QTest::newRow("no such scenario") << 2 << 0 << false;
    QTest::newRow("no scenario") << -1 << 0 << false;
}

void OfficerListTest::shownOfficer()
{
    QFETCH(int, scenario);
    QFETCH(int, officer);
    QFETCH(bool, shown);

    ScenarioFixture fixture({RosterData::roster(3), RosterData::roster(1)}, scenario, officer);
    QCOMPARE(hasShownOfficer(), shown);
}

void OfficerListTest::search_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    // Matches at lines 2 and 7 of ten, and one at line 4 alone.
    QStringList names(10, QStringLiteral("梓川"));
    names[2] = names[7] = QStringLiteral("藍沢");
    names[4] = QStringLiteral("霞野");
    QTest::newRow("the next match after the selected line") << names << 5 << "藍" << 7;
    // The lines are tested in the order 8, 9, 0, 1, 2, so the search wraps and stops at 2 before
    // it comes back to 7.
    QTest::newRow("the selected line itself is tested last") << names << 7 << "藍" << 2;
    QTest::newRow("from the top after the last line") << names << 9 << "藍" << 2;
    QTest::newRow("from the top with no line selected") << names << -1 << "藍" << 2;
    QTest::newRow("the only match stays selected") << names << 4 << "霞" << 4;
    QTest::newRow("no match") << names << 3 << "楠" << -1;
    QTest::newRow("empty text") << names << 3 << "" << -1;
    QTest::newRow("the number is not searched") << names << 3 << "001" << -1;
    QTest::newRow("nor the separator") << names << 3 << "-" << -1;
    // The text typed is half-width katakana and the name is hiragana, so both have to be brought
    // to one form before they are compared.
    QTest::newRow("katakana finds hiragana")
        << QStringList {QStringLiteral("柚木"), QStringLiteral("ねね")} << 0 << "ﾈﾈ" << 1;
    QTest::newRow("full-width digits of a name")
        << QStringList {QStringLiteral("柚木"), QStringLiteral("０１")} << 0 << "01" << 1;
    QTest::newRow("no lines") << QStringList {} << -1 << "藍" << -1;
}

void OfficerListTest::search()
{
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QFETCH(QString, text);
    QFETCH(int, found);

    RosterData::Roster officers;
    for (qsizetype i = 0; i < names.size(); ++i)
        officers.append(RosterData::officer(int(i) + 1, names.at(i), QString()));
    ScenarioFixture fixture({officers});

    QCOMPARE(findOfficerLine(officerLines(), text, selected), found);
}

void OfficerListTest::rename_data()
{
    QTest::addColumn<int>("officer");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("givenName");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("both parts") << 1 << QStringLiteral("柚木") << QStringLiteral("晴臣")
                                << QStringLiteral("002 - 柚木晴臣")
                                << QList<int> {0x974D, 0x96D8, 0, 0x90B0, 0x9062, 0};
    // Only three codes are kept for a surname, so the fourth character is dropped from the line as
    // well as from the record.
    QTest::newRow("four characters keep three")
        << 1 << QStringLiteral("深見沢野") << QStringLiteral("朔也")
        << QStringLiteral("002 - 深見沢朔也")
        << QList<int> {0x905B, 0x8CA9, 0x91F2, 0x8DF1, 0x96E7, 0};
    // This name has codes of its own for four characters, the same three as in the line format
    // rows, so nothing is cut.
    QTest::newRow("four-character given name stored specially")
        << 1 << QStringLiteral("柚木") << QStringLiteral("雪柳堂筒")
        << QStringLiteral("002 - 柚木雪柳堂筒")
        << QList<int> {0x974D, 0x96D8, 0, 0xEC8C, 0xEC8D, 0xEC8E};
    // Row 1000 has a prefix of seven characters. Replacing the name after a fixed six would damage
    // the line.
    QTest::newRow("a four-digit number stays whole")
        << 1000 << QStringLiteral("柚木") << QStringLiteral("晴臣")
        << QStringLiteral("1001 - 柚木晴臣") << QList<int> {0x974D, 0x96D8, 0, 0x90B0, 0x9062, 0};
}

void OfficerListTest::rename()
{
    QFETCH(int, officer);
    QFETCH(QString, surname);
    QFETCH(QString, givenName);
    QFETCH(QString, line);
    QFETCH(QList<int>, codes);

    const RosterData::Roster officers = RosterData::roster(1001);
    ScenarioFixture fixture({officers}, 0, officer);
    const QStringList before = officerLines();

    const ListUpdate update = renameOfficer(surname, givenName);

    // Only the renamed line changes, and only in its names.
    QCOMPARE(update.lines.size(), 1);
    QCOMPARE(update.lines.first().change, ListUpdate::Line::Rename);
    QCOMPARE(update.lines.first().row, officer);
    QVERIFY(!update.refill);
    // -1 asks for no new selection, since the renamed officer keeps its row.
    QCOMPARE(update.select, -1);
    QStringList after = before;
    after[officer] = line;
    // Replaying the update on the old lines shows that the change is enough by itself to bring the
    // list up to date.
    QCOMPARE(ScenarioFixture::applied(before, update), after);

    // Nothing but the six codes changes.
    RosterData::Roster expected = officers;
    // The reference points into the copy, so officers keeps the records as they were before the
    // renaming.
    NameData &name = expected[officer].NameData;
    std::tie(name.Sei1, name.Sei2, name.Sei3, name.Mei1, name.Mei2, name.Mei3)
        = std::tie(codes[0], codes[1], codes[2], codes[3], codes[4], codes[5]);
    QCOMPARE(RosterData::heldRoster(0), expected);
    QCOMPARE(GVar_OfficerNo, officer);
}

QTEST_GUILESS_MAIN(OfficerListTest)
#include "tst_list.moc"
