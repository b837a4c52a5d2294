#pragma once

#include "patch/Patch.h"
#include "scenario/Records.h"

#include <QList>
#include <QString>

#include <variant>

// The patch that turns one roster into another, and which officer of one is which of the other.
//
// Officers of a scenario are paired in one rule: the longest common subsequence of officers with
// identical records (among equally long ones, the one that pairs the earliest OLD officers); in
// each gap between two of its pairs, officers paired by name, then by place, both rosters' order
// always kept. An OLD officer left unpaired is deleted, a NEW one added; a deleted and an added
// officer with identical records in one scenario are one move. So registering, deleting or moving
// one officer in the middle shows as that one change.

struct ScenarioPairing
{
    // For each NEW officer, the index of the OLD officer it is (changed or not, moved or not);
    // -1 for an added one.
    QList<qsizetype> oldOf;
    // For each OLD officer, the index of the NEW officer it is; -1 for a deleted one.
    QList<qsizetype> newOf;
    // For each NEW officer, whether it is a move (an OLD officer with identical records that the
    // subsequence left out).
    QList<bool> moved;
};

ScenarioPairing pairOfficers(const ScenarioData &before, const ScenarioData &after);

// The counts of a patch, per action, for a report.
struct PatchCounts
{
    qsizetype changed = 0;
    qsizetype added = 0;
    qsizetype deleted = 0;
    qsizetype moved = 0;
    qsizetype cells = 0;
};
PatchCounts countsOf(const Patch &patch);

// The patch from before to after, its officers numbered from 1 in scenario order; a refusal when
// the two hold different numbers of scenarios (a sentence naming both counts).
std::variant<Patch, QString> diffPatch(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after);
