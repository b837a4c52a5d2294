/*
 * Compares two lists of scenarios officer by officer, by position, and builds the rows of a patch
 * in the first release's layout. A first pass looks for scenarios that lost officers; only when
 * there are none does a second pass fill the rows, starting with the header.
 */
#include "support/FirstReleasePatch.h"

#include "patch/RosterColumns.h"

using namespace RosterColumns;

CsvRow firstReleasePatchHeader()
{
    return exportHeader() << previousSurnameCaption.toString()
                          << previousGivenNameCaption.toString();
}

FirstReleasePatch firstReleasePatch(
    const QList<ScenarioData> &before, const QList<ScenarioData> &after)
{
    FirstReleasePatch diff;
    for (qsizetype s = 0; s < before.size(); ++s) {
        if (after.at(s).NameData.size() < before.at(s).NameData.size())
            diff.shorter.append(s);
    }
    // Past this point now.NameData is at least as long as old.NameData in each scenario, so the
    // loop over now below reaches every old officer.
    if (!diff.shorter.isEmpty())
        return diff;

    const QList<Column> &ours = columns();
    const CsvRow header = firstReleasePatchHeader();
    // The two extra captions follow the export's columns, so with N columns the old surname goes
    // to cell N and the old given name to N + 1.
    const qsizetype previousSurname = ours.size();
    diff.rows.append(header);

    for (qsizetype s = 0; s < before.size(); ++s) {
        const ScenarioData &old = before.at(s);
        const ScenarioData &now = after.at(s);
        for (qsizetype i = 0; i < now.NameData.size(); ++i) {
            const OfficerDetail officer = officerAt(now, i);
            const bool added = i >= old.NameData.size();
            const OfficerDetail previous = added ? OfficerDetail() : officerAt(old, i);
            // With 3 officers before and 5 after, i = 3 and 4 are added and get a row even if they
            // equal a default OfficerDetail.
            if (!added && officer == previous)
                continue;
            const RecordBytes from = bytesOf(previous);
            const RecordBytes to = bytesOf(officer);
            CsvRow row(header.size());
            row[scenarioColumn] = QString::number(s + 1);
            if (added) {
                for (qsizetype c = 0; c < ours.size(); ++c) {
                    if (c != scenarioColumn && c != numberColumn)
                        row[c] = officerCell(ours.at(c), officer);
                }
            } else {
                for (const qsizetype c : differingColumns(from, to))
                    row[c] = officerCell(ours.at(c), officer);
            }
            if (added) {
                ++diff.added;
            } else {
                ++diff.changed;
                // Numbers in the file count from 1, as scenarios do; an added officer's cell stays
                // empty.
                row[numberColumn] = QString::number(i + 1);
                row[previousSurname] = guardedCell(surnameText(previous.NameData));
                row[previousSurname + 1] = guardedCell(givenNameText(previous.NameData));
            }
            diff.rows.append(row);
        }
    }
    return diff;
}
