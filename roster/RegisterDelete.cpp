#include "RegisterDelete.h"

#include "NameText.h"
#include "OfficerList.h"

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
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    const OfficerDetail detail = newOfficer();
    scenario.AppData.append(detail.AppData);
    scenario.PrsData.append(detail.PrsData);
    scenario.NameData.append(detail.NameData);

    const qint32 added = qint32(scenario.NameData.size()) - 1;
    ListUpdate update;
    update.lines.append(Sub_AddLstName_Single(added));
    update.select = added;
    return update;
}

ListUpdate GSub_DeleteDetail(qint32 index)
{
    GVar_ProcName = "GSub_DeleteDetail";
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    ListUpdate update;
    if (index < 0 || index >= scenario.NameData.size())
        return update;
    scenario.AppData.removeAt(index);
    scenario.PrsData.removeAt(index);
    scenario.NameData.removeAt(index);

    // Every following line gets a new number, so the list is filled anew; the user keeps seeing
    // the part of the list that was in view.
    update.refill = officerLines();
    update.keepScroll = true;
    update.select = qMin(index, qint32(scenario.NameData.size()) - 1);
    return update;
}
