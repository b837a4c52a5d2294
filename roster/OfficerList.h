#pragma once

#include "ListUpdate.h"
#include "RosterHistory.h"

#include "scenario/Records.h"

#include <QString>
#include <QStringList>

// The officer list: line i stands for officer i of the scenario shown and reads
// "001 - " followed by surname and given name.

// The line of the officer with the given index and name record.
QString officerLine(qint32 index, const NameData &name);

// How many characters of a line are its number and separator, which renaming and importing keep.
// Beyond 999 officers the number has more than three digits.
qsizetype linePrefixLength(const QString &line);

// The lines of every officer of scenario GVar_ScenarioNo.
QStringList officerLines();

// Whether GVar_OfficerNo names an officer of scenario GVar_ScenarioNo; a scenario whose block
// held no officer has none to act on.
bool hasShownOfficer();

// The names of officer index's line rebuilt from its codes.
ListUpdate::Line officerNameLine(qint32 index);

// Stores both name parts of officer GVar_OfficerNo as typed; its line shows what the codes hold.
ListUpdate renameOfficer(const QString &surname, const QString &givenName);

// Every line anew, and the first one selected.
ListUpdate GSub_AddLstName();

// The line of officer index, inserted at position index; the following lines move down.
ListUpdate::Line Sub_AddLstName_Single(qint32 index);

// The lines a step of the roster's history changed, in the scenario it lies in, and its line
// selected. An officer that came or went elsewhere than at the end renumbers every line after it,
// so the list is filled anew, kept scrolled where it was.
ListUpdate stepLines(const RosterHistory::Shown &shown);
