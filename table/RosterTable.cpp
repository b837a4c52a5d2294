#include "RosterTable.h"

#include "roster/RegisterDelete.h"
#include "table/RosterColumns.h"

#include <QHash>

#include <optional>

using namespace RosterColumns;

namespace {

// A field's value as the window shows it; a code that has no letter or item is written as its
// number.
QString fieldCell(const Column &column, qint32 value)
{
    if (value >= 0 && value < column.names.size())
        return column.names.at(value);
    return QString::number(value);
}

// Whether a cell holds nothing but spaces; decoded only where a character past ASCII might be one.
bool isBlank(QByteArrayView cell)
{
    for (const char c : cell) {
        if (quint8(c) >= 0x80)
            return csvCellText(cell).trimmed().isEmpty();
        if (!QChar::isSpace(uchar(c)))
            return false;
    }
    return true;
}

std::optional<qint32> digitsOf(QByteArrayView cell)
{
    const qint32 n = plainDigits(cell);
    return n < 0 ? std::nullopt : std::optional<qint32>(n);
}

} // namespace

QList<CsvRow> exportRoster(
    const QList<ScenarioData> &scenarios, std::optional<qsizetype> onlyScenario)
{
    QList<CsvRow> rows;
    CsvRow header;
    for (const Column &column : columns())
        header.append(column.caption);
    rows.append(header);
    for (qsizetype s = 0; s < scenarios.size(); ++s) {
        if (onlyScenario && *onlyScenario != s)
            continue;
        const ScenarioData &scenario = scenarios.at(s);
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i) {
            const OfficerDetail officer = officerAt(scenario, i);
            CsvRow row;
            row.reserve(columns().size());
            for (const Column &column : columns()) {
                switch (column.kind) {
                case ColumnKind::Scenario:
                    row.append(QString::number(s + 1));
                    break;
                case ColumnKind::Number:
                    row.append(QString::number(i + 1));
                    break;
                case ColumnKind::Surname:
                    row.append(guardedCell(surnameText(officer.NameData)));
                    break;
                case ColumnKind::GivenName:
                    row.append(guardedCell(givenNameText(officer.NameData)));
                    break;
                case ColumnKind::Field:
                    row.append(fieldCell(column, fieldValue(column.field, recordsOf(officer))));
                    break;
                case ColumnKind::Hidden:
                    row.append(hiddenText(bytesOf(officer)));
                    break;
                }
            }
            rows.append(row);
        }
    }
    return rows;
}

namespace {

enum class CellCheck { ChangedOnly, EveryCell };

// Where each of our columns is in the file: found by caption, since the player may reorder or
// leave out columns.
struct FileColumns
{
    QList<qsizetype> of; // the file's column of each of ours, -1 where the file has none
    QList<qsizetype> untitled; // the file's columns without a caption
    qsizetype headerCells = 0;
};

// The file's columns from its header, each caption's faults added; nothing when the file has no
// column of scenarios, without which no row can be placed.
std::optional<FileColumns> mapHeader(const CsvTable &table, QList<TableFault> &faults)
{
    const QList<Column> &ours = columns();
    QHash<QString, qsizetype> known;
    for (qsizetype c = 0; c < ours.size(); ++c)
        known.insert(ours.at(c).caption, c);
    FileColumns file {QList<qsizetype>(ours.size(), -1), {}, table.cellCount(0)};
    for (qsizetype k = 0; k < file.headerCells; ++k) {
        const QString caption = unguardedCell(csvCellText(table.cell(0, k))).trimmed();
        if (caption.isEmpty()) {
            file.untitled.append(k);
            continue;
        }
        // A caption that names none of ours would lose what is under it.
        const auto found = known.constFind(caption);
        if (found == known.constEnd())
            faults.append({1, caption, QStringLiteral("この見出しの列はありません。")});
        else if (file.of[*found] >= 0)
            faults.append({1, caption, QStringLiteral("同じ見出しの列が二つあります。")});
        else
            file.of[*found] = k;
    }
    if (file.of[scenarioColumn] < 0) {
        faults.append(
            {1, ours.at(scenarioColumn).caption, QStringLiteral("この列がないと読み込めません。")});
        return std::nullopt;
    }
    return file;
}

// What a row without an officer of its own starts from.
const OfficerDetail &registeredOfficer()
{
    static const OfficerDetail officer = newOfficer();
    return officer;
}

// The scenarios that the rows rebuild, officer after officer. A scenario whose rows so far are its
// stored officers in their order, unchanged, is not copied: most files give most scenarios so.
class RebuiltRosters
{
public:
    explicit RebuiltRosters(const QList<ScenarioData> &scenarios)
        : m_scenarios(scenarios)
        , m_rosters(scenarios.size())
        , m_overflowRow(scenarios.size(), 0)
    {
    }

    // storedIndex: the index of the stored officer that the row gives unchanged, or -1.
    void append(qsizetype scenario, const OfficerDetail &officer, qsizetype storedIndex,
        qsizetype rowNumber)
    {
        Roster &roster = m_rosters[scenario];
        if (!roster.rebuilt && storedIndex == roster.stored) {
            ++roster.stored;
        } else {
            if (!roster.rebuilt)
                rebuild(scenario);
            roster.officers.AppData.append(officer.AppData);
            roster.officers.PrsData.append(officer.PrsData);
            roster.officers.NameData.append(officer.NameData);
        }
        if (roster.size() == maxOfficers + 1)
            m_overflowRow[scenario] = rowNumber;
    }

    // The import's result once every row has given its officer: the faults of overfull
    // scenarios, or the scenarios of the file rebuilt from their rows and the others as they were.
    RosterImport finish(RosterImport result) &&
    {
        for (qsizetype s = 0; s < m_rosters.size(); ++s) {
            if (m_overflowRow[s] > 0)
                result.faults.append({m_overflowRow[s], columns().at(scenarioColumn).caption,
                    QStringLiteral("シナリオ%1 の武将が %2 人で、%3 人を超えています。")
                        .arg(s + 1)
                        .arg(m_rosters[s].size())
                        .arg(maxOfficers)});
        }
        if (!result.faults.isEmpty())
            return result;

        result.scenarios = m_scenarios;
        for (qsizetype s = 0; s < m_rosters.size(); ++s) {
            if (m_rosters[s].size() == 0)
                continue;
            if (m_rosters[s].rebuilt || m_rosters[s].stored < m_scenarios.at(s).NameData.size()) {
                rebuild(s);
                result.scenarios[s] = std::move(m_rosters[s].officers);
            }
            result.importedScenarios.append(s);
        }
        return result;
    }

private:
    struct Roster
    {
        qsizetype stored = 0; // the rows that give the stored officers so far, before any other
        bool rebuilt = false; // whether the officers are rebuilt into officers
        ScenarioData officers;

        qsizetype size() const { return rebuilt ? officers.NameData.size() : stored; }
    };

    // A roster's officers rebuilt from here on: those so far copied from the stored ones.
    void rebuild(qsizetype scenario)
    {
        Roster &roster = m_rosters[scenario];
        if (roster.rebuilt)
            return;
        const ScenarioData &stored = m_scenarios.at(scenario);
        roster.officers = {stored.AppData.first(roster.stored), stored.PrsData.first(roster.stored),
            stored.NameData.first(roster.stored)};
        roster.rebuilt = true;
    }

    const QList<ScenarioData> &m_scenarios;
    QList<Roster> m_rosters;
    QList<qsizetype> m_overflowRow; // the row that took each scenario past its limit
};

// Reads a row that is not blank into its scenario's roster: the officer the row was exported from
// (or a new one), with every cell that changed read into it; every fault is told to faults, and a
// row that names no scenario gives no officer.
// changed is room for a changed officer, reused from row to row.
template<CellCheck check>
void readRow(const CsvTable::Row &row, qsizetype rowNumber, const FileColumns &file,
    const QList<ScenarioData> &scenarios, NameCells &names, RebuiltRosters &rosters,
    QList<TableFault> &faultList, OfficerDetail &changed)
{
    RowFaults faults(rowNumber, faultList);
    const QList<Column> &ours = columns();
    for (const qsizetype k : file.untitled) {
        if (!isBlank(row.cell(k)))
            faults.add(
                QString(), QStringLiteral("%1 列目は見出しがないのに値があります。").arg(k + 1));
    }
    for (qsizetype k = file.headerCells; k < row.size(); ++k) {
        if (!isBlank(row.cell(k))) {
            faults.add(QString(), QStringLiteral("%1 列目は見出しより右にあります。").arg(k + 1));
            break;
        }
    }

    const QByteArrayView scenarioCell = row.cell(file.of[scenarioColumn]);
    std::optional<qint32> scenarioNumber = digitsOf(scenarioCell);
    if (!scenarioNumber)
        scenarioNumber = integerOf(plainCell(scenarioCell));
    if (!scenarioNumber || *scenarioNumber < 1 || *scenarioNumber > scenarios.size()) {
        faults.add(ours.at(scenarioColumn).caption,
            QStringLiteral("1 から %1 までのシナリオの番号にしてください: 「%2」")
                .arg(scenarios.size())
                .arg(plainCell(scenarioCell)));
        return;
    }
    const qsizetype s = *scenarioNumber - 1;
    const ScenarioData &scenario = scenarios.at(s);

    // The officer the row was exported from, or a new one for a row the player added.
    OfficerDetail base = registeredOfficer();
    qsizetype storedIndex = -1;
    const QByteArrayView numberView = row.cell(file.of[numberColumn]);
    std::optional<qint32> number = digitsOf(numberView);
    const QString numberCell = number ? QString() : plainCell(numberView);
    if (number || !numberCell.isEmpty()) {
        if (!number)
            number = integerOf(numberCell);
        if (!number)
            faults.add(ours.at(numberColumn).caption,
                QStringLiteral("武将の番号にしてください（新しい武将は空欄）: 「%1」")
                    .arg(numberCell));
        else if (*number >= 1 && *number <= scenario.NameData.size()) {
            storedIndex = *number - 1;
            base = officerAt(scenario, storedIndex);
        }
    }

    // Most rows change nothing and give the officer they were exported from.
    bool anyChange = false;
    const RecordBytes baseBytes = bytesOf(base);
    const qsizetype *fileColumn = file.of.constData();
    for (const Column &column : ours) {
        const QByteArrayView cell = row.cell(*fileColumn++);
        if (cell.isEmpty())
            continue;
        if constexpr (check == CellCheck::ChangedOnly) {
            if (column.kind == ColumnKind::Field ? fieldUnchanged(column, cell, baseBytes)
                                                 : unchanged(column, cell, base, baseBytes, names))
                continue;
        }
        if (!anyChange)
            changed = base;
        anyChange = true;
        readCell(column, cell, base, changed, faults);
    }
    rosters.append(s, anyChange ? changed : base, anyChange ? -1 : storedIndex, rowNumber);
}

template<CellCheck check>
RosterImport importRows(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    RosterImport result;
    if (table.rowCount() == 0) {
        result.faults.append({1, QString(), QStringLiteral("見出しの行がありません。")});
        return result;
    }
    const std::optional<FileColumns> file = mapHeader(table, result.faults);
    if (!file)
        return result;

    NameCells names;
    RebuiltRosters rosters(scenarios);
    OfficerDetail changed;
    for (qsizetype r = 1; r < table.rowCount(); ++r) {
        const CsvTable::Row row = table.row(r);
        bool blank = true;
        for (qsizetype k = 0; k < row.size() && blank; ++k)
            blank = isBlank(row.cell(k));
        if (blank)
            continue;
        readRow<check>(row, r + 1, *file, scenarios, names, rosters, result.faults, changed);
    }
    return std::move(rosters).finish(std::move(result));
}

} // namespace

RosterImport importRoster(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows<CellCheck::ChangedOnly>(table, scenarios);
}

RosterImport importRosterCellByCell(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows<CellCheck::EveryCell>(table, scenarios);
}
