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

} // namespace

QString officerLine(qint32 index, const NameData &name)
{
    return QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')) + separator
        + nameText(name);
}

qsizetype linePrefixLength(const QString &line)
{
    const qsizetype at = line.indexOf(separator);
    return at < 0 ? 0 : at + separator.size();
}

QStringList officerLines()
{
    const QList<NameData> &names = GVar_Scenario.at(GVar_ScenarioNo).NameData;
    QStringList lines;
    lines.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        lines.append(officerLine(qint32(i), names.at(i)));
    return lines;
}

bool hasShownOfficer()
{
    return GVar_ScenarioNo >= 0 && GVar_ScenarioNo < GVar_Scenario.size() && GVar_OfficerNo >= 0
        && GVar_OfficerNo < GVar_Scenario.at(GVar_ScenarioNo).NameData.size();
}

ListUpdate::Line officerNameLine(qint32 index)
{
    const NameData &name = GVar_Scenario.at(GVar_ScenarioNo).NameData.at(index);
    return {ListUpdate::Line::Rename, index, nameText(name)};
}

ListUpdate renameOfficer(const QString &surname, const QString &givenName)
{
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    OfficerDetail renamed {scenario.AppData.at(GVar_OfficerNo), scenario.PrsData.at(GVar_OfficerNo),
        scenario.NameData.at(GVar_OfficerNo)};
    storeSurname(renamed.NameData, surname);
    storeGivenName(renamed.NameData, givenName);
    rosterHistory().replaceOfficer(GVar_ScenarioNo, GVar_OfficerNo, renamed);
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
