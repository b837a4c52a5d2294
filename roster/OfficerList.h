#pragma once

#include "scenario/Records.h"

#include <QString>

class frmVELMO;

// The officer list: line i stands for officer i of the scenario shown and reads
// "001 - " followed by surname and given name.

// The line of the officer with the given index and name record.
QString officerLine(qint32 index, const NameData &name);

// How many characters of a line are its number and separator, which renaming and importing keep.
// Beyond 999 officers the number has more than three digits.
qsizetype linePrefixLength(const QString &line);

// Refills the list with every officer of scenario GVar_ScenarioNo while the list is hidden and its
// signals are blocked; selects nothing and runs no handler.
void fillOfficerList(frmVELMO &form);

// Makes row the selected line with the list's signals blocked, then shows that officer once, also
// when the row was already selected.
void selectOfficerLine(frmVELMO &form, int row);

// Whether a line is selected and GVar_OfficerNo names an officer of the scenario shown; a scenario
// whose block held no officer has no line to act on.
bool hasSelectedOfficer(const frmVELMO &form);

// Rewrites the names of line index from officer index's codes, keeping the line's number.
void rewriteOfficerName(frmVELMO &form, qint32 index);

// Fills the list anew and selects its first line.
void GSub_AddLstName(frmVELMO &form);

// Inserts the line of officer index at position index; the following lines move down.
void Sub_AddLstName_Single(frmVELMO &form, qint32 index);
