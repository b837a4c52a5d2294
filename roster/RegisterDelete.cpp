#include "RegisterDelete.h"

#include "NameText.h"
#include "OfficerList.h"
#include "RosterHistory.h"

#include "scenario/Globals.h"

namespace {

constexpr qint32 reservedWord = 0xFFFF;

} // namespace

OfficerDetail newOfficer()
{
    OfficerDetail detail;
    detail.PrsData.Yobi1 = reservedWord;
    detail.PrsData.Yobi2 = reservedWord;
    detail.PrsData.Yobi3 = reservedWord;
    storeSurname(detail.NameData, QStringLiteral("新規"));
    storeGivenName(detail.NameData, QStringLiteral("武将"));
    return detail;
}

ListUpdate GSub_AddDetail()
{
    GVar_ProcName = "GSub_AddDetail";
    const qint32 added = qint32(GVar_Scenario.at(GVar_ScenarioNo).NameData.size());
    rosterHistory().insertOfficer(GVar_ScenarioNo, added, newOfficer(), GVar_OfficerNo);

    ListUpdate update;
    update.lines.append(Sub_AddLstName_Single(added));
    update.select = added;
    return update;
}

ListUpdate GSub_DeleteDetail(qint32 index)
{
    GVar_ProcName = "GSub_DeleteDetail";
    ListUpdate update;
    if (index < 0 || index >= GVar_Scenario.at(GVar_ScenarioNo).NameData.size())
        return update;
    rosterHistory().removeOfficer(GVar_ScenarioNo, index);
    // Read after the removal: a reference taken before it would see the list as it was whenever
    // the removal had to detach it from a copy that shares it.
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);

    // Every following line gets a new number, so the list is filled anew; the user keeps seeing
    // the part of the list that was in view.
    update.refill = officerLines();
    update.keepScroll = true;
    update.select = qMin(index, qint32(scenario.NameData.size()) - 1);
    return update;
}
