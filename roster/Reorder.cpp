#include "Reorder.h"

#include "OfficerList.h"

#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

// Exchanges officers first and first + 1, each record whole.
void exchangeOfficers(ScenarioData &scenario, qint32 first)
{
    scenario.AppData.swapItemsAt(first, first + 1);
    scenario.PrsData.swapItemsAt(first, first + 1);
    scenario.NameData.swapItemsAt(first, first + 1);
}

// Builds the line of officer index afresh in place of its old one.
void replaceLine(frmVELMO &form, qint32 index)
{
    delete form.lstName->takeItem(index);
    Sub_AddLstName_Single(form, index);
}

} // namespace

void GSub_MoveLstName(frmVELMO &form, qint32 count, qint32 direction)
{
    GVar_ProcName = "GSub_MoveLstName";
    if (direction != moveUp && direction != moveDown)
        return;
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    const qint32 last = qint32(scenario.AppData.size()) - 1;
    const qint32 from = GVar_OfficerNo;
    if (from < 0 || from > last)
        return;

    qint32 moved = 0;
    {
        // Lines are replaced with the list's signals off: Qt would report each removal of the
        // selected line as a new selection.
        const QSignalBlocker blocker(form.lstName);
        if (direction == moveUp) {
            for (; moved < count && from - moved > 0; ++moved) {
                const qint32 upper = from - moved - 1;
                exchangeOfficers(scenario, upper);
                replaceLine(form, upper);
                replaceLine(form, upper + 1);
            }
        } else {
            for (; moved < count && from + moved < last; ++moved) {
                const qint32 lower = from + moved + 1;
                exchangeOfficers(scenario, lower - 1);
                replaceLine(form, lower);
                replaceLine(form, lower - 1);
            }
        }
    }
    selectOfficerLine(form, direction == moveUp ? from - moved : from + moved);
}
