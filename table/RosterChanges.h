#pragma once

#include "patch/RosterTable.h"
#include "scenario/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an import changes in one scenario, as the player is told it before or after the archive
// is written. A cell counts as changed where its stored value changes: a number written otherwise
// (full-width digits, a leading apostrophe) that stores the same value is no change.
struct ScenarioChanges
{
    qsizetype scenario = 0; // its index
    qsizetype changedOfficers = 0;
    qsizetype changedCells = 0;
    qsizetype added = 0;
    qsizetype deleted = 0;
    // Whether the officers that stay change their order, or an added one stands before one of
    // them.
    bool reordered = false;

    bool any() const { return changedOfficers > 0 || added > 0 || deleted > 0 || reordered; }
    // One line: "シナリオ1: 12 人の 31 か所を変更、2 人を追加、0 人を削除", and the order.
    QString summary() const;
};

struct RosterChanges
{
    // The scenarios that change, in increasing order.
    QList<ScenarioChanges> scenarios;
    // When asked for: each changed cell with its row, the officer's scenario, number (before the
    // import) and name, the caption, and its old value and new as export writes them; each added
    // and deleted officer with its scenario, number and name; one line each, scenario by scenario
    // in the file's rows.
    QStringList lines;
};

// What imported, read against the roster before, changes in it.
RosterChanges rosterChanges(
    const QList<ScenarioData> &before, const RosterImport &imported, bool listEach);
