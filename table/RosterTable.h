#pragma once

#include "scenario/Records.h"
#include "table/Csv.h"

#include <QList>
#include <QString>

#include <optional>

// A roster as a spreadsheet: a header row, then one row per officer in roster order with the
// scenario (from 1), the officer's number in it (from 1), the two name parts, every field as the
// window shows it, and the bytes the window never shows as hex.

// All scenarios, or only the one with index onlyScenario.
QList<CsvRow> exportRoster(
    const QList<ScenarioData> &scenarios, std::optional<qsizetype> onlyScenario = std::nullopt);

// One reason why a cell cannot be taken: its row as a spreadsheet counts them (the header is
// row 1) and its column's caption.
struct TableFault
{
    qsizetype row = 0;
    QString column;
    QString reason;

    friend bool operator==(const TableFault &, const TableFault &) = default;
};

struct RosterImport
{
    // The new roster: every scenario of the file rebuilt from its rows, the others as they were.
    QList<ScenarioData> scenarios;
    // Indexes of the scenarios that the file holds, in increasing order.
    QList<qsizetype> importedScenarios;
    // Every fault of the file; when there is one, scenarios is left empty.
    QList<TableFault> faults;
};

// The roster that the rows of table make of scenarios. A row refers by its scenario and number to
// the officer it was exported from; a cell that still reads as that officer's does, or is empty,
// keeps its stored bytes exactly, and only a changed cell is checked and converted. A row with no
// such officer starts from a newly registered one.
RosterImport importRoster(const CsvTable &table, const QList<ScenarioData> &scenarios);

// importRoster without recognising unchanged cells first: every cell is read as if the player had
// typed it, which keeps the stored bytes where it says what they say. The same roster and faults
// as importRoster, by a longer way; the reference that fuzzing holds the quick one to.
RosterImport importRosterCellByCell(const CsvTable &table, const QList<ScenarioData> &scenarios);
