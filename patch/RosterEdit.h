#pragma once

#include "scenario/Records.h"

#include <QList>

// A change of a roster as a list of the operations the editor's history knows, applied in order:
// the window replays it through RosterHistory, so every one can be undone; the console applies
// it to its scenarios and saves.
struct RosterEdit
{
    enum Kind {
        Replace, // officer index of scenario gets officer's records
        Remove, // officer index of scenario is taken out
        Insert, // officer is put in at index (the end when index is the count)
    };
    Kind kind = Replace;
    qsizetype scenario = 0;
    qsizetype index = 0;
    OfficerDetail officer; // for Replace and Insert

    friend bool operator==(const RosterEdit &, const RosterEdit &) = default;
};

// Carries the edits out on scenarios, in order. Each edit's places are those the edits before
// it leave; an edit that names no officer there is a fault of its maker and stops with false,
// the edits before it made.
bool applyEdits(QList<ScenarioData> &scenarios, const QList<RosterEdit> &edits);

// The scenarios that edits make of a copy of these.
QList<ScenarioData> editedCopy(QList<ScenarioData> scenarios, const QList<RosterEdit> &edits);
