#include "FuzzChecks.h"

#include "scenario/OfficerBlock.h"
#include "table/Csv.h"
#include "table/InPlaceImport.h"
#include "table/RosterTable.h"

#include <QRandomGenerator>

#include <variant>

namespace {

// Three scenarios of four officers of arbitrary bytes, the roster every input is imported into.
const QList<ScenarioData> &roster()
{
    static const QList<ScenarioData> scenarios = [] {
        QRandomGenerator random(15);
        QList<ScenarioData> list;
        for (int s = 0; s < 3; ++s) {
            QByteArray block(4 * officerSize, Qt::Uninitialized);
            for (char &byte : block)
                byte = char(random.bounded(256));
            ScenarioData scenario;
            for (qint32 i = 0; i < 4; ++i) {
                const OfficerDetail officer = Fnc_ReadDetail(block, i);
                scenario.AppData.append(officer.AppData);
                scenario.PrsData.append(officer.PrsData);
                scenario.NameData.append(officer.NameData);
            }
            list.append(scenario);
        }
        return list;
    }();
    return scenarios;
}

// The import either names every fault and changes nothing, or gives a roster of 1 to 999 officers
// per scenario, leaves the scenarios the file lacks alone, and exports to a file that imports as
// the same roster.
QString checkImport(const CsvTable &table)
{
    const RosterImport imported = importRoster(table, roster());
    if (!imported.faults.isEmpty()) {
        for (const TableFault &fault : imported.faults) {
            if (fault.reason.isEmpty())
                return QStringLiteral("a fault without a reason");
            if (fault.row < 1 || fault.row > qMax<qsizetype>(table.rowCount(), 1))
                return QStringLiteral("a fault at row %1 of %2")
                    .arg(fault.row)
                    .arg(table.rowCount());
        }
        if (!imported.scenarios.isEmpty())
            return QStringLiteral("a refused import still gave a roster");
        return {};
    }
    if (imported.scenarios.size() != roster().size())
        return QStringLiteral("the import changed the number of scenarios");
    for (qsizetype s = 0; s < roster().size(); ++s) {
        const ScenarioData &scenario = imported.scenarios.at(s);
        const qsizetype officers = scenario.NameData.size();
        if (officers < 1 || officers > 999 || scenario.AppData.size() != officers
            || scenario.PrsData.size() != officers)
            return QStringLiteral("scenario %1 has %2 officers").arg(s + 1).arg(officers);
        if (!imported.importedScenarios.contains(s) && scenario != roster().at(s))
            return QStringLiteral("scenario %1 changed without a row").arg(s + 1);
    }
    const RosterImport again
        = importRoster(CsvTable(exportRoster(imported.scenarios)), imported.scenarios);
    if (!again.faults.isEmpty())
        return QStringLiteral("the imported roster's export is refused: %1")
            .arg(again.faults.front().reason);
    if (again.scenarios != imported.scenarios)
        return QStringLiteral("the imported roster's export imports differently");
    return {};
}

QString sameImport(const RosterImport &quick, const RosterImport &full, const char *what)
{
    if (quick.faults != full.faults || quick.importedScenarios != full.importedScenarios
        || quick.scenarios != full.scenarios)
        return QStringLiteral("%1 imports differently from the split file")
            .arg(QLatin1String(what));
    return {};
}

// The quicker readings give what the split file gives: the file read where its cells lie (as read,
// and as decoded), and the split file without recognising unchanged cells first.
QString checkQuickReadings(const QByteArray &bytes)
{
    const std::optional<RosterImport> inPlace = importRosterFile(bytes, roster());
    const std::variant<CsvText, CsvError> decoded = decodeCsvText(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&decoded))
        return inPlace
            ? QStringLiteral("a file read in place cannot be decoded: %1").arg(failure->reason)
            : QString();
    const CsvText &text = std::get<CsvText>(decoded);
    const std::optional<RosterImport> decodedInPlace = importRosterText(text, roster());
    const std::variant<CsvTable, CsvError> table = parseCsv(text.text, text.from);
    if (const CsvError *failure = std::get_if<CsvError>(&table))
        return inPlace || decodedInPlace
            ? QStringLiteral("a file read in place cannot be split: %1").arg(failure->reason)
            : QString();
    const RosterImport full = importRoster(std::get<CsvTable>(table), roster());
    if (inPlace)
        if (QString fault = sameImport(*inPlace, full, "the file read in place"); !fault.isEmpty())
            return fault;
    if (decodedInPlace)
        if (QString fault = sameImport(*decodedInPlace, full, "the decoded text read in place");
            !fault.isEmpty())
            return fault;
    return sameImport(
        importRosterCellByCell(std::get<CsvTable>(table), roster()), full, "reading every cell");
}

// The header export writes, which the reading in place needs before anything else.
const QByteArray &exportedHeader()
{
    static const QByteArray header = [] {
        QByteArray written = writeCsv({exportRoster(roster()).front()});
        return written.sliced(3, written.size() - 5);
    }();
    return header;
}

} // namespace

QString checkCsvInput(const QByteArray &bytes)
{
    // Inputs are taken as they are and as the rows under an exported header, so that the fuzzer
    // reaches the reading in place without having to find the header first.
    for (const QByteArray &input : {bytes, exportedHeader() + "\r\n" + bytes}) {
        if (QString fault = checkQuickReadings(input); !fault.isEmpty())
            return fault;
    }

    const std::variant<CsvTable, CsvError> read = readCsv(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&read)) {
        if (failure->reason.isEmpty())
            return QStringLiteral("a refusal without a reason");
        if (failure->line < 0 || failure->line > bytes.count('\n') + bytes.count('\r') + 1)
            return QStringLiteral("a refusal at line %1, outside the file").arg(failure->line);
        return {};
    }
    const QList<CsvRow> rows = std::get<CsvTable>(read).rows();
    qsizetype cells = 0;
    for (const CsvRow &row : rows) {
        if (row.isEmpty())
            return QStringLiteral("a record without cells");
        cells += row.size();
    }
    if (cells > maxCsvCells)
        return QStringLiteral("%1 cells read, more than the bound").arg(cells);
    // What was read must come back unchanged through the writer and the reader.
    const std::variant<CsvTable, CsvError> reread = readCsv(writeCsv(rows));
    if (const CsvError *failure = std::get_if<CsvError>(&reread))
        return QStringLiteral("the written file is refused: line %1: %2")
            .arg(failure->line)
            .arg(failure->reason);
    if (std::get<CsvTable>(reread).rows() != rows)
        return QStringLiteral("the written file reads back differently");
    for (const CsvRow &row : rows) {
        for (const QString &cell : row) {
            if (unguardedCell(guardedCell(cell)) != cell)
                return QStringLiteral("a guarded cell does not come back: %1").arg(cell);
        }
    }
    return checkImport(std::get<CsvTable>(read));
}
