#include "RegisterDelete.h"

#include "NameText.h"
#include "OfficerList.h"

#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

constexpr qint32 reservedWord = 0xFFFF;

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

int firstVisibleRow(const QListWidget *list)
{
    return list->indexAt(list->viewport()->rect().topLeft()).row();
}

} // namespace

void GSub_AddDetail(frmVELMO &form)
{
    GVar_ProcName = "GSub_AddDetail";
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    const OfficerDetail detail = newOfficer();
    scenario.AppData.append(detail.AppData);
    scenario.PrsData.append(detail.PrsData);
    scenario.NameData.append(detail.NameData);

    const qint32 added = qint32(scenario.NameData.size()) - 1;
    {
        const QSignalBlocker blocker(form.lstName);
        Sub_AddLstName_Single(form, added);
    }
    selectOfficerLine(form, added);
}

void GSub_DeleteDetail(frmVELMO &form, qint32 index)
{
    GVar_ProcName = "GSub_DeleteDetail";
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    if (index < 0 || index >= scenario.NameData.size())
        return;
    scenario.AppData.removeAt(index);
    scenario.PrsData.removeAt(index);
    scenario.NameData.removeAt(index);

    // Every following line gets a new number, so the list is filled anew; the user keeps seeing
    // the part of the list that was in view.
    const int topRow = firstVisibleRow(form.lstName);
    fillOfficerList(form);
    QListWidget *list = form.lstName;
    if (QListWidgetItem *top = list->item(topRow))
        list->scrollToItem(top, QAbstractItemView::PositionAtTop);
    if (list->count() > 0)
        selectOfficerLine(form, qMin(index, list->count() - 1));
}
