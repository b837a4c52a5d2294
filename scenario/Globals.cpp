/*
 * Defines the shared scenario state; GVar_Scenario is a read-only reference to the list that
 * writableScenarios() returns for changes.
 */
#include "Globals.h"
#include "ScenarioStore.h"

const char *GVar_ProcName = "";
std::unique_ptr<clsLS11> GVar_LS11;
namespace {

QList<ScenarioData> scenarios;

} // namespace

const QList<ScenarioData> &GVar_Scenario = scenarios;

QList<ScenarioData> &writableScenarios()
{
    return scenarios;
}
qint32 GVar_ScenarioNo = 0;
qint32 GVar_OfficerNo = 0;
