#pragma once

#include "patch/Csv.h"
#include "scenario/Records.h"

#include <QList>

// The patch files of the first release's diff, which the import still reads: the tests and the
// fuzzer make such files with this, as that release did. Its header is the export's and two
// columns more, 変更前の姓 and 変更前の名. Each officer of `before` whose records differ in `after`
// at the same scenario and number gets a row with only the cells that differ filled and its name
// in `before`; each officer past the end of a scenario of `before` a row with an empty number and
// every cell filled. An officer moved to another place is a difference at every number between
// the two.
struct FirstReleasePatch
{
    QList<CsvRow> rows; // the header first; empty when the scenarios below forbid a patch
    qsizetype changed = 0; // officers that differ
    qsizetype added = 0; // officers after the end of a scenario
    // The scenarios that hold fewer officers in `after`: a patch cannot delete officers.
    QList<qsizetype> shorter;
};

// The export's header, then 変更前の姓 and 変更前の名.
CsvRow firstReleasePatchHeader();

// before and after hold the same number of scenarios.
FirstReleasePatch firstReleasePatch(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after);
