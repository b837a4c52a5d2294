#include "Globals.h"

const char *GVar_ProcName = "";
std::unique_ptr<clsLS11> GVar_LS11;
QList<ScenarioData> GVar_Scenario;
qint32 GVar_ScenarioNo = 0;
qint32 GVar_OfficerNo = 0;
