#pragma once

#include "ListUpdate.h"

#include "scenario/Records.h"

#include <QtGlobal>

// The most officers a scenario takes by registering: the list's numbers have three digits.
constexpr int maxOfficers = 999;

// The officer that registering appends: every member 0 but the three reserved words, 0xFFFF,
// and the name "新規" "武将".
OfficerDetail newOfficer();

// Appends a new officer with the default values ("新規" "武将") to scenario GVar_ScenarioNo, adds
// its line and selects it.
ListUpdate GSub_AddDetail();

// Removes officer index from scenario GVar_ScenarioNo and renumbers the list, keeping the list
// scrolled where it was; selects the officer that followed, or the new last one. An index outside
// the scenario changes nothing.
ListUpdate GSub_DeleteDetail(qint32 index);
