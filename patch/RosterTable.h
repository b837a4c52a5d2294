#pragma once

#include "patch/Csv.h"
#include "scenario/Records.h"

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

// What an import does with what the file does not say.
struct ImportOptions
{
    // In each scenario the file has rows for, the officers that no row names are deleted.
    bool deleteMissing = false;
    // The officer's name before the change (a patch's 変更前の姓 and 変更前の名) is not checked.
    bool force = false;
};

// Where an officer of an imported scenario comes from.
struct Placement
{
    qsizetype stored = -1; // its index before the import; -1 for an officer the file adds
    qsizetype row = 0; // the row that gives it, as a spreadsheet counts them; 0 where none does

    friend bool operator==(const Placement &, const Placement &) = default;
};

struct RosterImport
{
    // The new roster: every scenario of the file with its rows' changes, the others as they were.
    QList<ScenarioData> scenarios;
    // Indexes of the scenarios that the file holds, in increasing order.
    QList<qsizetype> importedScenarios;
    // For each scenario the file holds, where each of its officers comes from, in their new
    // order; empty for the others.
    QList<QList<Placement>> placements;
    // Every fault of the file; when there is one, scenarios and placements are left empty.
    QList<TableFault> faults;
};

// The roster that the rows of table make of scenarios. A row changes the officer at its scenario
// and number, and only in the cells it fills; a cell that still reads as that officer's does, or
// is empty, keeps its stored bytes exactly, and only a changed cell is checked and converted. A
// row with an empty number adds a newly registered officer: at the end of a scenario that the
// file names in part, in its place in one the file names whole. A scenario named whole takes the
// file's order; one named in part keeps its own, and keeps every officer unless
// options.deleteMissing.
RosterImport importRoster(
    const CsvTable &table, const QList<ScenarioData> &scenarios, const ImportOptions &options = {});

// importRoster without recognising unchanged cells first: every cell is read as if the player had
// typed it, which keeps the stored bytes where it says what they say. The same roster and faults
// as importRoster, by a longer way; the reference that fuzzing holds the quick one to.
RosterImport importRosterCellByCell(
    const CsvTable &table, const QList<ScenarioData> &scenarios, const ImportOptions &options = {});

// Why a file's first line names no column, for a file that seems to be written with another
// separator or read in another character set, and how to save it from a spreadsheet. The
// separator is named when ";" or a tab splits headerLine into captions of the roster's columns.
QString headerHint(const QString &headerLine);
// The same hint where ";" or a tab splits headerLine so; nothing otherwise.
std::optional<QString> separatorHint(const QString &headerLine);
