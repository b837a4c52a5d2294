#include "OfficerList.h"

#include "NameText.h"

#include "scenario/Globals.h"
#include "window/frmVELMO.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

namespace {

const QString separator = QStringLiteral(" - ");

} // namespace

QString officerLine(qint32 index, const NameData &name)
{
    return QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0')) + separator
        + surnameText(name) + givenNameText(name);
}

qsizetype linePrefixLength(const QString &line)
{
    const qsizetype at = line.indexOf(separator);
    return at < 0 ? 0 : at + separator.size();
}

void fillOfficerList(frmVELMO &form)
{
    const QList<NameData> &names = GVar_Scenario.at(GVar_ScenarioNo).NameData;
    QStringList lines;
    lines.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        lines.append(officerLine(qint32(i), names.at(i)));

    QListWidget *list = form.lstName;
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(lines);
    list->setUpdatesEnabled(true);
}

void selectOfficerLine(frmVELMO &form, int row)
{
    QListWidget *list = form.lstName;
    {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(row);
    }
    if (QListWidgetItem *item = list->item(row))
        list->scrollToItem(item);
    form.lstName_Click();
}

bool hasSelectedOfficer(const frmVELMO &form)
{
    return form.lstName->currentRow() >= 0 && GVar_OfficerNo >= 0
        && GVar_OfficerNo < GVar_Scenario.at(GVar_ScenarioNo).NameData.size();
}

void rewriteOfficerName(frmVELMO &form, qint32 index)
{
    QListWidgetItem *item = form.lstName->item(index);
    const NameData &name = GVar_Scenario.at(GVar_ScenarioNo).NameData.at(index);
    const QString line = item->text();
    item->setText(line.left(linePrefixLength(line)) + surnameText(name) + givenNameText(name));
}

void GSub_AddLstName(frmVELMO &form)
{
    GVar_ProcName = "GSub_AddLstName";
    fillOfficerList(form);
    if (form.lstName->count() > 0)
        selectOfficerLine(form, 0);
}

void Sub_AddLstName_Single(frmVELMO &form, qint32 index)
{
    GVar_ProcName = "Sub_AddLstName_Single";
    const NameData &name = GVar_Scenario.at(GVar_ScenarioNo).NameData.at(index);
    form.lstName->insertItem(index, officerLine(index, name));
}
