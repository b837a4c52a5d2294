#pragma once

#include <QtGlobal>

class frmVELMO;

// Appends a new officer with the default values ("新規" "武将") to scenario GVar_ScenarioNo, adds
// its line and selects it.
void GSub_AddDetail(frmVELMO &form);

// Removes officer index from scenario GVar_ScenarioNo and renumbers the list, keeping the list
// scrolled where it was; selects the officer that followed, or the new last one.
void GSub_DeleteDetail(frmVELMO &form, qint32 index);
