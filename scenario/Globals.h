#pragma once

#include "codec/clsLS11.h"
#include "scenario/Records.h"

#include <QList>

#include <memory>

// The name of the procedure entered most recently, shown in unexpected-error messages. Always a
// string literal: setting it costs nothing.
extern const char *GVar_ProcName;

// The one codec instance, created first thing at start-up.
extern std::unique_ptr<clsLS11> GVar_LS11;

// One element per block of the archive, to read. Loading, the table program and tests write the
// scenarios through writableScenarios() (scenario/ScenarioStore.h); the editor changes them only
// through the roster's history, so that every change can be undone.
extern const QList<ScenarioData> &GVar_Scenario;

// The scenario shown (set only by cmbScenario_Click) and the officer selected (set only by
// lstName_Click).
extern qint32 GVar_ScenarioNo;
extern qint32 GVar_OfficerNo;
