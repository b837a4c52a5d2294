#include "Reorder.h"

#include "OfficerList.h"
#include "RosterHistory.h"

#include "scenario/Globals.h"

namespace {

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
    const qint32 last = qint32(GVar_Scenario.at(GVar_ScenarioNo).AppData.size()) - 1;
    const qint32 from = GVar_OfficerNo;
    if (from < 0 || from > last)
        return update;

    // The officer passes the others one exchange at a time, each rebuilding the two lines it
    // touched; the records are moved at once, so every line is built as it ends.
    const qint32 to
        = rosterHistory().moveOfficer(GVar_ScenarioNo, from, count, direction == moveUp);
    for (qint32 upper = qMin(from, to); upper < qMax(from, to); ++upper) {
        replaceLine(update, upper);
        replaceLine(update, upper + 1);
    }
    update.select = to;
    return update;
}
