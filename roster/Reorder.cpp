#include "Reorder.h"

#include "OfficerList.h"

#include "scenario/Globals.h"

namespace {

// Exchanges officers first and first + 1, each record whole.
void exchangeOfficers(ScenarioData &scenario, qint32 first)
{
    scenario.AppData.swapItemsAt(first, first + 1);
    scenario.PrsData.swapItemsAt(first, first + 1);
    scenario.NameData.swapItemsAt(first, first + 1);
}

// Builds the line of officer index afresh in place of its old one.
void replaceLine(ListUpdate &update, qint32 index)
{
    update.lines.append({ListUpdate::Line::Remove, index, {}});
    update.lines.append(Sub_AddLstName_Single(index));
}

} // namespace

ListUpdate GSub_MoveLstName(qint32 count, qint32 direction)
{
    GVar_ProcName = "GSub_MoveLstName";
    ListUpdate update;
    if (direction != moveUp && direction != moveDown)
        return update;
    ScenarioData &scenario = GVar_Scenario[GVar_ScenarioNo];
    const qint32 last = qint32(scenario.AppData.size()) - 1;
    const qint32 from = GVar_OfficerNo;
    if (from < 0 || from > last)
        return update;

    qint32 moved = 0;
    if (direction == moveUp) {
        for (; moved < count && from - moved > 0; ++moved) {
            const qint32 upper = from - moved - 1;
            exchangeOfficers(scenario, upper);
            replaceLine(update, upper);
            replaceLine(update, upper + 1);
        }
    } else {
        for (; moved < count && from + moved < last; ++moved) {
            const qint32 lower = from + moved + 1;
            exchangeOfficers(scenario, lower - 1);
            replaceLine(update, lower);
            replaceLine(update, lower - 1);
        }
    }
    update.select = direction == moveUp ? from - moved : from + moved;
    return update;
}
