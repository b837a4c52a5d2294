/*
 * Officers are exported to rows of cells, the rows are changed as a player or a spreadsheet might,
 * and the import of them is compared with the stored scenarios. Helpers build those scenarios from
 * 70-byte records, either one plain officer given in hex or seeded random bytes. A scenario keeps
 * its officers in three parallel lists, so code that adds, moves or removes an officer has to do
 * it in all three. An import gives either new scenarios or a list of faults, and most checks look
 * at the faults first so that a failure prints them. The later tests cover the change summary and
 * the patch, which is a set of rows holding just the cells that differ and goes back in through
 * the same import.
 */
#include "patch/Csv.h"
#include "patch/RosterTable.h"
#include "platform/Cp932.h"
#include "roster/NameText.h"
#include "roster/RegisterDelete.h"
#include "scenario/OfficerBlock.h"
#include "support/FirstReleasePatch.h"
#include "table/RosterChanges.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

using Rows = QList<CsvRow>;
using Faults = QList<TableFault>;

// Reads record 0 of the decoded bytes. The hex must therefore spell one whole record of 70 bytes:
// 5 of AppData, 47 of PrsData and 18 of NameData.
OfficerDetail officerOfHex(const char *hex)
{
    return Fnc_ReadDetail(QByteArray::fromHex(hex), 0);
}

// Every byte random: codes without a choice, numbers outside the boxes' limits, set hidden bits
// and name codes that read back as other text all occur.
ScenarioData randomScenario(qsizetype officers, quint32 seed)
{
    // The fixed seed gives the same bytes on each run, so a failing case can be repeated.
    QRandomGenerator random(seed);
    QByteArray block(70 * officers, Qt::Uninitialized);
    for (char &byte : block)
        byte = char(random.bounded(256));
    ScenarioData scenario;
    // Cuts the block into 70-byte records. The three lists grow together because index i has to
    // mean the same officer in each of them.
    for (qsizetype i = 0; i < officers; ++i) {
        const OfficerDetail officer = Fnc_ReadDetail(block, qint32(i));
        scenario.AppData.append(officer.AppData);
        scenario.PrsData.append(officer.PrsData);
        scenario.NameData.append(officer.NameData);
    }
    return scenario;
}

// Splits whole officers into the scenario's three lists, in the order given, so that the position
// in the argument becomes the officer's index.
ScenarioData scenarioOf(const QList<OfficerDetail> &officers)
{
    ScenarioData scenario;
    for (const OfficerDetail &officer : officers) {
        scenario.AppData.append(officer.AppData);
        scenario.PrsData.append(officer.PrsData);
        scenario.NameData.append(officer.NameData);
    }
    return scenario;
}

OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index)
{
    return scenario.officer(index);
}

// A plain officer of made-up values, each within the window's limits and choices: 山田 一郎,
// year 1500, 政才 80, 政適 A, 鉄砲 S, 兵態 鉄砲, 身分 家老, 状態 現役, 挑発 and 会見 set,
// Yobi1 to Yobi3 0x1234 0xFFFF 0x0000, SeiYobi 0x5A, MeiYobi 0xA5 and every carried bit set.
const char *plainOfficerHex = "2e"
                              "0500"
                              "0300" // AppData
                              "3412"
                              "ffff"
                              "0000"
                              "50"
                              "3c"
                              "28"
                              "e803"
                              "0000"
                              "0000"
                              "46"
                              "32"
                              "64"
                              "0000"
                              "00"
                              "0300"
                              "0400"
                              "0500"
                              "0300"
                              "32"
                              "64"
                              "32"
                              "02"
                              "00"
                              "00"
                              "3c"
                              "0000"
                              "01"
                              "a5"
                              "c2"
                              "80"
                              "1f"
                              "4081"
                              "49"
                              "90" // PrsData
                              "8e52"
                              "9363"
                              "0000"
                              "5a"
                              "88ea"
                              "9859"
                              "0000"
                              "a5"
                              "0c00"
                              "32"
                              "00"; // NameData

// Six scenarios of three plain officers each: every cell of theirs is one the window takes.
QList<ScenarioData> plainScenarios()
{
    const OfficerDetail plain = officerOfHex(plainOfficerHex);
    // Parentheses choose the constructor that repeats a value: six equal scenarios. With three
    // officers each, an export has 18 rows after its header.
    return QList<ScenarioData>(6, scenarioOf({plain, plain, plain}));
}

// Scenario s gets 3 + s officers and a seed of its own, so the sizes run from 3 to 8. The
// differing sizes and contents reveal rows that end up in the wrong scenario, and rowsArePlaced
// counts on index 2 having five officers.
QList<ScenarioData> sixScenarios()
{
    QList<ScenarioData> scenarios;
    for (quint32 s = 0; s < 6; ++s)
        scenarios.append(randomScenario(3 + s, 100 + s));
    return scenarios;
}

// The plain scenarios with the officers told apart by surname: 甲一郎, 乙一郎 and 丙一郎.
QList<ScenarioData> namedScenarios()
{
    QList<ScenarioData> scenarios = plainScenarios();
    for (ScenarioData &scenario : scenarios) {
        // The index also picks the character from a literal of three, so this works only while the
        // plain scenarios hold no more than three officers each.
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
            storeSurname(scenario.NameData[i], QString(u"甲乙丙"[i]));
    }
    return scenarios;
}

// Looks the caption up in the first row, which has to be the header as it stands at that moment. A
// test that renames a heading can no longer find it by the old name.
qsizetype columnOf(const Rows &rows, const QString &caption)
{
    const qsizetype column = rows.front().indexOf(caption);
    // A missing caption is a mistake in the test itself. qFatal ends the program, so callers can
    // use the result as an index without checking it.
    if (column < 0)
        qFatal("no column %s", qPrintable(caption));
    return column;
}

// Goes the way a real file goes, from bytes through readCsv to importRoster. Text that cannot be
// read as CSV ends the program here, so tests about import faults need to pass well-formed CSV.
RosterImport importText(
    const QByteArray &csv, const QList<ScenarioData> &scenarios, const ImportOptions &options = {})
{
    const auto read = readCsv(csv);
    if (const CsvError *failure = std::get_if<CsvError>(&read))
        qFatal("unreadable: %s", qPrintable(failure->reason));
    return importRoster(std::get<CsvTable>(read), scenarios, options);
}

QString faultText(const Faults &faults)
{
    QStringList lines;
    // The column and the reason go in with one call, which fills both places at once. Two separate
    // calls would let a "%3" inside the column text be replaced by the reason.
    for (const TableFault &fault : faults)
        lines.append(QStringLiteral("%1 %2: %3").arg(fault.row).arg(fault.column, fault.reason));
    return lines.join(u'\n');
}

// A spreadsheet's way of saving the exported file again.
using Resave = QByteArray (*)(const Rows &);

// Writes no byte-order mark. With quoteAll each cell is quoted and its own quotes doubled; without
// it cells go out raw, so the rows must then hold no comma, quote or line break.
QByteArray crlfText(const Rows &rows, bool quoteAll)
{
    QString text;
    for (const CsvRow &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(
                quoteAll ? u'"' + QString(cell).replace(u"\""_qs, u"\"\""_qs) + u'"' : cell);
        text += cells.join(u',') + u"\r\n"_qs;
    }
    return text.toUtf8();
}

// Encodes unit by unit, so each character has to fit one UTF-16 unit and exist in code page 932.
// The byte-order mark does not exist there, which is why callers cut it off first with sliced(3).
QByteArray asCp932(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes += Cp932::encode(QStringView(text).mid(i, 1)).value();
    return bytes;
}

Rows mapCells(const Rows &rows, QString (*change)(const QString &))
{
    Rows changed = rows;
    // Starts at 1 to leave the header alone. Changed captions would no longer be recognised as
    // columns.
    for (qsizetype r = 1; r < changed.size(); ++r) {
        for (QString &cell : changed[r])
            cell = change(cell);
    }
    return changed;
}

} // namespace

// Lets the test table carry the function pointer as a column. It stands outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Resave)

class TestRosterTable : public QObject
{
    Q_OBJECT

private slots:
    void exportShowsWhatTheWindowShows_data();
    void exportShowsWhatTheWindowShows();
    void unchangedFileGivesSameRoster_data();
    void unchangedFileGivesSameRoster();
    void spreadsheetVariants_data();
    void spreadsheetVariants();
    void namesLikeNumbersStayNames_data();
    void namesLikeNumbersStayNames();
    void changedCellsAreStored_data();
    void changedCellsAreStored();
    void changeKeepsOtherBits();
    void rowsArePlaced_data();
    void rowsArePlaced();
    void faultsAreAllReported_data();
    void faultsAreAllReported();
    void manyFaultsAtOnceChangeNothing();
    void tooManyOfficers();
    void recognisedCellsAsWhenEveryCellIsRead_data();
    void recognisedCellsAsWhenEveryCellIsRead();
    void unreadableHeaderGetsOneHint_data();
    void unreadableHeaderGetsOneHint();
    void changesAreCounted_data();
    void changesAreCounted();
    void diffMakesThePatch_data();
    void diffMakesThePatch();
    void diffRefusesFewerOfficers();
    void patchChecksTheNames_data();
    void patchChecksTheNames();
};

// Each row names one caption and the text that the export has to write under it, starting from the
// plain officer or from a copy with a few bytes changed.
void TestRosterTable::exportShowsWhatTheWindowShows_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("cell");

    const QString plain = QString::fromLatin1(plainOfficerHex);
    // The officer under test is in the scenario at index 1, hence 2; as the first officer there he
    // has the number 1.
    QTest::newRow("scenario counts from 1") << plain << u"シナリオ"_qs << u"2"_qs;
    QTest::newRow("number counts from 1") << plain << u"番号"_qs << u"1"_qs;
    QTest::newRow("surname") << plain << u"姓"_qs << u"山田"_qs;
    QTest::newRow("given name") << plain << u"名"_qs << u"一郎"_qs;
    // Years are stored as the distance from 1454: the byte 0x2E is 46, and 1454 + 46 is 1500.
    QTest::newRow("appearance year") << plain << u"登場年"_qs << u"1500"_qs;
    QTest::newRow("castle of the appearance frame") << plain << u"登場データ・居城"_qs << u"5"_qs;
    QTest::newRow("daimyo of the appearance frame") << plain << u"登場データ・大名"_qs << u"3"_qs;
    QTest::newRow("daimyo of the officer frame") << plain << u"武将データ・大名"_qs << u"3"_qs;
    QTest::newRow("castle of the officer frame") << plain << u"武将データ・居城"_qs << u"5"_qs;
    QTest::newRow("birth year") << plain << u"生年"_qs << u"1514"_qs;
    QTest::newRow("bit field number") << plain << u"義理"_qs << u"5"_qs;
    // The letters of this column count from C as 0, so the stored code 2 is A.
    QTest::newRow("aptitude letter") << plain << u"政適"_qs << u"A"_qs;
    // Heika is 0x8140 and this rank sits in bits 6 to 8. The low byte adds 1 and the lowest bit of
    // the high byte adds 4; counting from E as 0, 5 is S.
    QTest::newRow("troop letter across both bytes") << plain << u"鉄砲"_qs << u"S"_qs;
    QTest::newRow("toggle") << plain << u"大砲"_qs << u"0"_qs;
    QTest::newRow("skill") << plain << u"挑発"_qs << u"1"_qs;
    QTest::newRow("the question flag") << plain << u"？"_qs << u"0"_qs;
    QTest::newRow("list item") << plain << u"兵態"_qs << u"鉄砲"_qs;
    QTest::newRow("list item in the name record") << plain << u"身分"_qs << u"家老"_qs;
    // Eleven bytes as 22 hex digits after "x:". Some of them are whole bytes that no column shows,
    // and others hold just the bits left over beside shown values. The "x:" keeps a spreadsheet
    // from taking the digits for a number.
    QTest::newRow("hidden bytes") << plain << u"非表示データ"_qs << u"x:3412FFFF0000C00F805AA5"_qs;

    // Codes and numbers the window cannot show are written as their numbers.
    QByteArray odd = QByteArray::fromHex(plainOfficerHex);
    // The 5 skips AppData and the second number is the place inside PrsData, so this overwrites
    // the 80 of the plain officer.
    odd[5 + 6] = char(120); // Seisai beyond 110
    odd[5 + 32] = char(9); // Heitai without an item
    odd[5 + 40] = char(0xC3); // Seiteki 3 without a letter
    QTest::newRow("number outside the limits")
        << QString::fromLatin1(odd.toHex()) << u"政才"_qs << u"120"_qs;
    QTest::newRow("code without an item")
        << QString::fromLatin1(odd.toHex()) << u"兵態"_qs << u"9"_qs;
    QTest::newRow("rank without a letter")
        << QString::fromLatin1(odd.toHex()) << u"政適"_qs << u"3"_qs;

    // A name that a spreadsheet would take for a formula is kept as text.
    QByteArray formula = QByteArray::fromHex(plainOfficerHex);
    // The name record starts at 52, after 5 + 47 bytes, and its first six bytes are the surname.
    // The text is filled up with zero bytes to those six, and the length is given because the
    // literal's zeros would otherwise end it early.
    formula.replace(52, 6, QByteArray("=1+1\0\0", 6));
    QTest::newRow("formula name") << QString::fromLatin1(formula.toHex()) << u"姓"_qs
                                  << u"'=1+1"_qs;
}

void TestRosterTable::exportShowsWhatTheWindowShows()
{
    QFETCH(QString, hex);
    QFETCH(QString, caption);
    QFETCH(QString, cell);
    // The first scenario is filled with random officers, so an export that took the wrong scenario
    // would give other cells and another number of rows.
    const QList<ScenarioData> scenarios {
        randomScenario(2, 1), scenarioOf({officerOfHex(hex.toLatin1().constData())})};
    // The second argument limits the export to the scenario at that index: one header row and one
    // officer.
    const Rows rows = exportRoster(scenarios, 1);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).size(), rows.front().size());
    QCOMPARE(rows.at(1).at(columnOf(rows, caption)), cell);
}

void TestRosterTable::unchangedFileGivesSameRoster_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("random bytes %1").arg(seed))) << seed;
}

// The basic promise of the file format: exporting and importing without a change gives back the
// same bytes. Random records hold values that would be refused if typed, so a cell that still says
// what the export wrote has to be accepted whatever its value.
void TestRosterTable::unchangedFileGivesSameRoster()
{
    QFETCH(quint32, seed);
    QList<ScenarioData> scenarios;
    // The seeds do not overlap between rows of the table: seed 1 uses 10 to 15, seed 2 uses 20 to
    // 25, and so on.
    for (quint32 s = 0; s < 6; ++s)
        scenarios.append(randomScenario(40, seed * 10 + s));
    const RosterImport imported = importText(writeCsv(exportRoster(scenarios)), scenarios);
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    // These are indexes from 0, while the file's own column counts scenarios from 1.
    QCOMPARE(imported.importedScenarios, (QList<qsizetype> {0, 1, 2, 3, 4, 5}));
    QVERIFY(imported.scenarios == scenarios);
}

// Each row is a way in which a program could write the same rows again. None of them changes a
// value, so the import has to give the stored scenarios back.
void TestRosterTable::spreadsheetVariants_data()
{
    QTest::addColumn<Resave>("resave");

    // The lambdas capture nothing and are turned into the plain function pointer explicitly,
    // because the table's column has exactly that type.
    QTest::newRow("as written") << Resave([](const Rows &rows) { return writeCsv(rows); });
    // The mark written by writeCsv is three bytes long.
    QTest::newRow("no byte-order mark")
        << Resave([](const Rows &rows) { return writeCsv(rows).sliced(3); });
    QTest::newRow("LF") << Resave(
        [](const Rows &rows) { return writeCsv(rows).replace("\r\n", "\n"); });
    QTest::newRow("every cell quoted") << Resave(
        [](const Rows &rows) { return QByteArray("\xEF\xBB\xBF") + crlfText(rows, true); });
    QTest::newRow("no cell quoted")
        << Resave([](const Rows &rows) { return crlfText(rows, false); });
    QTest::newRow("empty last line")
        << Resave([](const Rows &rows) { return writeCsv(rows) + "\r\n"; });
    // One comma fewer than there are columns makes a row as wide as the header with nothing in it.
    // Such a row has to be skipped and not taken for an officer without a scenario.
    QTest::newRow("empty rows of commas") << Resave([](const Rows &rows) {
        return writeCsv(rows) + QByteArray(rows.front().size() - 1, ',') + "\r\n";
    });
    QTest::newRow("code page 932")
        << Resave([](const Rows &rows) { return asCp932(writeCsv(rows).sliced(3)); });
    QTest::newRow("code page 932, LF, every cell quoted") << Resave(
        [](const Rows &rows) { return asCp932(crlfText(rows, true)).replace("\r\n", "\n"); });
    // Cells that the export has already guarded keep their single apostrophe. The import takes one
    // away, so a second would end up in the name.
    QTest::newRow("leading apostrophe") << Resave([](const Rows &rows) {
        return writeCsv(mapCells(rows,
            [](const QString &cell) { return cell.startsWith(u'\'') ? cell : u'\'' + cell; }));
    });
    // toInt tells the number cells from the rest. Names must be left out, because a space around a
    // name is part of the name and would be stored.
    QTest::newRow("spaces around numbers") << Resave([](const Rows &rows) {
        return writeCsv(mapCells(rows, [](const QString &cell) {
            bool number = false;
            cell.toInt(&number);
            return number ? u"  "_qs + cell + u' ' : cell;
        }));
    });
    QTest::newRow("full-width digits") << Resave([](const Rows &rows) {
        return writeCsv(mapCells(rows, [](const QString &cell) {
            bool number = false;
            cell.toInt(&number);
            if (!number)
                return cell;
            QString wide;
            // Shifts each digit by the distance between the two zeros, so '5' becomes '５'. The sum
            // is right for digits alone.
            for (const QChar c : cell)
                wide += QChar(c.unicode() - u'0' + u'０');
            return wide;
        }));
    });
}

void TestRosterTable::spreadsheetVariants()
{
    QFETCH(Resave, resave);
    // Names that code page 932 holds and that read back as themselves, as a spreadsheet shows
    // them; the plain officer also has every hidden bit set.
    const OfficerDetail plain = officerOfHex(plainOfficerHex);
    // The second officer has the lowest year, a stored 0 shown as 1454, and a Heitai code without
    // an item, which goes out as the number 9 and has to come back as the same code.
    OfficerDetail second = plain;
    second.AppData.Toujounen = 0;
    second.PrsData.Heitai = 9;
    // Unequal rosters, two officers and one, so that a row counted into the wrong scenario cannot
    // go unnoticed.
    const QList<ScenarioData> scenarios {scenarioOf({plain, second}), scenarioOf({second})};
    const QByteArray csv = resave(exportRoster(scenarios));
    const RosterImport imported = importText(csv, scenarios);
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    QVERIFY(imported.scenarios == scenarios);
}

void TestRosterTable::namesLikeNumbersStayNames_data()
{
    QTest::addColumn<QString>("name");
    // Each text fits the six bytes of a name; "000123" fills them completely.
    for (const char16_t *name : {u"000123", u"0012", u"1e5", u"1.50", u"1-2", u"1/2", u"12:30",
             u"10%", u"TRUE", u"=A1", u"-5", u"＋１", u"(1)", u"'a", u"false"})
        QTest::newRow(qPrintable(QString::fromUtf16(name))) << QString::fromUtf16(name);
}

// A name a spreadsheet would read as a number, a date or a formula is written with one
// apostrophe before it, which the spreadsheet keeps as a character when it saves the file again
// (every text cell quoted, no byte-order mark); the import takes exactly that one away.
void TestRosterTable::namesLikeNumbersStayNames()
{
    QFETCH(QString, name);
    OfficerDetail officer = officerOfHex(plainOfficerHex);
    storeSurname(officer.NameData, name);
    storeGivenName(officer.NameData, name);
    const QList<ScenarioData> scenarios {scenarioOf({officer})};
    const Rows rows = exportRoster(scenarios);
    QCOMPARE(rows.at(1).at(columnOf(rows, u"姓"_qs)), u'\'' + name);
    QCOMPARE(rows.at(1).at(columnOf(rows, u"名"_qs)), u'\'' + name);
    // The first file is as the export writes it; the second has no mark and quotes each cell, as a
    // spreadsheet would save it.
    for (const QByteArray &file : {writeCsv(rows), crlfText(rows, true)}) {
        const RosterImport imported = importText(file, scenarios);
        QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
        QVERIFY(imported.scenarios == scenarios);
    }
    // Typed anew over another name, as the player would after reading the file.
    Rows typed = exportRoster({scenarioOf({officerOfHex(plainOfficerHex)})});
    // Here the cell differs from the export, so the name really is parsed and stored. In the loop
    // above the cells still said what the export had written.
    typed[1][columnOf(typed, u"名"_qs)] = u'\'' + name;
    const RosterImport renamed
        = importText(crlfText(typed, true), {scenarioOf({officerOfHex(plainOfficerHex)})});
    QVERIFY2(renamed.faults.isEmpty(), qPrintable(faultText(renamed.faults)));
    // The stored name is without the apostrophe. For the name 'a the cell holds two of them and
    // one stays.
    QCOMPARE(givenNameText(renamed.scenarios.at(0).NameData.at(0)), name);
}

// "typed" goes into the cell and "shown" is what a new export writes there. The two differ where
// the import accepts several spellings of one value, such as lower-case letters or full-width
// digits.
void TestRosterTable::changedCellsAreStored_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("year") << u"登場年"_qs << u"1709"_qs << u"1709"_qs;
    QTest::newRow("year, full width with spaces") << u"生年"_qs << u" １４５４ "_qs << u"1454"_qs;
    // Fills the 16 bits completely: 65535 has to be stored as it is and not be cut or refused.
    QTest::newRow("daimyo of the officer frame")
        << u"武将データ・大名"_qs << u"65535"_qs << u"65535"_qs;
    QTest::newRow("castle of the appearance frame")
        << u"登場データ・居城"_qs << u"214"_qs << u"214"_qs;
    QTest::newRow("bit field") << u"寿命"_qs << u"7"_qs << u"7"_qs;
    QTest::newRow("face number in the name record") << u"顔番号"_qs << u"4000"_qs << u"4000"_qs;
    QTest::newRow("rank letter") << u"水軍"_qs << u"A"_qs << u"A"_qs;
    QTest::newRow("rank letter in lower case") << u"騎馬"_qs << u"s"_qs << u"S"_qs;
    QTest::newRow("rank letter full width") << u"智適"_qs << u"Ｂ"_qs << u"B"_qs;
    QTest::newRow("toggle") << u"鉄船"_qs << u"1"_qs << u"1"_qs;
    QTest::newRow("flag") << u"？"_qs << u"1"_qs << u"1"_qs;
    QTest::newRow("list item") << u"口調"_qs << u"饒舌"_qs << u"饒舌"_qs;
    QTest::newRow("list item of four bits") << u"状態"_qs << u"死亡"_qs << u"死亡"_qs;
    QTest::newRow("surname") << u"姓"_qs << u"川村"_qs << u"川村"_qs;
    QTest::newRow("given name of one character") << u"名"_qs << u"茂"_qs << u"茂"_qs;
    // Half-width katakana take one byte each, so six of them fit exactly where only three
    // double-byte characters would.
    QTest::newRow("half-width katakana, six bytes") << u"名"_qs << u"ｱｲｳｴｵｶ"_qs << u"ｱｲｳｴｵｶ"_qs;
    // Four double-byte characters make 8 bytes, two more than a name holds, and 山田川村 is refused
    // for just that in the fault tests. This surname is accepted and has to come back whole.
    QTest::newRow("four-character surname with fixed codes")
        << u"姓"_qs << u"雪柳堂筒"_qs << u"雪柳堂筒"_qs;
    QTest::newRow("formula-like name after an apostrophe") << u"名"_qs << u"'-ab"_qs << u"'-ab"_qs;
    // As the window renames: stored as typed, not trimmed.
    QTest::newRow("name with spaces around it") << u"名"_qs << u" 茂 "_qs << u" 茂 "_qs;
    QTest::newRow("name after a full-width space") << u"姓"_qs << u"\u3000森"_qs << u"\u3000森"_qs;
    // Lower-case hex is accepted and written back in capitals. The bits given here lie outside
    // those that other columns show; otherwise the cell would be refused.
    QTest::newRow("hidden bytes") << u"非表示データ"_qs << u"x:000000000000400000ff00"_qs
                                  << u"x:000000000000400000FF00"_qs;
}

// Changes one cell of a one-officer roster and hands the rows straight to importRoster, leaving
// the CSV text out of it.
void TestRosterTable::changedCellsAreStored()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const QList<ScenarioData> scenarios {scenarioOf({officerOfHex(plainOfficerHex)})};
    Rows rows = exportRoster(scenarios);
    const qsizetype column = columnOf(rows, caption);
    rows[1][column] = typed;
    const RosterImport imported = importRoster(CsvTable(rows), scenarios);
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));

    // The cell now shows what was typed, and no other cell changed.
    Rows expected = exportRoster(scenarios);
    // Comparing the complete export catches a value that spills into its neighbours: shared bytes
    // show up in other columns or in the hidden bytes.
    expected[1][column] = shown;
    QCOMPARE(exportRoster(imported.scenarios), expected);
}

// Three of the changed columns share their bytes with other values. The expected record is worked
// out with masks, independently of the import's own code.
void TestRosterTable::changeKeepsOtherBits()
{
    const OfficerDetail plain = officerOfHex(plainOfficerHex);
    const QList<ScenarioData> scenarios {scenarioOf({plain})};
    Rows rows = exportRoster(scenarios);
    rows[1][columnOf(rows, u"鉄砲"_qs)] = u"E"_qs;
    rows[1][columnOf(rows, u"相性"_qs)] = u"15"_qs;
    rows[1][columnOf(rows, u"身分"_qs)] = u"足軽頭"_qs;
    const RosterImport imported = importRoster(CsvTable(rows), scenarios);
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    const OfficerDetail changed = officerAt(imported.scenarios.front(), 0);

    OfficerDetail expected = plain;
    // 鉄砲 goes from S to E, code 0. The mask 0x7E3F clears bits 6 to 8 along with bit 15, which
    // 0x8000 puts back: 0x8140 becomes 0x8000.
    expected.PrsData.Heika = 0x8000 | (plain.PrsData.Heika & 0x7E3F); // Teppou 0, bit 15 kept
    // 相性 15 fills the upper four bits and 義理 keeps its 5 in the lower ones, giving 0xF5.
    expected.PrsData.AishouGiri = 0xF0 | (plain.PrsData.AishouGiri & 0x0F);
    // The code 6 for 足軽頭 goes into the upper four bits; 状態 in the lower four stays.
    expected.NameData.MibunJoutai = 0x60 | (plain.NameData.MibunJoutai & 0x0F);
    // Comes before the check of the complete record because QCOMPARE prints both numbers, while
    // the QVERIFY after it can only say that something differs.
    QCOMPARE(changed.PrsData.Heika, expected.PrsData.Heika);
    QVERIFY(changed == expected);
}

void TestRosterTable::rowsArePlaced_data()
{
    // The rows of scenario 3, which holds five officers, by number; 0 for an added officer.
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<bool>("deleteMissing");
    // Its officers afterwards by their number before; 0 for an added one.
    QTest::addColumn<QList<int>>("expected");

    using Numbers = QList<int>;
    // A file that names just some of the officers is a partial edit: the others stay, and so does
    // the order of the roster.
    QTest::newRow("one row changes one officer") << Numbers {4} << false << Numbers {1, 2, 3, 4, 5};
    QTest::newRow("a part in another order keeps the order")
        << Numbers {4, 2} << false << Numbers {1, 2, 3, 4, 5};
    // When all the stored officers are named, the file's order becomes the roster's order.
    QTest::newRow("the whole in another order takes it")
        << Numbers {5, 4, 3, 2, 1} << false << Numbers {5, 4, 3, 2, 1};
    // With officers missing from the file there is no complete order to take over, so an added one
    // has no place of its own and goes after the last.
    QTest::newRow("added to a part: at the end")
        << Numbers {3, 0, 1} << false << Numbers {1, 2, 3, 4, 5, 0};
    // All five are named, so the added officer keeps the place his row has, between 1 and 3.
    QTest::newRow("added to the whole: in its place")
        << Numbers {2, 1, 0, 3, 4, 5} << false << Numbers {2, 1, 0, 3, 4, 5};
    QTest::newRow("added ones in the file's order")
        << Numbers {0, 5, 0} << false << Numbers {1, 2, 3, 4, 5, 0, 0};
    QTest::newRow("only added ones") << Numbers {0} << false << Numbers {1, 2, 3, 4, 5, 0};
    // With deletion on, the officers that are not named go, so what remains is the file's rows in
    // the file's order.
    QTest::newRow("deleting the missing ones, in the file's order")
        << Numbers {5, 3, 1} << true << Numbers {5, 3, 1};
    QTest::newRow("deleting the missing ones, with an added one")
        << Numbers {0, 2} << true << Numbers {0, 2};
    QTest::newRow("deleting when the whole is named deletes none")
        << Numbers {1, 3, 2, 4, 5} << true << Numbers {1, 3, 2, 4, 5};
}

// Rows that fill only シナリオ and 番号 leave their officers as they are; the first also moves the
// year. Added rows name the officer they add: 一, 二 and so on.
void TestRosterTable::rowsArePlaced()
{
    QFETCH(QList<int>, numbers);
    QFETCH(bool, deleteMissing);
    QFETCH(QList<int>, expected);
    const QList<ScenarioData> scenarios = sixScenarios();
    const ScenarioData &stored = scenarios.at(2);
    // Guards the table above, whose numbers from 1 to 5 mean something only if this scenario has
    // five officers.
    QCOMPARE(stored.NameData.size(), 5);
    const CsvRow header = exportRoster(scenarios).front();
    const QStringList addedNames {u"一"_qs, u"二"_qs};
    Rows rows {header};
    qsizetype added = 0;
    for (const int number : numbers) {
        CsvRow row(header.size());
        row[0] = u"3"_qs;
        // Columns 0 and 1 are シナリオ and 番号. For an added officer the second stays empty, and that
        // is what marks him as new.
        if (number > 0) {
            row[1] = QString::number(number);
        } else {
            row[columnOf(rows, u"姓"_qs)] = u"森"_qs;
            row[columnOf(rows, u"名"_qs)] = addedNames.at(added++);
        }
        // Only the header is there yet, so this is the first row. The changed year shows that a
        // row's values travel with the officer to the new place.
        if (rows.size() == 1)
            row[columnOf(rows, u"登場年"_qs)] = u"1600"_qs;
        rows.append(row);
    }
    // The two options are deleteMissing and force, in that order.
    const RosterImport imported = importRoster(CsvTable(rows), scenarios, {deleteMissing, false});
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    QCOMPARE(imported.importedScenarios, (QList<qsizetype> {2}));
    // Scenarios that the file does not name must come through unchanged, also with deleteMissing
    // set.
    for (const qsizetype s : {0, 1, 3, 4, 5})
        QVERIFY(imported.scenarios.at(s) == scenarios.at(s));

    // What each row gives, and at which row of the file it stands.
    QList<OfficerDetail> given;
    added = 0;
    for (const int number : numbers) {
        // Cells left empty in an added row keep the values of newOfficer(), so the expectation
        // starts from the same record.
        OfficerDetail officer = number > 0 ? officerAt(stored, number - 1) : newOfficer();
        if (number == 0) {
            storeSurname(officer.NameData, u"森"_qs);
            storeGivenName(officer.NameData, addedNames.at(added++));
        }
        if (given.isEmpty())
            officer.AppData.Toujounen = 1600 - 1454;
        given.append(officer);
    }
    QList<OfficerDetail> officers;
    QList<Placement> placements;
    qsizetype nextAdded = 0;
    for (const int number : expected) {
        // Finds the file row behind each expected officer. Zeros occur more than once, so the
        // search for an added one goes on after the last one found. With {0, 5, 0} the first added
        // officer is found at 0 and the second at 2.
        qsizetype r = numbers.indexOf(number, number == 0 ? nextAdded : 0);
        if (number == 0)
            nextAdded = r + 1;
        officers.append(r >= 0 ? given.at(r) : officerAt(stored, number - 1));
        // The first part is the index before, or -1 for an added officer. The second is the file's
        // row, where r + 2 allows for the header and for counting from 1; 0 means that no row
        // names him.
        placements.append({number - 1, r >= 0 ? r + 2 : 0});
    }
    QCOMPARE(imported.placements.at(2), placements);
    QVERIFY(imported.scenarios.at(2) == scenarioOf(officers));
}

// One cell is spoiled in each case, and the reason is compared word for word. The messages repeat
// the text as it was read, so the player can find it in the file.
void TestRosterTable::faultsAreAllReported_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");

    QTest::newRow("below the limit")
        << u"政才"_qs << u"0"_qs << u"1 から 110 までの数にしてください: 0"_qs;
    QTest::newRow("above the limit")
        << u"登場年"_qs << u"1710"_qs << u"1454 から 1709 までの数にしてください: 1710"_qs;
    QTest::newRow("bit field too wide")
        << u"独立"_qs << u"4"_qs << u"0 から 3 までの数にしてください: 4"_qs;
    QTest::newRow("not a number") << u"勲功"_qs << u"12a"_qs << u"整数ではありません: 「12a」"_qs;
    QTest::newRow("decimal") << u"勲功"_qs << u"12.5"_qs << u"整数ではありません: 「12.5」"_qs;
    // The digits are fine, but the value does not fit an int. It is reported as no integer, not as
    // out of range.
    QTest::newRow("beyond 32 bits")
        << u"親顔"_qs << u"99999999999"_qs << u"整数ではありません: 「99999999999」"_qs;
    QTest::newRow("unknown letter")
        << u"足軽"_qs << u"F"_qs
        << u"「E」、「D」、「C」、「B」、「A」、「S」 のどれかにしてください: 「F」"_qs;
    QTest::newRow("letter of the other rows")
        << u"政適"_qs << u"S"_qs << u"「C」、「B」、「A」 のどれかにしてください: 「S」"_qs;
    // A code is accepted only where the export wrote it for want of an item. For a column whose
    // choices have names, typing the number is refused.
    QTest::newRow("code instead of an item")
        << u"性別"_qs << u"1"_qs << u"「男」、「女」 のどれかにしてください: 「1」"_qs;
    QTest::newRow("unknown item")
        << u"職業"_qs << u"商人"_qs
        << u"「なし」、「忍者」、「茶人」、「剣豪」、「僧侶」 のどれかにしてください: 「商人」"_qs;
    QTest::newRow("flag of 2") << u"暗殺"_qs << u"2"_qs << u"0 か 1 にしてください: 「2」"_qs;
    // A name's fault shows the text read, as a number's does: a spreadsheet may have rewritten it.
    QTest::newRow("name of four double-byte characters")
        << u"姓"_qs << u"山田川村"_qs
        << u"「山田川村」は長すぎます。Shift_JIS で 8 バイトあり、6 バイト（全角 3 文字）までです。"_qs;
    QTest::newRow("name of seven half-width characters")
        << u"名"_qs << u"ｱｲｳｴｵｶｷ"_qs
        << u"「ｱｲｳｴｵｶｷ」は長すぎます。Shift_JIS で 7 バイトあり、6 バイト（全角 3 文字）までです。"_qs;
    // 2 + 2 + 1 + 2 is 7 bytes. Cutting at six would leave half of the last character, so the name
    // is refused and not shortened.
    QTest::newRow("two and a half characters would be cut")
        << u"名"_qs << u"山田a川"_qs
        << u"「山田a川」は長すぎます。Shift_JIS で 7 バイトあり、6 バイト（全角 3 文字）までです。"_qs;
    // The name must come out of the message untouched. If the text were filled in piece by piece,
    // these placeholders would be replaced by the byte counts that follow.
    QTest::newRow("a name holding a placeholder")
        << u"名"_qs << u"%2%3%4%1"_qs
        << u"「%2%3%4%1」は長すぎます。Shift_JIS で 8 バイトあり、6 バイト（全角 3 文字）までです。"_qs;
    QTest::newRow("character outside code page 932")
        << u"名"_qs << u"山\u00E9"_qs
        << u"「山\u00E9」には Shift_JIS（コードページ 932）にない文字「\u00E9」があります。"_qs;
    // The character takes two UTF-16 units and has to be reported as one, not as half a surrogate
    // pair.
    QTest::newRow("emoji")
        << u"姓"_qs << u"\U0001F600"_qs
        << u"「\U0001F600」には Shift_JIS（コードページ 932）にない文字「\U0001F600」があります。"_qs;
    QTest::newRow("blank name") << u"姓"_qs << u"\u3000"_qs
                                << u"「\u3000」は空白だけです。空白だけの名前は付けられません。"_qs;
    QTest::newRow("hidden bytes too short")
        << u"非表示データ"_qs << u"x:00"_qs << u"「x:」と 16 進数 22 桁にしてください。"_qs;
    QTest::newRow("hidden bytes without prefix")
        << u"非表示データ"_qs << u"3412FFFF0000C00F805AA5"_qs
        << u"「x:」と 16 進数 22 桁にしてください。"_qs;
    QTest::newRow("hidden bytes not hex") << u"非表示データ"_qs << u"x:3412FFFF0000C00F805AZ5"_qs
                                          << u"「x:」と 16 進数 22 桁にしてください。"_qs;
    // The eighth byte is 1F where the export writes 0F. The additional bit belongs to another
    // column, and accepting it here would give one bit two sources.
    QTest::newRow("hidden bytes with a shown bit")
        << u"非表示データ"_qs << u"x:3412FFFF0000C01F805AA5"_qs
        << u"8 バイト目に、ほかの列で表すビットが立っています。"_qs;
    QTest::newRow("scenario 0") << u"シナリオ"_qs << u"0"_qs
                                << u"1 から 6 までのシナリオの番号にしてください: 「0」"_qs;
    QTest::newRow("scenario 7") << u"シナリオ"_qs << u"7"_qs
                                << u"1 から 6 までのシナリオの番号にしてください: 「7」"_qs;
    QTest::newRow("scenario empty")
        << u"シナリオ"_qs << u""_qs << u"1 から 6 までのシナリオの番号にしてください: 「」"_qs;
    QTest::newRow("officer number not a number")
        << u"番号"_qs << u"一"_qs << u"武将の番号にしてください（新しい武将は空欄）: 「一」"_qs;
    // Row 4 is the third officer of scenario 1, which has three.
    const QString beyond
        = u"シナリオ1 の武将は 3 人です。1 から 3 までの番号にしてください（新しい武将は空欄）: "_qs;
    QTest::newRow("officer number past the scenario")
        << u"番号"_qs << u"4"_qs << beyond + u"「4」"_qs;
    // Still fits 32 bits, so it gets the message about the size of the roster and not the one
    // about numbers.
    QTest::newRow("officer number far past the scenario")
        << u"番号"_qs << u"1000000001"_qs << beyond + u"「1000000001」"_qs;
    QTest::newRow("officer number 0") << u"番号"_qs << u"0"_qs << beyond + u"「0」"_qs;
    QTest::newRow("officer number below 0") << u"番号"_qs << u"-2"_qs << beyond + u"「-2」"_qs;
    // The full-width digit counts as 1. The first row to name the officer keeps him, and the later
    // row gets the fault, which points back to row 2.
    QTest::newRow("officer number given twice")
        << u"番号"_qs << u"１"_qs << u"シナリオ1 の番号 1 の武将は 2 行目にもあります。"_qs;
}

void TestRosterTable::faultsAreAllReported()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const QList<ScenarioData> scenarios = plainScenarios();
    Rows rows = exportRoster(scenarios);
    const qsizetype row = 4;
    // Rows count from 1 in faults and from 0 in the list, so the file's row 4 is index 3: the
    // third officer of the first scenario.
    rows[row - 1][columnOf(rows, caption)] = typed;
    const RosterImport imported = importRoster(CsvTable(rows), scenarios);
    // Expects exactly one fault, so one bad cell must not set off others in its row. The extra
    // parentheses keep the commas of the initialiser from being read as macro arguments.
    QCOMPARE(imported.faults, (Faults {{row, caption, reason}}));
    QVERIFY(imported.scenarios.isEmpty());
}

// The import goes through the complete file and collects what it finds instead of stopping at the
// first fault, and with any fault it hands back no scenarios at all.
void TestRosterTable::manyFaultsAtOnceChangeNothing()
{
    const QList<ScenarioData> scenarios = sixScenarios();
    Rows rows = exportRoster(scenarios);
    // The renamed heading is reported once, in row 1. The values still standing under it in the
    // other rows bring no faults of their own.
    rows[0][columnOf(rows, u"忠誠"_qs)] = u"忠義"_qs;
    rows[0].append(u"兵態"_qs);
    rows[2][columnOf(rows, u"政才"_qs)] = u"200"_qs;
    // Set after 政才 but reported before it: faults within a row follow the columns.
    rows[2][columnOf(rows, u"名"_qs)] = u"山田川村"_qs;
    rows[5][columnOf(rows, u"兵態"_qs)] = u"弓"_qs;
    // With n exported columns the header now has n + 1. The empty cell lands under the second 兵態,
    // and 余り is in column n + 2, beyond the header. Only the cell with text there is reported.
    rows[7].append(u""_qs);
    rows[7].append(u"余り"_qs);
    const RosterImport imported = importRoster(CsvTable(rows), scenarios);
    const Faults expected {
        {1, u"忠義"_qs, u"この見出しの列はありません。"_qs},
        {1, u"兵態"_qs, u"同じ見出しの列が二つあります。"_qs},
        {3, u"名"_qs,
            u"「山田川村」は長すぎます。Shift_JIS で 8 バイトあり、6 バイト（全角 3 文字）までです。"_qs},
        {3, u"政才"_qs, u"1 から 110 までの数にしてください: 200"_qs},
        {6, u"兵態"_qs,
            u"「足軽」、「騎馬」、「鉄砲」、「騎鉄」 のどれかにしてください: 「弓」"_qs},
        {8, QString(), u"%1 列目は見出しより右にあります。"_qs.arg(rows.front().size() + 1)},
    };
    QCOMPARE(imported.faults, expected);
    QVERIFY(imported.scenarios.isEmpty());

    // Without the scenario column no row can be placed, so this one fault stands alone.
    const Rows noScenario {{u"番号"_qs, u"姓"_qs}, {u"1"_qs, u"山田"_qs}};
    QCOMPARE(importRoster(CsvTable(noScenario), scenarios).faults,
        (Faults {{1, u"シナリオ"_qs, u"この列がないと読み込めません。"_qs}}));
    QCOMPARE(importRoster(CsvTable(), scenarios).faults,
        (Faults {{1, QString(), u"見出しの行がありません。"_qs}}));
    // A column without a heading is tolerated until a row has a value in it. The fault is
    // therefore on row 2 and not on the header.
    const Rows untitled {{u"シナリオ"_qs, u""_qs}, {u"1"_qs, u"メモ"_qs}};
    QCOMPARE(importRoster(CsvTable(untitled), scenarios).faults,
        (Faults {{2, QString(), u"2 列目は見出しがないのに値があります。"_qs}}));
}

void TestRosterTable::tooManyOfficers()
{
    const OfficerDetail plain = officerOfHex(plainOfficerHex);
    // The first scenario is exactly full with 999 officers and must still import; its random bytes
    // do not matter because the cells are unchanged.
    const QList<ScenarioData> scenarios {randomScenario(999, 5), scenarioOf({plain, plain})};
    Rows rows = exportRoster(scenarios);
    const RosterImport full = importRoster(CsvTable(rows), scenarios);
    QVERIFY2(full.faults.isEmpty(), qPrintable(faultText(full.faults)));

    // One more in scenario 1, made by copying a row of scenario 2 into it as a new officer.
    CsvRow moved = rows.back();
    moved[columnOf(rows, u"シナリオ"_qs)] = u"1"_qs;
    moved[columnOf(rows, u"番号"_qs)] = QString();
    // Scenario 1 now takes rows 2 to 1001 of the file. The expected fault is on row 1001, where
    // the count reaches 1000, and not on the inserted row.
    rows.insert(5, moved);
    const Faults overfull {
        {1001, u"シナリオ"_qs, u"シナリオ1 の武将が 1000 人で、999 人を超えています。"_qs}};
    QCOMPARE(importRoster(CsvTable(rows), scenarios).faults, overfull);

    // A file of a few rows keeps the officers it does not name, and they count.
    const Rows few {rows.front(), rows.at(3), moved, rows.at(7)};
    // Two stored officers are named and one is added. The 997 others stay, so the added officer in
    // the file's row 3 is the thousandth and gets the fault.
    QCOMPARE(importRoster(CsvTable(few), scenarios).faults,
        (Faults {{3, overfull.front().column, overfull.front().reason}}));
    // The same file with deletion on: the officers it does not name no longer count, and two kept
    // plus one added make three.
    const RosterImport deleting = importRoster(CsvTable(few), scenarios, {true, false});
    QVERIFY2(deleting.faults.isEmpty(), qPrintable(faultText(deleting.faults)));
    QCOMPARE(deleting.scenarios.front().NameData.size(), 3);
}

using Edit = std::function<QByteArray(Rows)>;
using RowsEdit = std::function<void(Rows &)>;

// Rows as the export wrote them, changed before writing.
Edit editRows(const std::function<void(Rows &)> &change)
{
    // The change is captured by copy because the parameter may refer to a temporary that is gone
    // long before the test runs. The rows come in by value, so the change works on a copy of its
    // own.
    return [change](Rows rows) {
        change(rows);
        return writeCsv(rows);
    };
}

// The cases sit around the boundary between a cell that still equals the export and one that does
// not: differences at either end of a row, in length alone, in spelling alone, or in the shape of
// the file. Some lead to faults on purpose, since those have to agree too.
void TestRosterTable::recognisedCellsAsWhenEveryCellIsRead_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<Edit>("edit");

    const QString plain = u"plain"_qs;
    // Captures by copy, as the edit is stored in the table and runs after this function has
    // returned.
    const auto set = [](qsizetype row, const QString &caption, const QString &value) {
        return editRows([=](Rows &rows) { rows[row][columnOf(rows, caption)] = value; });
    };
    QTest::newRow("as exported") << plain << editRows([](Rows &) {});
    QTest::newRow("a row equal but for one cell") << plain << set(2, u"登場年"_qs, u"1505"_qs);
    QTest::newRow("a changed name") << plain << set(1, u"姓"_qs, u"本多"_qs);
    QTest::newRow("the changed cell last but one") << plain << set(3, u"性別"_qs, u"女"_qs);
    QTest::newRow("a hidden byte changed") << plain << editRows([](Rows &rows) {
        // The hidden bytes are the last cell of an exported row, and index 2 is the first digit
        // after "x:".
        QString &cell = rows[1].last();
        cell[2] = cell[2] == u'0' ? u'1' : u'0';
    });
    QTest::newRow("cells the window refuses") << plain << editRows([](Rows &rows) {
        rows[1][columnOf(rows, u"政才"_qs)] = u"120"_qs;
        rows[4][columnOf(rows, u"身分"_qs)] = u"殿"_qs;
    });
    // The value is the stored one but the text is not what the export writes, so comparing texts
    // alone cannot settle this cell.
    QTest::newRow("a number written otherwise") << plain << set(2, u"政才"_qs, u"080"_qs);
    QTest::newRow("a letter in lower case") << plain << set(2, u"政適"_qs, u"a"_qs);
    QTest::newRow("rows reordered") << plain << editRows([](Rows &rows) {
        // Row 1 belongs to scenario 1 and row 5 to scenario 2, so the scenarios no longer stand in
        // one block each. The move then takes row 2 to the end of the file.
        std::swap(rows[1], rows[5]);
        rows.move(2, rows.size() - 1);
    });
    QTest::newRow("a row moved to another scenario") << plain << set(2, u"シナリオ"_qs, u"6"_qs);
    QTest::newRow("a new officer") << plain << set(3, u"番号"_qs, QString());
    QTest::newRow("a number past the roster") << plain << set(3, u"番号"_qs, u"40"_qs);
    QTest::newRow("a number given twice") << plain << set(3, u"番号"_qs, u"1"_qs);
    // Adds the two columns of a patch. The plain officers are 山田一郎, so row 2 of the edit disagrees
    // with the stored name and row 3 checks the given name alone. The second set of options forces
    // such rows through.
    QTest::newRow("a patch's names, one of another officer") << plain << editRows([](Rows &rows) {
        rows[0] << u"変更前の姓"_qs << u"変更前の名"_qs;
        rows[1] << u"山田"_qs << u"一郎"_qs;
        rows[2] << u"山田"_qs << u"次郎"_qs;
        rows[3] << QString() << u"一郎"_qs;
    });
    QTest::newRow("rows removed") << plain << editRows([](Rows &rows) { rows.remove(1, 4); });
    QTest::newRow("too many officers") << plain << editRows([](Rows &rows) {
        // Copied before the loop, because appending may move the list's storage while a reference
        // into it is in use.
        const CsvRow row = rows[1];
        while (rows.size() < 1100)
            rows.append(row);
    });
    QTest::newRow("line feeds, an empty line and no last line break")
        << plain << Edit([](const Rows &rows) {
               QByteArray csv = writeCsv(rows).replace("\r\n", "\n");
               // The empty line goes in right after the header, before the first officer.
               csv.insert(csv.indexOf('\n') + 1, "\n");
               csv.chop(1);
               return csv;
           });
    QTest::newRow("no byte-order mark")
        << plain << Edit([](const Rows &rows) { return writeCsv(rows).sliced(3); });
    QTest::newRow("a quoted cell") << plain << Edit([](const Rows &rows) {
        QByteArray csv = writeCsv(rows);
        return csv.replace(",1500,", ",\"1500\",");
    });
    QTest::newRow("a cell with spaces") << plain << set(1, u"政才"_qs, u" 80"_qs);
    QTest::newRow("a row's number with spaces") << plain << set(1, u"番号"_qs, u" 2"_qs);
    QTest::newRow("code page 932")
        << plain << Edit([](const Rows &rows) { return asCp932(writeCsv(rows).sliced(3)); });
    QTest::newRow("a row with one more cell")
        << plain << editRows([](Rows &rows) { rows[2].append(QString()); });
    QTest::newRow("a row cut short") << plain << editRows([](Rows &rows) { rows[2].resize(10); });
    // The header is changed along with the other rows, so the file stays correct but its columns
    // are no longer where the export puts them.
    QTest::newRow("columns in another order") << plain << editRows([](Rows &rows) {
        for (CsvRow &row : rows)
            row.swapItemsAt(4, 5);
    });
    QTest::newRow("a blank row") << plain << editRows([](Rows &rows) {
        rows.insert(2, CsvRow(rows.front().size(), u" "_qs));
    });
    // Codes that decode to text which encodes to other codes: kept as they are.
    QTest::newRow("a name whose codes do not come back")
        << u"odd name"_qs << set(1, u"登場年"_qs, u"1501"_qs);
    // A row's cells after the first difference are compared from the next cell on.
    QTest::newRow("two changed cells side by side") << plain << editRows([](Rows &rows) {
        rows[2][columnOf(rows, u"登場年"_qs)] = u"1503"_qs;
        rows[2][columnOf(rows, u"登場年"_qs) + 1] = u"7"_qs;
    });
    QTest::newRow("the first field and the last changed") << plain << editRows([](Rows &rows) {
        rows[3][columnOf(rows, u"登場年"_qs)] = u"1510"_qs;
        // The cell before the hidden bytes is 性別, where a bare 1 is refused. The row thus has a
        // good change at its start and a fault near its end.
        rows[3][rows[3].size() - 2] = u"1"_qs;
    });
    // The exported text 1500 is the beginning of this cell, so a match has to cover the cell's end
    // as well. The shorter 150 in the next case tests the opposite.
    QTest::newRow("a cell longer than exported") << plain << set(1, u"登場年"_qs, u"15000"_qs);
    QTest::newRow("a cell shorter than exported") << plain << set(1, u"登場年"_qs, u"150"_qs);
    QTest::newRow("a cell emptied") << plain << set(2, u"政才"_qs, QString());
    QTest::newRow("more after the hidden bytes")
        << plain << editRows([](Rows &rows) { rows[1].last() += u"0"_qs; });
    QTest::newRow("the hidden bytes cut short")
        << plain << editRows([](Rows &rows) { rows[1].last().chop(1); });
    QTest::newRow("the file ends inside a row") << plain << Edit([](const Rows &rows) {
        // Two cells short of the last row's end, with no character cut.
        QByteArray csv = writeCsv(rows);
        // Finds the last comma but one and cuts there, taking the last two cells and the line end.
        // The cut falls just before a comma, which leaves the UTF-8 before it whole.
        csv.truncate(csv.lastIndexOf(',', csv.lastIndexOf(',') - 1));
        return csv;
    });
    QTest::newRow("a number of ten digits") << plain << set(2, u"番号"_qs, u"1000000001"_qs);
    QTest::newRow("codes beyond the table of numbers, one changed")
        << u"large codes"_qs << set(2, u"内応先"_qs, u"2"_qs);
    QTest::newRow("random bytes as exported") << u"random"_qs << editRows([](Rows &) {});
    QTest::newRow("random bytes, rows reordered")
        << u"random"_qs << editRows([](Rows &rows) { std::swap(rows[1], rows[7]); });
}

// A roster read by recognising the cells left as exported is the one read by taking every cell as
// typed: the same officers and the same faults.
void TestRosterTable::recognisedCellsAsWhenEveryCellIsRead()
{
    QFETCH(QString, roster);
    QFETCH(Edit, edit);
    // The edits index rows freely, which the 18 officers of the plain scenarios and the 33 of the
    // random ones allow.
    QList<ScenarioData> scenarios = roster == u"random" ? sixScenarios() : plainScenarios();
    if (roster == u"large codes") {
        // Values that export writes as numbers past any table of them.
        Rows rows = exportRoster(scenarios);
        // The large values are put in by way of an import, so that the scenarios compared later
        // hold them as stored values and an export writes them again.
        for (qsizetype r = 1; r < rows.size(); ++r) {
            rows[r][columnOf(rows, u"内応先"_qs)] = u"65535"_qs;
            rows[r][columnOf(rows, u"顔番号"_qs)] = QString::number(2000 + r);
        }
        const RosterImport large = importRoster(CsvTable(rows), scenarios);
        QVERIFY(large.faults.isEmpty());
        scenarios = large.scenarios;
    }
    if (roster == u"odd name") {
        // 0x8540 is a pair that code page 932 leaves unassigned.
        scenarios[0].NameData[0].Sei1 = 0x8540;
        scenarios[0].NameData[0].Sei2 = 0x8140;
    }
    // The edit gets the fresh export and returns the bytes of a file, so the reading of the CSV is
    // part of what is compared.
    const auto read = readCsv(edit(exportRoster(scenarios)));
    QVERIFY(std::holds_alternative<CsvTable>(read));
    const CsvTable &table = std::get<CsvTable>(read);
    // Runs each case twice, with both options off and with both on, because deletion and forcing
    // change which rows lead to faults and where the officers end up.
    for (const ImportOptions options : {ImportOptions {}, ImportOptions {true, true}}) {
        const RosterImport recognised = importRoster(table, scenarios, options);
        // The plain way serves as the reference: it reads each cell as if it had been typed, and
        // the quicker import has to agree with it in faults, scenarios, placements and officers.
        const RosterImport everyCell = importRosterCellByCell(table, scenarios, options);
        QCOMPARE(everyCell.faults, recognised.faults);
        QCOMPARE(everyCell.importedScenarios, recognised.importedScenarios);
        QCOMPARE(everyCell.placements, recognised.placements);
        QVERIFY(everyCell.scenarios == recognised.scenarios);
        if (roster == u"odd name" && recognised.faults.isEmpty()) {
            // Only the year was edited. The name's codes cannot be got back from its text, so they
            // survive only if the untouched name cell leaves the stored bytes alone.
            QCOMPARE(recognised.scenarios[0].NameData[0].Sei1, 0x8540);
            QCOMPARE(recognised.scenarios[0].AppData[0].Toujounen, quint8(1501 - 1454));
        }
    }
}

void TestRosterTable::unreadableHeaderGetsOneHint_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("hint");

    const Rows rows = exportRoster(plainScenarios());
    const auto joined = [&](const QString &separator) {
        // Joins the header and the first officer without quoting, which will do because the cells
        // of the plain officer contain none of the separators used.
        return (rows.at(0).join(separator) + u"\r\n"_qs + rows.at(1).join(separator)).toUtf8();
    };
    const QString unreadable = u"見出しの行から列を読み取れません。"_qs;
    const QString advice = u"表計算ソフトで「CSV」形式、区切り文字はカンマ「,」、文字コードは "
                           "UTF-8 か Shift_JIS を選んで保存し直してください。"_qs;
    const QString semicolon
        = unreadable + u"区切り文字にセミコロン「;」が使われているようです。"_qs + advice;
    const QString otherwise = unreadable + u"区切り文字か文字コードが違うようです。"_qs + advice;
    QTest::newRow("semicolons") << joined(u";"_qs) << semicolon;
    // The reader finds the encoding by itself, so the hint still names the semicolon when the file
    // is not in UTF-8.
    QTest::newRow("semicolons in code page 932") << asCp932(joined(u";"_qs)) << semicolon;
    QTest::newRow("tabs") << joined(u"\t"_qs)
                          << unreadable + u"区切り文字にタブが使われているようです。"_qs + advice;
    // UTF-8 read as code page 932 by a spreadsheet, then saved as UTF-8: commas survive.
    QTest::newRow("another character set")
        << Cp932::decode(writeCsv(rows.first(2)).sliced(3)).toUtf8() << otherwise;
    // The caption is a valid one, but a header of a single cell cannot describe an officer and is
    // taken as a sign of the wrong separator.
    QTest::newRow("a single caption, ours") << QByteArray("シナリオ\r\n1\r\n") << otherwise;
    // One semicolon might belong to a caption. It is not enough for the hint to name semicolons,
    // so the general text is expected.
    QTest::newRow("a single caption, one semicolon")
        << QByteArray("シナリオ;メモ\r\n1;a\r\n") << otherwise;
}

// A header that names no column, or is one cell, gets one hint instead of a fault per caption.
void TestRosterTable::unreadableHeaderGetsOneHint()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, hint);
    const RosterImport imported = importText(csv, plainScenarios());
    // The hint belongs to the header as a whole, hence row 1 and no column.
    QCOMPARE(imported.faults, (Faults {{1, QString(), hint}}));
}

// The summary has a line for each scenario with something to report. The detailed lines give the
// file's row, the scenario, the officer's number and name before the change, and the old and new
// text.
void TestRosterTable::changesAreCounted_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("deleteMissing");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("lines");

    // Row r + 1 of the file is officer (r - 1) % 3 + 1 of scenario (r - 1) / 3 + 1.
    const auto set = [](Rows &rows, qsizetype row, const QString &caption, const QString &value) {
        rows[row][columnOf(rows, caption)] = value;
    };
    QTest::newRow("as exported") << editRows([](Rows &) {}) << false << QStringList()
                                 << QStringList();
    // Full-width digits, an apostrophe, a space and a small letter all lead to the stored values,
    // so nothing counts as changed. Deletion is on but removes no one, as the file names all the
    // officers.
    QTest::newRow("the same values written otherwise") << editRows([=](Rows &rows) {
        set(rows, 1, u"政才"_qs, u"８０"_qs);
        set(rows, 2, u"登場年"_qs, u"'1500"_qs);
        set(rows, 3, u"政適"_qs, u" a"_qs);
        set(rows, 4, u"姓"_qs, u"'甲"_qs);
    }) << true << QStringList() << QStringList();
    // The edit sets 政才 first, yet the list has 登場年 first: the changes of an officer are listed by
    // column.
    QTest::newRow("cells of two officers")
        << editRows([=](Rows &rows) {
               set(rows, 1, u"政才"_qs, u"99"_qs);
               set(rows, 1, u"登場年"_qs, u"1501"_qs);
               set(rows, 5, u"名"_qs, u"次郎"_qs);
               set(rows, 5, u"非表示データ"_qs, u"x:0000FFFF0000C00F805AA5"_qs);
           })
        << false
        << QStringList {u"シナリオ1: 1 人の 2 か所を変更、0 人を追加、0 人を削除"_qs,
               u"シナリオ2: 1 人の 2 か所を変更、0 人を追加、0 人を削除"_qs}
        << QStringList {u"2 行目: シナリオ1 番号1「甲一郎」登場年: 1500 → 1501"_qs,
               u"2 行目: シナリオ1 番号1「甲一郎」政才: 80 → 99"_qs,
               u"6 行目: シナリオ2 番号2「乙一郎」名: 一郎 → 次郎"_qs,
               u"6 行目: シナリオ2 番号2「乙一郎」非表示データ: x:3412FFFF0000C00F805AA5 → x:0000FFFF0000C00F805AA5"_qs};
    QTest::newRow("a part with an added officer")
        << editRows([](Rows &rows) {
               CsvRow added(rows.front().size());
               added[0] = u"1"_qs;
               added[columnOf(rows, u"姓"_qs)] = u"森"_qs;
               added[columnOf(rows, u"名"_qs)] = u"一"_qs;
               // Keeps the header and the unchanged second officer and adds a new one. He goes
               // after the three stored officers and is listed as number 4.
               rows = Rows {rows.front(), rows.at(2), added};
           })
        << false << QStringList {u"シナリオ1: 0 人の 0 か所を変更、1 人を追加、0 人を削除"_qs}
        << QStringList {u"3 行目: シナリオ1 番号4「森一」を追加"_qs};
    QTest::newRow("the whole in another order")
        << editRows([](Rows &rows) { rows.swapItemsAt(4, 5); }) << false
        << QStringList {u"シナリオ2: 0 人の 0 か所を変更、0 人を追加、0 人を削除、並び順を変更"_qs}
        << QStringList();
    QTest::newRow("a moved officer changed, and a name like a number")
        << editRows([=](Rows &rows) {
               // Trades the first and the third officer of scenario 2. The edits below go by row,
               // so row 4 now changes 丙, who is listed under his number before the move, 3. The
               // name 1-2 appears without its apostrophe.
               rows.swapItemsAt(4, 6);
               set(rows, 4, u"政才"_qs, u"99"_qs);
               set(rows, 6, u"名"_qs, u"'1-2"_qs);
           })
        << false
        << QStringList {u"シナリオ2: 2 人の 2 か所を変更、0 人を追加、0 人を削除、並び順を変更"_qs}
        << QStringList {u"5 行目: シナリオ2 番号3「丙一郎」政才: 80 → 99"_qs,
               u"7 行目: シナリオ2 番号1「甲一郎」名: 一郎 → 1-2"_qs};
    QTest::newRow("an added officer before others")
        << editRows([](Rows &rows) {
               CsvRow added(rows.front().size());
               added[0] = u"3"_qs;
               // Index 7 is the first row of scenario 3, whose three officers are all still named.
               // The new one therefore takes the first place and moves the others, and with no
               // name given he is called 新規武将.
               rows.insert(7, added);
           })
        << false
        << QStringList {u"シナリオ3: 0 人の 0 か所を変更、1 人を追加、0 人を削除、並び順を変更"_qs}
        << QStringList {u"8 行目: シナリオ3 番号1「新規武将」を追加"_qs};
    QTest::newRow("deleting the missing ones")
        << editRows([=](Rows &rows) {
               set(rows, 4, u"政才"_qs, u"99"_qs);
               // Leaves the third officer of scenario 1 and the first of scenario 2. Deletion
               // applies to the scenarios a file names, so the four that are not mentioned stay
               // whole and are missing from the summary.
               rows = Rows {rows.front(), rows.at(3), rows.at(4)};
           })
        << true
        << QStringList {u"シナリオ1: 0 人の 0 か所を変更、0 人を追加、2 人を削除"_qs,
               u"シナリオ2: 1 人の 1 か所を変更、0 人を追加、2 人を削除"_qs}
        << QStringList {u"シナリオ1 番号1「甲一郎」を削除"_qs,
               u"シナリオ1 番号2「乙一郎」を削除"_qs,
               u"3 行目: シナリオ2 番号1「甲一郎」政才: 80 → 99"_qs,
               u"シナリオ2 番号2「乙一郎」を削除"_qs, u"シナリオ2 番号3「丙一郎」を削除"_qs};
}

// What an import changes, counted per scenario by stored values, and listed cell by cell.
void TestRosterTable::changesAreCounted()
{
    QFETCH(Edit, edit);
    QFETCH(bool, deleteMissing);
    QFETCH(QStringList, summary);
    QFETCH(QStringList, lines);
    const QList<ScenarioData> scenarios = namedScenarios();
    const RosterImport imported
        = importText(edit(exportRoster(scenarios)), scenarios, {deleteMissing, false});
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    // The last argument asks for the detailed lines; the counts are made in either case.
    const RosterChanges changes = rosterChanges(scenarios, imported, true);
    QStringList summaries;
    for (const ScenarioChanges &scenario : changes.scenarios)
        summaries.append(scenario.summary());
    QCOMPARE(summaries, summary);
    QCOMPARE(changes.lines, lines);
    // Counting alone lists nothing.
    QVERIFY(rosterChanges(scenarios, imported, false).lines.isEmpty());
}

using ScenariosEdit = std::function<void(QList<ScenarioData> &)>;

// A patch's row: シナリオ and 番号, the cells given, and the officer's name before.
CsvRow patchRow(const QString &scenario, const QString &number,
    const QList<std::pair<QString, QString>> &cells, const QString &surname = u"乙"_qs,
    const QString &givenName = u"一郎"_qs)
{
    const CsvRow header = firstReleasePatchHeader();
    CsvRow row(header.size());
    row[0] = scenario;
    row[1] = number;
    // The caption has to be one of the patch header's, because the result of indexOf is used as an
    // index unchecked.
    for (const auto &[caption, value] : cells)
        row[header.indexOf(caption)] = value;
    // The last two columns hold the name before the change. They let the import notice a row that
    // meets a different officer.
    row[header.size() - 2] = surname;
    row[header.size() - 1] = givenName;
    return row;
}

// The edits change stored values directly; the expected rows say how the patch has to express
// them. Officers and scenarios count from 0 in the edits and from 1 in the rows.
void TestRosterTable::diffMakesThePatch_data()
{
    QTest::addColumn<ScenariosEdit>("edit");
    QTest::addColumn<Rows>("expected"); // the patch's rows after its header

    QTest::newRow("no difference") << ScenariosEdit([](QList<ScenarioData> &) {}) << Rows();
    QTest::newRow("the cells that differ")
        << ScenariosEdit([](QList<ScenarioData> &scenarios) {
               // Changes index 1, so the row says number 2. The edits touch 政才 before the year,
               // but in the row each value has its fixed column.
               scenarios[0].PrsData[1].Seisai = 99;
               scenarios[0].AppData[1].Toujounen = 1501 - 1454;
               scenarios[4].NameData[1].Seibetsu = 1;
           })
        << Rows {patchRow(u"1"_qs, u"2"_qs, {{u"登場年"_qs, u"1501"_qs}, {u"政才"_qs, u"99"_qs}}),
               patchRow(u"5"_qs, u"2"_qs, {{u"性別"_qs, u"女"_qs}})};
    QTest::newRow("a name, a flag and the hidden bytes")
        << ScenariosEdit([](QList<ScenarioData> &scenarios) {
               // The new given name starts with an equals sign and is guarded in the patch like
               // any exported cell, while the last column still holds the name before, 一郎.
               storeGivenName(scenarios[2].NameData[2], u"=三"_qs);
               scenarios[2].PrsData[2].Kaiken ^= 0x01;
               scenarios[2].PrsData[2].Yobi1 = 0x1111;
           })
        << Rows {patchRow(u"3"_qs, u"3"_qs,
               {{u"名"_qs, u"'=三"_qs}, {u"？"_qs, u"1"_qs},
                   {u"非表示データ"_qs, u"x:1111FFFF0000C00F805AA5"_qs}},
               u"丙"_qs)};
    // An officer after the last is a row without a number, every cell filled.
    QTest::newRow("added officers") << ScenariosEdit([](QList<ScenarioData> &scenarios) {
        for (const QString &name : {u"一"_qs, u"二"_qs}) {
            // Index 3 is past the three officers there were, so the patch has no officer to
            // compare him with and must carry all his values.
            OfficerDetail officer = newOfficer();
            storeSurname(officer.NameData, u"森"_qs);
            storeGivenName(officer.NameData, name);
            officer.PrsData.Seisai = 50;
            scenarios[1].AppData.append(officer.AppData);
            scenarios[1].PrsData.append(officer.PrsData);
            scenarios[1].NameData.append(officer.NameData);
        }
    }) <<
        [] {
            // The expected rows are made by exporting each officer alone. That export says
            // scenario 1 and number 1, so both cells are corrected, and the two columns for the
            // name before are added empty.
            Rows rows;
            for (const QString &name : {u"一"_qs, u"二"_qs}) {
                OfficerDetail officer = newOfficer();
                storeSurname(officer.NameData, u"森"_qs);
                storeGivenName(officer.NameData, name);
                officer.PrsData.Seisai = 50;
                CsvRow row = exportRoster({scenarioOf({officer})}).at(1);
                row << QString() << QString();
                row[0] = u"2"_qs;
                row[1] = QString();
                rows.append(row);
            }
            return rows;
        }();
    // A move makes every officer between the two places differ.
    QTest::newRow("an officer moved")
        << ScenariosEdit([](QList<ScenarioData> &scenarios) {
               ScenarioData &scenario = scenarios[5];
               // Moves the officer in all three lists, turning 甲乙丙 into 乙丙甲. The officers are
               // alike apart from their surnames, so each of the three rows carries just that one
               // cell.
               scenario.AppData.move(0, 2);
               scenario.PrsData.move(0, 2);
               scenario.NameData.move(0, 2);
           })
        << Rows {patchRow(u"6"_qs, u"1"_qs, {{u"姓"_qs, u"乙"_qs}}, u"甲"_qs),
               patchRow(u"6"_qs, u"2"_qs, {{u"姓"_qs, u"丙"_qs}}, u"乙"_qs),
               patchRow(u"6"_qs, u"3"_qs, {{u"姓"_qs, u"甲"_qs}}, u"丙"_qs)};
}

// The patch from one roster to another holds what differs, and imported into the first it gives
// the second byte for byte.
void TestRosterTable::diffMakesThePatch()
{
    QFETCH(ScenariosEdit, edit);
    QFETCH(Rows, expected);
    const QList<ScenarioData> before = namedScenarios();
    QList<ScenarioData> after = before;
    edit(after);
    const FirstReleasePatch diff = firstReleasePatch(before, after);
    // Nothing was removed in any of the edits, so no scenario may be reported as shorter.
    QVERIFY(diff.shorter.isEmpty());
    QCOMPARE(diff.rows.front(), firstReleasePatchHeader());
    // Apart from its last two columns, the patch's header is that of an export, which is what lets
    // the same import read both.
    QCOMPARE(diff.rows.front().mid(0, diff.rows.front().size() - 2), exportRoster(before).front());
    QCOMPARE(diff.rows.mid(1), expected);

    // The patch is written out and read again as a file would be, so the guarding and quoting of
    // its cells are tested along with its content.
    const RosterImport imported = importText(writeCsv(diff.rows), before);
    QVERIFY2(imported.faults.isEmpty(), qPrintable(faultText(imported.faults)));
    QVERIFY(imported.scenarios == after);
}

// A patch row can change or add an officer but has no way to say that one is gone. A second roster
// with fewer officers is therefore reported by scenario, and no rows are made.
void TestRosterTable::diffRefusesFewerOfficers()
{
    const QList<ScenarioData> before = namedScenarios();
    QList<ScenarioData> after = before;
    for (const qsizetype s : {1, 4}) {
        after[s].AppData.removeLast();
        after[s].PrsData.removeLast();
        after[s].NameData.removeLast();
    }
    // A change that could be written as a row, in a scenario of unchanged size. The rows still
    // have to be empty: there is no partial patch.
    after[0].PrsData[0].Seisai = 99;
    const FirstReleasePatch diff = firstReleasePatch(before, after);
    // Scenario indexes from 0, in rising order.
    QCOMPARE(diff.shorter, (QList<qsizetype> {1, 4}));
    QVERIFY(diff.rows.isEmpty());
}

// Each case gives the roster to import into, a change to the patch's rows, whether to force it,
// and the faults to expect.
void TestRosterTable::patchChecksTheNames_data()
{
    QTest::addColumn<ScenariosEdit>("target"); // the roster the patch is made on, changed so
    QTest::addColumn<RowsEdit>("patchEdit");
    QTest::addColumn<bool>("force");
    QTest::addColumn<Faults>("faults");

    const ScenariosEdit same = [](QList<ScenarioData> &) {};
    // Swaps the name records alone, so that 甲一郎 now stands at number 2, where the patch expects
    // 乙一郎.
    const ScenariosEdit swapped
        = [](QList<ScenarioData> &scenarios) { scenarios[0].NameData.swapItemsAt(0, 1); };
    // Left empty on purpose; the test asks whether there is an edit before calling it.
    const RowsEdit asMade;
    const Faults none;
    QTest::newRow("the roster it was made on") << same << asMade << false << none;
    // Only the surname differs, so the fault is in that column. The patch's other row is about
    // number 3, whom the swap does not touch, and brings no fault.
    QTest::newRow("officers swapped")
        << swapped << asMade << false
        << Faults {{2, u"変更前の姓"_qs,
               u"番号 2 の武将は「甲一郎」で、この行の変更前の武将「乙一郎」と違います。"_qs}};
    QTest::newRow("officers swapped, forced") << swapped << asMade << true << none;
    // The surname 丙 still fits and the given name does not, so the fault moves to the second of
    // the two columns.
    QTest::newRow("a given name renamed")
        << ScenariosEdit([](QList<ScenarioData> &scenarios) {
               storeGivenName(scenarios[0].NameData[2], u"四郎"_qs);
           })
        << asMade << false
        << Faults {{3, u"変更前の名"_qs,
               u"番号 3 の武将は「丙四郎」で、この行の変更前の武将「丙一郎」と違います。"_qs}};
    // A name part left empty is not checked; without the columns, a row goes by its number.
    QTest::newRow("the surnames emptied") << swapped << RowsEdit([](Rows &rows) {
        // Clears the surname before and leaves the given name. Since the swapped officers are both
        // called 一郎, the part that is still checked agrees.
        for (qsizetype r = 1; r < rows.size(); ++r)
            rows[r][rows[r].size() - 2].clear();
    }) << false << none;
    QTest::newRow("without the names' columns") << swapped << RowsEdit([](Rows &rows) {
        for (CsvRow &row : rows)
            row.resize(row.size() - 2);
    }) << false << none;
    QTest::newRow("the names as a spreadsheet quotes them") << same << RowsEdit([](Rows &rows) {
        // A spreadsheet may keep a leading apostrophe as part of the cell. It has to come off
        // before the name is compared with the stored one.
        for (qsizetype r = 1; r < rows.size(); ++r)
            rows[r].back() = u"'"_qs + rows[r].back();
    }) << false << none;
}

// A patch's row changes the officer at its number only when that officer has the name it had
// where the patch was made, unless forced.
void TestRosterTable::patchChecksTheNames()
{
    QFETCH(ScenariosEdit, target);
    QFETCH(RowsEdit, patchEdit);
    QFETCH(bool, force);
    QFETCH(Faults, faults);
    const QList<ScenarioData> before = namedScenarios();
    QList<ScenarioData> after = before;
    // Two officers of the first scenario change, number 2 in a value and number 3 in his given
    // name. The patch is therefore a header and two rows, as the size check below confirms.
    after[0].PrsData[1].Seisai = 99;
    storeGivenName(after[0].NameData[2], u"三郎"_qs);
    Rows patch = firstReleasePatch(before, after).rows;
    QCOMPARE(patch.size(), 3);
    if (patchEdit)
        patchEdit(patch);

    QList<ScenarioData> roster = before;
    // The patch was made from the unchanged roster; it is the roster it goes into that gets
    // changed here.
    target(roster);
    const RosterImport imported = importRoster(CsvTable(patch), roster, {false, force});
    QCOMPARE(imported.faults, faults);
    if (faults.isEmpty()) {
        // Checked by position in the roster. After a forced import the values are at the patch's
        // numbers, whoever stands there now.
        QCOMPARE(imported.scenarios.at(0).PrsData.at(1).Seisai, quint8(99));
        QCOMPARE(givenNameText(imported.scenarios.at(0).NameData.at(2)), u"三郎"_qs);
    }
}

// Makes a main() that runs the tests without a graphical application, so no display is needed.
QTEST_GUILESS_MAIN(TestRosterTable)
#include "tst_rostertable.moc"
