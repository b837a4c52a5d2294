/*
 * Compares the rosters before an import with the ones it produced and counts, for each imported
 * scenario, the officers changed, added or deleted, noting also a new order. The placements tie
 * the two sides together: each new officer carries the index it had before, or a negative one if
 * it is added. One pass over them finds additions, changes and order; a second over the old roster
 * finds the officers no placement claimed. Lines of text are built only when listEach asks for
 * them.
 */
#include "RosterChanges.h"

#include "patch/Patch.h"
#include "patch/RosterColumns.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using namespace RosterColumns;

namespace {

// "シナリオ1 番号10「湯見新馬」": scenario and number from 0.
QString officerLabel(qsizetype scenario, qsizetype number, const OfficerDetail &officer)
{
    // The leading :: calls the shared function of the same name, which takes the name as finished
    // text.
    return ::officerLabel(
        scenario, number, surnameText(officer.NameData) + givenNameText(officer.NameData));
}

// A cell as the player reads it on the console: the apostrophe that keeps a spreadsheet from
// taking a name for a number is the file's, not the name's.
QString shownCell(const Column &column, const OfficerDetail &officer)
{
    return unguardedCell(officerCell(column, officer));
}

} // namespace

QString ScenarioChanges::summary() const
{
    QString line = QStringLiteral("シナリオ%1: %2 人の %3 か所を変更、%4 人を追加、%5 人を削除")
                       .arg(scenario + 1)
                       .arg(changedOfficers)
                       .arg(changedCells)
                       .arg(added)
                       .arg(deleted);
    if (reordered)
        line += QStringLiteral("、並び順を変更");
    return line;
}

RosterChanges rosterChanges(
    const QList<ScenarioData> &before, const RosterImport &imported, bool listEach)
{
    RosterChanges changes;
    for (const qsizetype s : imported.importedScenarios) {
        const ScenarioData &old = before.at(s);
        const ScenarioData &now = imported.scenarios.at(s);
        const QList<Placement> &placements = imported.placements.at(s);
        ScenarioChanges scenario;
        scenario.scenario = s;
        // The lines by the row they come from; a deleted officer's after every row.
        std::vector<std::pair<qsizetype, QString>> lines;
        // Marks the old officers that some placement names; the rest are deleted.
        std::vector<bool> kept(std::size_t(old.NameData.size()), false);
        qsizetype lastStored = -1;
        bool addedBefore = false;
        for (qsizetype k = 0; k < placements.size(); ++k) {
            const Placement &placement = placements.at(k);
            const OfficerDetail officer = officerAt(now, k);
            if (placement.stored < 0) {
                ++scenario.added;
                addedBefore = true;
                if (listEach)
                    lines.emplace_back(placement.row,
                        QStringLiteral("%1 行目: %2を追加")
                            .arg(QString::number(placement.row), officerLabel(s, k, officer)));
                continue;
            }
            kept[std::size_t(placement.stored)] = true;
            // Old indices 0, 2, 1 reorder because 1 is below 2; so do 0, an added officer, 1. The
            // gap in 0, 2 does not, nor does an officer added at the end.
            scenario.reordered = scenario.reordered || addedBefore || placement.stored < lastStored;
            lastStored = placement.stored;
            const OfficerDetail previous = officerAt(old, placement.stored);
            // Comes after kept and lastStored are updated, since an unchanged officer still holds
            // its place.
            if (officer == previous)
                continue;
            ++scenario.changedOfficers;
            const RecordBytes from = bytesOf(previous);
            const RecordBytes to = bytesOf(officer);
            for (const qsizetype c : differingColumns(from, to)) {
                const Column &column = columns().at(c);
                ++scenario.changedCells;
                if (listEach)
                    lines.emplace_back(placement.row,
                        QStringLiteral("%1 行目: %2%3: %4 → %5")
                            .arg(QString::number(placement.row),
                                officerLabel(s, placement.stored, previous), column.caption,
                                shownCell(column, previous), shownCell(column, officer)));
            }
        }
        for (qsizetype i = 0; i < old.NameData.size(); ++i) {
            if (kept[std::size_t(i)])
                continue;
            ++scenario.deleted;
            // The largest possible row number sorts deletions behind the lines of every row in the
            // file.
            if (listEach)
                lines.emplace_back(std::numeric_limits<qsizetype>::max(),
                    QStringLiteral("%1を削除").arg(officerLabel(s, i, officerAt(old, i))));
        }
        // A scenario imported without a difference is left out altogether.
        if (!scenario.any())
            continue;
        changes.scenarios.append(scenario);
        // Must be stable: the changed cells of one officer share a row and keep the order they
        // were added in.
        std::stable_sort(lines.begin(), lines.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &line : lines)
            changes.lines.append(std::move(line.second));
    }
    return changes;
}
