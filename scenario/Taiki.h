#pragma once

#include "codec/BlockData.h"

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
