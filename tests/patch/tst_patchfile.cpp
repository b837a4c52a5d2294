#include "PatchData.h"

#include "patch/PatchFile.h"
#include "patch/PatchValue.h"
#include "patch/RosterColumns.h"
#include "patch/RosterTable.h"
#include "roster/NameText.h"

#include <QTest>

using namespace PatchData;
using namespace RosterColumns;

class PatchFileTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void cellsAsExportWrites();
    void fieldValuesRead();
    void refused_data();
    void refused();
    void rowFaults_data();
    void rowFaults();
};

// A patch of every action written and read back is the same patch, with its rows numbered.
void PatchFileTest::roundTrip()
{
    const Patch made = diff(roster({"A B C D E"}), roster({"A~ C N D B E"}));
    const Patch read = throughFile(made);
    QCOMPARE(read.officers.size(), made.officers.size());
    for (qsizetype o = 0; o < made.officers.size(); ++o) {
        PatchOfficer officer = read.officers.at(o);
        for (PatchCell &cell : officer.cells)
            cell.row = 0;
        QCOMPARE(officer, made.officers.at(o));
    }
}

// A value is written as export writes its cell: a field's digits bare, a name part that a
// spreadsheet would take for a number guarded; and it reads back as it was.
void PatchFileTest::cellsAsExportWrites()
{
    const QList<ScenarioData> before = roster({"A B"});
    QList<ScenarioData> after = roster({"A B+"});
    storeSurname(after[0].NameData[0], QStringLiteral("000123"));
    const Patch made = diff(before, after);
    const QList<CsvRow> rows = patchRows(made);
    const qsizetype item = rows.front().indexOf(QStringLiteral("項目"));
    const qsizetype value = rows.front().indexOf(QStringLiteral("変更後"));
    QHash<QString, QString> written;
    for (const CsvRow &row : rows.sliced(1))
        written.insert(row.at(item), row.at(value));
    QString surname;
    for (const Column &column : columns()) {
        if (column.kind == ColumnKind::Surname)
            surname = column.caption;
    }
    const QString year = QStringLiteral("登場年");
    QCOMPARE(written.value(year), QString::number(valueOf(officerAt(after[0], 1), year)));
    QCOMPARE(written.value(surname), QStringLiteral("'000123"));
    QStringList readBack;
    for (const PatchOfficer &officer : throughFile(made).officers) {
        for (const PatchCell &cell : officer.cells)
            readBack.append(cell.after);
    }
    QVERIFY2(readBack.contains(QStringLiteral("000123")), qPrintable(readBack.join(u',')));
}

// Every value of every field, as export writes it and as a spreadsheet may give it back (leading
// zeros, full-width digits, spaces, a rank in lower case), reads as the value the officer holds
// and, stored into an officer, is held by it: the quick reading of export's own cells and the
// import's reading of anything else agree.
void PatchFileTest::fieldValuesRead()
{
    const QList<Column> &all = columns();
    for (qsizetype c = 0; c < all.size(); ++c) {
        const Column &column = all.at(c);
        if (column.kind != ColumnKind::Field)
            continue;
        const OfficerField &field = column.field;
        const PatchItem item {qint16(c), -1};
        QList<qint32> values;
        if (column.names.isEmpty())
            values = {field.lower, (field.lower + field.upper) / 2, field.upper};
        else
            for (qint32 code = 0; code < column.names.size(); ++code)
                values.append(code);
        for (const qint32 value : std::as_const(values)) {
            OfficerDetail officer {};
            setFieldValue(field, recordsOf(officer), value);
            const qint32 held = fieldValue(field, recordsOf(officer));
            const QString text = PatchValue::textOf(item, officer);
            QStringList forms {text, u' ' + text + u' '};
            if (column.names.isEmpty()) {
                forms.append(u'0' + text);
                QString wide;
                for (const QChar digit : text)
                    wide.append(QChar(digit.unicode() - u'0' + u'０'));
                forms.append(wide);
            } else if (field.kind == FieldKind::Rank) {
                forms.append(text.toLower());
            }
            for (const QString &form : std::as_const(forms)) {
                const QString what = column.caption + QStringLiteral(": 「") + form + u'」';
                PatchValue::Value read;
                const std::optional<QString> reason = PatchValue::parse(item, form, read);
                QVERIFY2(!reason, qPrintable(what + u' ' + reason.value_or(QString())));
                QVERIFY2(read.present, qPrintable(what));
                QVERIFY2(
                    read.number == held, qPrintable(what + u' ' + QString::number(read.number)));
                OfficerDetail stored {};
                PatchValue::store(item, read, stored);
                QVERIFY2(PatchValue::holds(item, read, stored, bytesOf(stored)), qPrintable(what));
            }
        }
        // Past the field's bits is refused, as the import refuses it.
        PatchValue::Value read;
        QVERIFY2(
            PatchValue::parse(item, QString::number(field.upper + field.offset + 0x10000), read),
            qPrintable(column.caption));
    }
}

namespace {

// The rows of a small patch: one change of 登場年.
QList<CsvRow> changeRows()
{
    return patchRows(diff(roster({"A B"}), roster({"A B+"})));
}

} // namespace

// Files that are no patch, or a patch this version cannot read.
void PatchFileTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("table");

    QTest::newRow("a roster") << writeCsv(exportRoster(roster({"A B"})))
                              << int(PatchReadFailure::NotPatch) << int(TableKind::Roster);
    QTest::newRow("anything else")
        << QByteArray("a,b\r\n1,2\r\n") << int(PatchReadFailure::NotPatch) << int(TableKind::Other);
    QList<CsvRow> newer = changeRows();
    newer[0][0] = QStringLiteral("KORIVAN パッチ 形式3");
    QTest::newRow("newer") << writeCsv(newer) << int(PatchReadFailure::Newer)
                           << int(TableKind::Other);
    QTest::newRow("not CSV") << QByteArray("\"a\r\n") << int(PatchReadFailure::Unreadable)
                             << int(TableKind::Other);
}

void PatchFileTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, table);

    const auto read = readPatch(bytes, QStringLiteral("mod.csv"));
    QVERIFY(std::holds_alternative<PatchReadFailure>(read));
    const PatchReadFailure &failure = std::get<PatchReadFailure>(read);
    QCOMPARE(int(failure.kind), kind);
    if (kind == PatchReadFailure::NotPatch)
        QCOMPARE(int(failure.table), table);
    QVERIFY(failure.message.contains(u"mod.csv"));
}

// A patch whose rows are wrong: the fault's row and caption.
void PatchFileTest::rowFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<QString>("column");

    const QList<CsvRow> rows = changeRows();
    const CsvRow &header = rows.front();
    const auto at = [&](const QString &caption) { return header.indexOf(caption); };

    QList<CsvRow> missing = rows;
    for (CsvRow &row : missing)
        row.removeAt(at(QStringLiteral("変更前の姓")));
    QTest::newRow("missing column") << writeCsv(missing) << qsizetype(1) << u"変更前の姓"_qs;

    QList<CsvRow> badCell = rows;
    badCell[1][at(QStringLiteral("変更後"))] = QStringLiteral("千");
    QTest::newRow("bad value") << writeCsv(badCell) << qsizetype(2) << u"変更後"_qs;

    QList<CsvRow> unknownItem = rows;
    unknownItem[1][at(QStringLiteral("項目"))] = QStringLiteral("好物");
    QTest::newRow("unknown item") << writeCsv(unknownItem) << qsizetype(2) << u"項目"_qs;

    QList<CsvRow> badMark = rows;
    badMark[1][0] = QStringLiteral("変える 1");
    QTest::newRow("bad mark") << writeCsv(badMark) << qsizetype(2) << header.front();

    // Two rows of one mark that name different officers.
    QList<CsvRow> disagree = rows;
    CsvRow second = rows.at(1);
    second[at(QStringLiteral("番号"))] = QStringLiteral("1");
    second[at(QStringLiteral("項目"))] = QStringLiteral("名");
    second[at(QStringLiteral("変更前"))] = QStringLiteral("B");
    second[at(QStringLiteral("変更後"))] = QStringLiteral("X");
    disagree.append(second);
    QTest::newRow("marks disagree") << writeCsv(disagree) << qsizetype(3) << header.front();

    // An added officer that lost a row in the spreadsheet.
    QList<CsvRow> added = patchRows(diff(roster({"A"}), roster({"A N"})));
    added.removeLast();
    QTest::newRow("added officer short") << writeCsv(added) << qsizetype(2) << u"項目"_qs;
}

void PatchFileTest::rowFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, row);
    QFETCH(QString, column);

    const auto read = readPatch(bytes, QStringLiteral("mod.csv"));
    QVERIFY(std::holds_alternative<PatchReadFailure>(read));
    const PatchReadFailure &failure = std::get<PatchReadFailure>(read);
    QCOMPARE(failure.kind, PatchReadFailure::Faults);
    QVERIFY(!failure.faults.isEmpty());
    QCOMPARE(failure.faults.front().row, row);
    QCOMPARE(failure.faults.front().column, column);
}

QTEST_GUILESS_MAIN(PatchFileTest)
#include "tst_patchfile.moc"
