/*
 * Builds the text of the officer list and the ListUpdate steps that bring the view in line with
 * changed records. The text is read from the scenario's records, so these must change first:
 * renameOfficer goes through rosterHistory() before it builds its line, and stepLines expects a
 * scenario that already holds the step's result. hasShownOfficer checks the two global indexes;
 * the other functions use them unchecked.
 */
#include "OfficerList.h"

#include "NameText.h"
#include "RosterHistory.h"

#include "scenario/Globals.h"

namespace {

const QString separator = QStringLiteral(" - ");

QString nameText(const NameData &name)
{
    return surnameText(name) + givenNameText(name);
}

QStringList linesOf(const ScenarioData &scenario)
{
    QStringList lines;
    lines.reserve(scenario.NameData.size());
    for (qsizetype i = 0; i < scenario.NameData.size(); ++i)
        lines.append(officerLine(qint32(i), scenario.NameData.at(i)));
    return lines;
}

ListUpdate::Line renamedLine(const ScenarioData &scenario, qint32 index)
{
    return {ListUpdate::Line::Rename, index, nameText(scenario.NameData.at(index))};
}

} // namespace

QString officerLine(qint32 index, const NameData &name)
{
    // The index counts from 0 and the number from 1, padded to three digits: index 6 gives "007 -
    // ", index 999 gives "1000 - ".
    return QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')) + separator
        + nameText(name);
}

qsizetype linePrefixLength(const QString &line)
{
    // The first separator ends the number, so another one inside a name does not matter: "001 - A
    // - B" gives 3 + 3 = 6.
    const qsizetype at = line.indexOf(separator);
    return at < 0 ? 0 : at + separator.size();
}

QStringList officerLines()
{
    return linesOf(GVar_Scenario.at(GVar_ScenarioNo));
}

bool hasShownOfficer()
{
    // The scenario number is tested first, since at() needs a valid index.
    return GVar_ScenarioNo >= 0 && GVar_ScenarioNo < GVar_Scenario.size() && GVar_OfficerNo >= 0
        && GVar_OfficerNo < GVar_Scenario.at(GVar_ScenarioNo).NameData.size();
}

ListUpdate::Line officerNameLine(qint32 index)
{
    return renamedLine(GVar_Scenario.at(GVar_ScenarioNo), index);
}

ListUpdate stepLines(const RosterHistory::Shown &shown)
{
    const ScenarioData &scenario = GVar_Scenario.at(shown.scenario);
    const qint32 count = qint32(scenario.NameData.size());
    ListUpdate update;
    update.select = shown.select;
    switch (shown.change) {
    case RosterHistory::Shown::Records:
    case RosterHistory::Shown::Places:
        // The numbers stay; the names of the lines between are rebuilt.
        for (qint32 row = shown.first; row <= shown.last; ++row)
            update.lines.append(renamedLine(scenario, row));
        break;
    case RosterHistory::Shown::Inserted:
        // The new officer is already counted: with 5 officers now, row 4 is the end and a single
        // new line is enough.
        if (shown.first == count - 1)
            update.lines.append({ListUpdate::Line::Insert, shown.first,
                officerLine(shown.first, scenario.NameData.at(shown.first))});
        break;
    case RosterHistory::Shown::Removed:
        // The officer is already gone, so the row that was last equals the new count: with 5 left,
        // it was row 5.
        if (shown.first == count)
            update.lines.append({ListUpdate::Line::Remove, shown.first, {}});
        break;
    case RosterHistory::Shown::Several:
        break;
    }
    // No line so far means a change before the end, or Several. Records and Places are left out,
    // so an empty range there does not refill the list.
    if (update.lines.isEmpty() && shown.change != RosterHistory::Shown::Records
        && shown.change != RosterHistory::Shown::Places) {
        update.refill = linesOf(scenario);
        update.keepScroll = true;
    }
    return update;
}

ListUpdate renameOfficer(const QString &surname, const QString &givenName)
{
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    // The names go into this copy; the scenario's own record changes only through rosterHistory().
    OfficerDetail renamed {scenario.AppData.at(GVar_OfficerNo), scenario.PrsData.at(GVar_OfficerNo),
        scenario.NameData.at(GVar_OfficerNo)};
    storeSurname(renamed.NameData, surname);
    storeGivenName(renamed.NameData, givenName);
    rosterHistory().replaceOfficer(
        GVar_ScenarioNo, GVar_OfficerNo, renamed, {RosterHistory::OfficerChange::Rename});
    ListUpdate update;
    update.lines.append(officerNameLine(GVar_OfficerNo));
    return update;
}

ListUpdate GSub_AddLstName()
{
    GVar_ProcName = "GSub_AddLstName";
    ListUpdate update;
    update.refill = officerLines();
    update.select = 0;
    return update;
}

ListUpdate::Line Sub_AddLstName_Single(qint32 index)
{
    GVar_ProcName = "Sub_AddLstName_Single";
    const NameData &name = GVar_Scenario.at(GVar_ScenarioNo).NameData.at(index);
    return {ListUpdate::Line::Insert, index, officerLine(index, name)};
}
