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
                    row.append(fieldCell(column, fieldValue(*column.field, recordsOf(officer))));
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

RosterImport importRows(
    const CsvTable &table, const QList<ScenarioData> &scenarios, CellCheck check)
{
    RosterImport result;
    QList<TableFault> &faults = result.faults;
    const QList<Column> &ours = columns();
    if (table.rowCount() == 0) {
        faults.append({1, QString(), QStringLiteral("見出しの行がありません。")});
        return result;
    }

    // Which column of the file each of ours is, by caption: the player may reorder or leave out
    // columns, but a caption that names none of ours would lose what is under it.
    QHash<QString, qsizetype> known;
    for (qsizetype c = 0; c < columns().size(); ++c)
        known.insert(columns().at(c).caption, c);
    const qsizetype headerCells = table.cellCount(0);
    QList<qsizetype> fileColumnOf(columns().size(), -1);
    QList<qsizetype> untitled;
    for (qsizetype k = 0; k < headerCells; ++k) {
        const QString caption = unguardedCell(csvCellText(table.cell(0, k))).trimmed();
        if (caption.isEmpty()) {
            untitled.append(k);
            continue;
        }
        const auto found = known.constFind(caption);
        if (found == known.constEnd())
            faults.append({1, caption, QStringLiteral("この見出しの列はありません。")});
        else if (fileColumnOf[*found] >= 0)
            faults.append({1, caption, QStringLiteral("同じ見出しの列が二つあります。")});
        else
            fileColumnOf[*found] = k;
    }
    if (fileColumnOf[scenarioColumn] < 0) {
        faults.append(
            {1, ours.at(scenarioColumn).caption, QStringLiteral("この列がないと読み込めません。")});
        return result;
    }

    const QList<qsizetype> &cellOf = fileColumnOf;
    NameCells names;
    QList<ScenarioData> rosters(scenarios.size());
    QList<qsizetype> overflowRow(scenarios.size(), 0);
    for (qsizetype r = 1; r < table.rowCount(); ++r) {
        const qsizetype rowNumber = r + 1;
        const CsvTable::Row row = table.row(r);
        const qsizetype cells = row.size();
        bool blank = true;
        for (qsizetype k = 0; k < cells && blank; ++k)
            blank = isBlank(row.cell(k));
        if (blank)
            continue;
        RowFaults rowFaults(rowNumber, faults);
        for (const qsizetype k : std::as_const(untitled)) {
            if (!isBlank(row.cell(k)))
                rowFaults.add(QString(),
                    QStringLiteral("%1 列目は見出しがないのに値があります。").arg(k + 1));
        }
        for (qsizetype k = headerCells; k < cells; ++k) {
            if (!isBlank(row.cell(k))) {
                rowFaults.add(
                    QString(), QStringLiteral("%1 列目は見出しより右にあります。").arg(k + 1));
                break;
            }
        }

        const QByteArrayView scenarioCell = row.cell(cellOf[scenarioColumn]);
        std::optional<qint32> scenarioNumber = digitsOf(scenarioCell);
        if (!scenarioNumber)
            scenarioNumber = integerOf(plainCell(scenarioCell));
        if (!scenarioNumber || *scenarioNumber < 1 || *scenarioNumber > scenarios.size()) {
            rowFaults.add(ours.at(scenarioColumn).caption,
                QStringLiteral("1 から %1 までのシナリオの番号にしてください: 「%2」")
                    .arg(scenarios.size())
                    .arg(plainCell(scenarioCell)));
            continue;
        }
        const qsizetype s = *scenarioNumber - 1;
        const ScenarioData &scenario = scenarios.at(s);

        // The officer the row was exported from, or a new one for a row the player added.
        OfficerDetail base = registeredOfficer();
        const QByteArrayView numberView = row.cell(cellOf[numberColumn]);
        std::optional<qint32> number = digitsOf(numberView);
        const QString numberCell = number ? QString() : plainCell(numberView);
        if (number || !numberCell.isEmpty()) {
            if (!number)
                number = integerOf(numberCell);
            if (!number)
                rowFaults.add(ours.at(numberColumn).caption,
                    QStringLiteral("武将の番号にしてください（新しい武将は空欄）: 「%1」")
                        .arg(numberCell));
            else if (*number >= 1 && *number <= scenario.NameData.size())
                base = officerAt(scenario, *number - 1);
        }

        OfficerDetail officer = base;
        const RecordBytes baseBytes = bytesOf(base);
        for (qsizetype c = 0; c < ours.size(); ++c) {
            const QByteArrayView cell = row.cell(cellOf[c]);
            const Column &column = ours.at(c);
            if (!cell.isEmpty()
                && (check == CellCheck::EveryCell
                    || !unchanged(column, cell, base, baseBytes, names)))
                readCell(column, cell, base, officer, rowFaults);
        }

        ScenarioData &roster = rosters[s];
        appendOfficer(roster, officer);
        if (roster.NameData.size() == maxOfficers + 1)
            overflowRow[s] = rowNumber;
    }

    return finishImport(std::move(result), std::move(rosters), overflowRow, scenarios);
}

} // namespace

RosterImport importRoster(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows(table, scenarios, CellCheck::ChangedOnly);
}

RosterImport importRosterCellByCell(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows(table, scenarios, CellCheck::EveryCell);
}
