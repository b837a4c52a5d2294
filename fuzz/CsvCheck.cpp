#include "FuzzChecks.h"

#include "patch/Csv.h"
#include "patch/RosterTable.h"
#include "platform/Cp932.h"
#include "scenario/OfficerBlock.h"
#include "support/FirstReleasePatch.h"
#include "table/RosterChanges.h"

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

OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index)
{
    return scenario.officer(index);
}

// Whether each officer stands where a row or the rules put it: without deleting, every stored
// officer once, those no row names as they were and the added ones after them unless the file
// names the whole scenario; with deleting, only what rows name.
QString checkPlacements(const RosterImport &imported, const ImportOptions &options)
{
    for (const qsizetype s : imported.importedScenarios) {
        const ScenarioData &stored = roster().at(s);
        const ScenarioData &scenario = imported.scenarios.at(s);
        const QList<Placement> &placements = imported.placements.at(s);
        if (placements.size() != scenario.NameData.size())
            return QStringLiteral("scenario %1 places %2 of its %3 officers")
                .arg(s + 1)
                .arg(placements.size())
                .arg(scenario.NameData.size());
        QList<bool> seen(stored.NameData.size(), false);
        bool unnamed = false;
        for (qsizetype k = 0; k < placements.size(); ++k) {
            const Placement &placement = placements.at(k);
            if (placement.stored < 0) {
                if (placement.row < 2)
                    return QStringLiteral("an added officer without its row");
                continue;
            }
            if (placement.stored >= seen.size() || seen[placement.stored])
                return QStringLiteral("stored officer %1 placed twice").arg(placement.stored + 1);
            seen[placement.stored] = true;
            if (placement.row == 0) {
                unnamed = true;
                if (options.deleteMissing)
                    return QStringLiteral("an officer no row names is kept although deleting");
                if (officerAt(scenario, k) != officerAt(stored, placement.stored))
                    return QStringLiteral("an officer no row names changed");
            }
        }
        if (!options.deleteMissing && seen.contains(false))
            return QStringLiteral("an officer of scenario %1 deleted without asking").arg(s + 1);
        // A scenario named in part keeps its order, the added officers after it.
        if (unnamed) {
            for (qsizetype k = 0; k < placements.size(); ++k) {
                if (k < stored.NameData.size() ? placements.at(k).stored != k
                                               : placements.at(k).stored >= 0)
                    return QStringLiteral("a scenario named in part changed its order");
            }
        }
    }
    return {};
}

// A patch from the roster to what the import made of it, imported into the roster, makes the
// same when every officer stays where it stood: every cell it differs in was read by the
// window's rules, so it reads back.
QString checkPatch(const RosterImport &imported)
{
    for (const qsizetype s : imported.importedScenarios) {
        const QList<Placement> &placements = imported.placements.at(s);
        for (qsizetype k = 0; k < placements.size(); ++k) {
            if (placements.at(k).stored != (k < roster().at(s).NameData.size() ? k : -1))
                return {};
        }
    }
    const FirstReleasePatch diff = firstReleasePatch(roster(), imported.scenarios);
    if (!diff.shorter.isEmpty())
        return QStringLiteral("a patch refused without a scenario of fewer officers");
    const std::variant<CsvTable, CsvError> patch = readCsv(writeCsv(diff.rows));
    if (const CsvError *failure = std::get_if<CsvError>(&patch))
        return QStringLiteral("the patch is unreadable: %1").arg(failure->reason);
    const RosterImport patched = importRoster(std::get<CsvTable>(patch), roster());
    if (!patched.faults.isEmpty())
        return QStringLiteral("the patch is refused: %1").arg(patched.faults.front().reason);
    if (patched.scenarios != imported.scenarios)
        return QStringLiteral("the patch makes another roster");
    return {};
}

// The import either names every fault and changes nothing, or gives a roster of 1 to 999 officers
// per scenario, leaves the scenarios the file lacks alone, places every officer by the rules,
// says it changed nothing exactly when it did, and exports to a file that imports as the same
// roster. Reading every cell as typed gives the same as recognising unchanged cells first.
QString checkImport(const CsvTable &table, const ImportOptions &options)
{
    const RosterImport imported = importRoster(table, roster(), options);
    const RosterImport everyCell = importRosterCellByCell(table, roster(), options);
    if (everyCell.faults != imported.faults
        || everyCell.importedScenarios != imported.importedScenarios
        || everyCell.placements != imported.placements || everyCell.scenarios != imported.scenarios)
        return QStringLiteral("reading every cell imports differently");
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
    if (QString fault = checkPlacements(imported, options); !fault.isEmpty())
        return fault;
    const RosterChanges changes = rosterChanges(roster(), imported, true);
    if (changes.scenarios.isEmpty() != (imported.scenarios == roster()))
        return QStringLiteral("the import says it changes nothing otherwise than it does");
    if (!options.deleteMissing) {
        if (QString fault = checkPatch(imported); !fault.isEmpty())
            return fault;
    }
    const RosterImport again
        = importRoster(CsvTable(exportRoster(imported.scenarios)), imported.scenarios, options);
    if (!again.faults.isEmpty())
        return QStringLiteral("the imported roster's export is refused: %1")
            .arg(again.faults.front().reason);
    if (again.scenarios != imported.scenarios)
        return QStringLiteral("the imported roster's export imports differently");
    return {};
}

// A decoded text's records read one byte at a time by the rules that the reader states: the
// reference that its splitting, many cells at a time, is held to.
std::variant<QList<CsvRow>, CsvError> splitByteByByte(const QByteArray &text, qsizetype from)
{
    const auto refusal = [](qsizetype line, const char16_t *reason) {
        return CsvError {line, QString::fromUtf16(reason)};
    };
    const auto endsCell = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    const qsizetype size = text.size();
    QList<CsvRow> rows;
    qsizetype line = 1;
    qsizetype cells = 0;
    qsizetype i = from;
    while (i < size) {
        CsvRow row;
        for (;;) {
            QByteArray cell;
            if (i < size && text[i] == '"') {
                const qsizetype quoteLine = line;
                for (++i;; ++i) {
                    if (i >= size)
                        return refusal(quoteLine, u"引用符で始まるセルが閉じられていません。");
                    if (text[i] == '"' && i + 1 < size && text[i + 1] == '"')
                        ++i;
                    else if (text[i] == '"')
                        break;
                    else if (text[i] == '\n')
                        ++line;
                    cell += text[i];
                }
                ++i;
                if (i < size && !endsCell(text[i]))
                    return refusal(line, u"閉じた引用符の後に文字があります。");
            } else {
                for (; i < size && !endsCell(text[i]); ++i) {
                    if (text[i] == '"')
                        return refusal(line, u"引用符で囲まれていないセルの中に引用符があります。");
                    cell += text[i];
                }
            }
            if (cells++ == maxCsvCells)
                return refusal(line, u"セルが多すぎます。");
            row.append(csvCellText(cell));
            if (i < size && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < size) {
                if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
                    ++i;
                ++i;
                ++line;
            }
            break;
        }
        rows.append(row);
    }
    return rows;
}

// A decoded text splits into the records, or the refusal, that the reference gives; a file in
// code page 932 is converted to the UTF-8 of its text decoded.
QString checkSplit(const QByteArray &bytes)
{
    const std::variant<CsvText, CsvError> decoded = decodeCsvText(bytes);
    const CsvText *text = std::get_if<CsvText>(&decoded);
    if (!text)
        return {};
    if (text->converted && text->text != Cp932::decode(bytes).toUtf8())
        return QStringLiteral("code page 932 converted to other UTF-8 than its decoded text");
    const std::variant<QList<CsvRow>, CsvError> expected = splitByteByByte(text->text, text->from);
    const std::variant<CsvTable, CsvError> split = parseCsv(text->text, text->from);
    if (const CsvError *refused = std::get_if<CsvError>(&expected)) {
        const CsvError *failure = std::get_if<CsvError>(&split);
        if (!failure || *failure != *refused)
            return QStringLiteral("the split refuses otherwise than the reference: line %1: %2")
                .arg(refused->line)
                .arg(refused->reason);
        return {};
    }
    const CsvTable *table = std::get_if<CsvTable>(&split);
    if (!table)
        return QStringLiteral("the split refuses what the reference reads: %1")
            .arg(std::get<CsvError>(split).reason);
    if (table->rows() != std::get<QList<CsvRow>>(expected))
        return QStringLiteral("the split gives other records than the reference");
    return {};
}

// The header a patch has, the export's and the officer's names before, under which rows reach
// every column.
const QByteArray &patchedHeader()
{
    static const QByteArray header = [] {
        QByteArray written = writeCsv({firstReleasePatchHeader()});
        return written.sliced(3, written.size() - 5);
    }();
    return header;
}

// A file read and imported: it splits as the reference splits it, a refusal names a line inside
// the file, records come back unchanged through the writer and the reader, and the import holds
// to checkImport.
QString checkFile(const QByteArray &bytes)
{
    if (QString fault = checkSplit(bytes); !fault.isEmpty())
        return fault;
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
    // Both as the file says and deleting what it does not name, the names not checked.
    for (const ImportOptions options : {ImportOptions {}, ImportOptions {true, true}}) {
        if (QString fault = checkImport(std::get<CsvTable>(read), options); !fault.isEmpty())
            return fault;
    }
    return {};
}

} // namespace

QString checkCsvInput(const QByteArray &bytes)
{
    // Inputs are taken as they are and as the rows under a patch's header, so that the fuzzer
    // reaches rows of every column without having to find the header first.
    for (const QByteArray &input : {bytes, patchedHeader() + "\r\n" + bytes}) {
        if (QString fault = checkFile(input); !fault.isEmpty())
            return fault;
    }
    return {};
}
