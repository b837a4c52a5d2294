#pragma once

#include "codec/BlockData.h"
#include "scenario/Records.h"

#include <QString>

// Start-up: reads and decodes taiki.kvx into GVar_Scenario. Any failure shows its message and
// ends the program.
void GSub_ReadTaiki();

// Where taiki.kvx lies: in the program's folder.
QString archivePath();

void Sub_ReadData(const BlockList &blocks);

// Saving: rebuilds the blocks from GVar_Scenario, encodes them and replaces taiki.kvx. On failure
// one message has been shown, false is returned, and memory and the old file are unchanged.
bool GSub_SaveTaiki();
BlockList Fnc_PutData();

// Whether taiki.kvx on disk is no longer the file this program last read or wrote: another
// program wrote, replaced or removed it since, and a save would throw that away.
bool archiveChangedOnDisk();

// The scenarios that blocks hold, read as start-up reads them, without touching GVar_Scenario.
// Throws RuntimeError for a block that holds no officer.
QList<ScenarioData> scenariosOf(const BlockList &blocks);
