#pragma once

#include "scenario/Records.h"

#include <QList>

// The scenarios of GVar_Scenario, to write. For loading and saving, the table program, the roster's
// history (the one writer in the editor's window and roster operations) and tests; the layers test
// checks that no other file of window/ or roster/ includes this.
QList<ScenarioData> &writableScenarios();
