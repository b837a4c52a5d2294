#pragma once

#include "patch/Patch.h"
#include "patch/PatchRun.h"
#include "scenario/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

// Rosters for the patch tests, written as words: "A B C" is a scenario of three officers named
// 武A, 武B, 武C, each with records of its own. A word may end in marks: "+" changes its 登場年,
// "~" renames it (given name A2 for A), "=" gives it the records of the officer named before it
// in the word (two of one name: "A A=+" are two officers named 武A with different records).
namespace PatchData {

// The demo archive's scenarios, values all within what the window takes.
QList<ScenarioData> demoRoster(const QList<int> &officerCounts, quint32 seed);
// The officers of one of them.
const QList<OfficerDetail> &pool();

OfficerDetail officer(const QString &word);
ScenarioData scenario(const QString &words);
QList<ScenarioData> roster(const QStringList &scenarios);

// The words of a scenario back, by name ("A", "A~" for a renamed one), for comparing.
QString words(const ScenarioData &scenario);

// The column of a caption of the export, and an officer's value in it as the window shows it.
qsizetype columnOf(const QString &caption);
qint32 valueOf(const OfficerDetail &officer, const QString &caption);
OfficerDetail withValue(OfficerDetail officer, const QString &caption, qint32 value);

// diff, which the tests expect to succeed.
Patch diff(const QList<ScenarioData> &before, const QList<ScenarioData> &after,
    const QString &fileName = QStringLiteral("mod.csv"));

// A patch written and read back, as a player passes it on.
Patch throughFile(const Patch &patch);

// The scenarios a run's edits make.
QList<ScenarioData> result(const QList<ScenarioData> &scenarios, const PatchRunResult &run);

} // namespace PatchData
