#pragma once

#include "scenario/Records.h"

#include <QList>

// Rosters made from another by the edits a player makes in the window, for the patch rows of
// bench_table: field values changed within the limits the window takes, an officer moved, every
// cell of every officer changed.

// The officers of all scenarios counted one after another, and each shown field of the window,
// as a table of cells: cell j is officer j modulo that count, in the field that turns one on with
// every pass over the officers, so that the first cells spread over every officer and field.
// Cells from, from + stride, ... (count of them) each get the next value their field takes.
QList<ScenarioData> withChangedCells(
    QList<ScenarioData> scenarios, qsizetype from, qsizetype count, qsizetype stride = 1);

// Officer from of a scenario taken out and put in again at index to.
QList<ScenarioData> withMovedOfficer(
    QList<ScenarioData> scenarios, qsizetype scenario, qsizetype from, qsizetype to);

// Every cell of every officer different: each field its next value, surname and given name
// swapped where they differ, and every bit that no field shows turned over.
QList<ScenarioData> withEveryCellChanged(QList<ScenarioData> scenarios);
