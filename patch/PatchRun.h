#pragma once

#include "patch/Csv.h"
#include "patch/Patch.h"
#include "patch/RosterEdit.h"
#include "scenario/Records.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

// Patches applied to a roster, or taken back, by the rules that keep mods from overwriting each
// other unsaid: every cell is checked against the value it replaces. The roster is only read; the
// run answers what each officer and cell of each patch found and the edits that carry out what
// may be carried out.
//
// Applying: each officer of a patch is located among the scenario's officers whose name is its
// name before or after (or a name an earlier patch of the run gave one); one that holds every
// value after is it, already applied; else one that holds every value before, preferring the one
// at its number; else the one at its number with that name, or the only one with that name, and
// its cells that hold neither are conflicts. Then cells are changed, deleted officers taken out,
// moved ones taken out, and added and moved ones put in, in increasing number after, each right
// after the officer it follows after the patch. Several patches apply in order, each checked
// against what the ones before it leave.
//
// Taking back: the patches last first, each as its opposite (after gets before back, an added
// officer is taken out while still as added, a deleted one put back after the officer it followed
// before). A cell a kept patch also sets gets the kept patch's value instead.

enum class PatchStatus : quint8 {
    Apply, // 適用: holds the value it replaces, changed
    Applied, // 適用済み: already holds the patch's value
    Conflict, // 競合: holds something else
    NotFound, // 見つからない: no officer of the roster is the patch's
};

// 適用, 適用済み, 競合, 見つからない.
QString statusWord(PatchStatus status);

// A (patch, officer) pair: the index of the patch in the run and of the officer in its officers.
using PatchOfficerKey = std::pair<qsizetype, qsizetype>;

struct PatchRunOptions
{
    bool revert = false;
    // Conflicting cells take the patch's value (a missing officer, and a delete whose cells differ,
    // still refuse).
    bool force = false;
    // The window's choice, officer by officer: these take the patch's value as with force...
    QSet<PatchOfficerKey> forced;
    // ...and these are left as they are, neither carried out nor refused.
    QSet<PatchOfficerKey> skipped;
    // Revert: patches whose values win over the reverted ones' values before.
    QList<Patch> kept;
};

struct CellOutcome
{
    PatchStatus status = PatchStatus::Apply;
    // The cell's value when the patch came to it, as export writes it: the value the patch
    // replaces for Apply, its own for Applied; empty where no officer was found.
    QString current;
    // The patch of the run that set the current value (an index into the run's patches); -1 for
    // the roster's own.
    qsizetype setBy = -1;
    // Revert: the kept patch (an index into options.kept) whose value the cell gets; -1 else.
    qsizetype keptBy = -1;
    // Whether the patch's value was written (Apply, a forced Conflict, a kept value).
    bool written = false;
};

struct OfficerOutcome
{
    PatchStatus status = PatchStatus::Apply; // the worst of its cells' and its place's
    qsizetype scenario = 0;
    // Where it stood when its patch came to it (-1 where none was found) and where it stands once
    // its patch is done (-1 when deleted or refused as missing).
    qsizetype index = -1;
    qsizetype resultIndex = -1;
    PatchName currentName; // as it stood; the patch's name where none was found
    QList<CellOutcome> cells; // parallel to the patch officer's cells
    bool refused = false; // not carried out: left whole to a rejects file
    bool skipped = false; // left by the player's choice
    bool forced = false;
    // Why it is refused or is a conflict as a whole (a place not found, a delete of a changed
    // officer, a missing officer): the sentence the report and the rejects file give; empty else.
    QString reason;
};

struct PatchOutcome
{
    QList<OfficerOutcome> officers; // parallel to the patch's officers
};

struct PatchRunResult
{
    QList<PatchOutcome> patches; // parallel to the run's patches
    // Whether the default rules refuse the run: a conflict without force, or a missing officer.
    // The console then writes nothing unless it writes the refused officers to a rejects file.
    bool refused = false;
    // What carries out every officer that is not refused nor skipped, for the scenarios given.
    QList<RosterEdit> edits;
    // Whether the edits change anything at all.
    bool changes() const { return !edits.isEmpty(); }
};

PatchRunResult runPatches(const QList<ScenarioData> &scenarios, const QList<Patch> &patches,
    const PatchRunOptions &options = {});

// The lines a report and a rejects file give: a conflicting cell
// 「シナリオ1 番号10「湯見新馬」登場年: 現在 1472（mod2.csv）、変更前 1467 → 変更後 1480」, the
// value a kept patch gave, and an officer's reason with its scenario, number and name.
QString cellLine(const QList<Patch> &patches, const PatchRunOptions &options,
    const PatchRunResult &result, qsizetype patch, qsizetype officer, qsizetype cell);
QString officerLine(
    const QList<Patch> &patches, const PatchRunResult &result, qsizetype patch, qsizetype officer);

// The officers the run refused, whole, as a patch again (the file name left empty) with each
// cell's current value and reason: written by rejectsRows, read back by readPatch, applied later.
struct Rejects
{
    Patch patch;
    QList<QString> current; // per row of patchRows(patch) past the header
    QList<QString> reasons;
};
Rejects rejectsOf(
    const QList<Patch> &patches, const PatchRunOptions &options, const PatchRunResult &result);
QList<CsvRow> rejectsRows(const Rejects &rejects);
QByteArray writeRejects(const Rejects &rejects);
