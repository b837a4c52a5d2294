#include "PatchDiff.h"

ScenarioPairing pairOfficers(const ScenarioData &, const ScenarioData &)
{
    return {};
}

PatchCounts countsOf(const Patch &)
{
    return {};
}

std::variant<Patch, QString> diffPatch(const QList<ScenarioData> &, const QList<ScenarioData> &)
{
    return Patch {};
}
