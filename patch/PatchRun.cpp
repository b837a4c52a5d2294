#include "PatchRun.h"

#include "patch/PatchFile.h"
#include "patch/PatchPlaces.h"
#include "patch/PatchValue.h"
#include "patch/RosterColumns.h"
#include "roster/NameText.h"
#include "roster/RegisterDelete.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>
#include <vector>

using namespace RosterColumns;
using PatchValue::Value;
// An officer's values before or after, a cell's each: most officers of a patch have a cell or two.
using Values = QVarLengthArray<Value, 2>;

namespace {

QString nameKey(const PatchName &name)
{
    return name.surname + u'\n' + name.givenName;
}

PatchName nameOf(const NameData &name)
{
    return {surnameText(name), givenNameText(name)};
}

quint64 cellKey(qint32 id, const PatchItem &item)
{
    const quint64 itemKey
        = item.column >= 0 ? quint64(item.column) : quint64(1000 + item.hiddenByte);
    return quint64(quint32(id)) << 16 | itemKey;
}

// The patch that takes another back: every value before is the value after, an added officer is
// deleted, a deleted one added, a move goes back. placeAfter is the officer's index in NEW.
PatchOfficer opposite(const PatchOfficer &officer, qsizetype placeAfter)
{
    PatchOfficer back = officer;
    for (PatchCell &cell : back.cells) {
        std::swap(cell.before, cell.after);
        std::swap(cell.beforeValue, cell.afterValue);
    }
    switch (officer.action) {
    case PatchAction::Change:
        back.oldName = officer.newName();
        back.oldIndex = placeAfter;
        break;
    case PatchAction::Add:
        back.action = PatchAction::Delete;
        back.oldIndex = officer.newIndex;
        back.newIndex = -1;
        back.oldName = officer.newName();
        back.previousOld = officer.previousNew;
        back.previousNew = {};
        break;
    case PatchAction::Delete:
        back.action = PatchAction::Add;
        back.newIndex = officer.oldIndex;
        back.oldIndex = -1;
        back.oldName = {};
        back.previousNew = officer.previousOld;
        back.previousOld = {};
        break;
    case PatchAction::Move:
        std::swap(back.oldIndex, back.newIndex);
        std::swap(back.previousOld, back.previousNew);
        break;
    }
    return back;
}

// One officer of a patch being carried out.
struct Work
{
    const PatchOfficer *officer = nullptr; // as the run sees it: the opposite one when reverting
    OfficerOutcome *outcome = nullptr;
    PatchOfficerKey key;
    Values before;
    Values after;
    qint32 id = -1; // the located officer
    bool forced = false;
    bool inPlace = false; // a move whose officer already stands where it goes
    bool placed = false; // an add whose officer already stands where it goes
    OfficerDetail records; // an added or moved officer's, to put in
};

class Runner
{
public:
    Runner(const QList<ScenarioData> &scenarios, const QList<Patch> &patches,
        const PatchRunOptions &options)
        : m_patches(patches)
        , m_options(options)
        , m_work(scenarios)
        , m_scenarios(scenarios.size())
    {
        for (qsizetype s = 0; s < scenarios.size(); ++s) {
            Scenario &scenario = m_scenarios[s];
            for (qsizetype i = 0; i < scenarios.at(s).NameData.size(); ++i)
                scenario.ids.append(m_nextId++);
        }
    }

    PatchRunResult run()
    {
        m_result.patches.resize(m_patches.size());
        qsizetype cells = 0;
        for (qsizetype p = 0; p < m_patches.size(); ++p) {
            const Patch &patch = m_patches.at(p);
            m_result.patches[p].officers.resize(patch.officers.size());
            cells += patch.cellCount();
        }
        m_setBy.reserve(cells);
        if (m_options.revert)
            locateKept();
        for (qsizetype k = 0; k < m_patches.size(); ++k)
            runPatch(m_options.revert ? m_patches.size() - 1 - k : k);
        return std::move(m_result);
    }

private:
    struct Scenario
    {
        QList<qint32> ids; // parallel to the officers
        // Every name each officer has had in the run, to the officers that had it; built when
        // the scenario is first looked at.
        QHash<QString, QList<qint32>> byName;
        bool named = false;
        std::vector<qsizetype> indexOf; // by id; -1 for an officer not in the scenario
        bool indexed = false;
    };

    Scenario &scenario(qsizetype s)
    {
        Scenario &scenario = m_scenarios[s];
        if (!scenario.named) {
            const ScenarioData &data = m_work.at(s);
            for (qsizetype i = 0; i < data.NameData.size(); ++i)
                scenario.byName[nameKey(nameOf(data.NameData.at(i)))].append(scenario.ids.at(i));
            scenario.named = true;
        }
        return scenario;
    }

    qsizetype indexOf(qsizetype s, qint32 id)
    {
        Scenario &scenario = m_scenarios[s];
        if (!scenario.indexed) {
            // Ids are counted from 0 as officers come into the run: a table by id is small.
            scenario.indexOf.assign(std::size_t(m_nextId), -1);
            for (qsizetype i = 0; i < scenario.ids.size(); ++i)
                scenario.indexOf[std::size_t(scenario.ids.at(i))] = i;
            scenario.indexed = true;
        }
        return id >= 0 && std::size_t(id) < scenario.indexOf.size()
            ? scenario.indexOf[std::size_t(id)]
            : -1;
    }

    void addName(qsizetype s, qint32 id, const PatchName &name)
    {
        QList<qint32> &ids = scenario(s).byName[nameKey(name)];
        if (!ids.contains(id))
            ids.append(id);
    }

    OfficerDetail officer(qsizetype s, qsizetype index) const
    {
        return officerAt(m_work.at(s), index);
    }

    void replace(qsizetype s, qsizetype index, const OfficerDetail &records)
    {
        m_work[s].setOfficer(index, records);
        m_result.edits.append({RosterEdit::Replace, s, index, records});
    }

    void remove(qsizetype s, qsizetype index)
    {
        m_work[s].removeOfficer(index);
        m_scenarios[s].ids.remove(index);
        m_scenarios[s].indexed = false;
        m_result.edits.append({RosterEdit::Remove, s, index, {}});
    }

    void insert(qsizetype s, qsizetype index, qint32 id, const OfficerDetail &records)
    {
        m_work[s].insertOfficer(index, records);
        m_scenarios[s].ids.insert(index, id);
        m_scenarios[s].indexed = false;
        addName(s, id, nameOf(records.NameData));
        m_result.edits.append({RosterEdit::Insert, s, index, records});
    }

    static void parseAll(const PatchOfficer &officer, Values &before, Values &after)
    {
        before.resize(officer.cells.size());
        after.resize(officer.cells.size());
        for (qsizetype c = 0; c < officer.cells.size(); ++c) {
            const PatchCell &cell = officer.cells.at(c);
            // A patch read from a file holds only values that read, read once; one made
            // otherwise may not.
            before[c] = PatchValue::valueOf(cell.item, cell.before, cell.beforeValue);
            after[c] = PatchValue::valueOf(cell.item, cell.after, cell.afterValue);
        }
    }

    static bool holdsAll(
        const PatchOfficer &officer, const Values &values, const OfficerDetail &records)
    {
        const RecordBytes bytes = bytesOf(records);
        for (qsizetype c = 0; c < officer.cells.size(); ++c) {
            const PatchItem &item = officer.cells.at(c).item;
            if (!item.isMove() && !PatchValue::holds(item, values.at(c), records, bytes))
                return false;
        }
        return true;
    }

    // The officer of the scenario that a patch's officer is, by the rules of locating; -1 for
    // none. claimed holds those that officers of the same patch already are.
    qint32 locate(const PatchOfficer &officer, const Values &before,
        const Values &after, const QSet<qint32> &claimed, bool &inPlace, bool &ambiguous,
        qsizetype newPlace = -1)
    {
        inPlace = false;
        ambiguous = false;
        const qsizetype s = officer.scenario;
        Scenario &sc = scenario(s);
        QList<qint32> candidates;
        for (const PatchName &name : {officer.oldName, officer.newName()}) {
            for (const qint32 id : sc.byName.value(nameKey(name))) {
                if (!claimed.contains(id) && !candidates.contains(id) && indexOf(s, id) >= 0)
                    candidates.append(id);
            }
        }
        if (candidates.isEmpty())
            return -1;
        // Nearest to its number first, so that "preferring the one at its number" is the first
        // that qualifies.
        std::stable_sort(candidates.begin(), candidates.end(), [&](qint32 a, qint32 b) {
            return std::abs(indexOf(s, a) - officer.oldIndex)
                < std::abs(indexOf(s, b) - officer.oldIndex);
        });
        if (officer.action == PatchAction::Move) {
            // A move carries no values: the officer at its number, standing where OLD had it, is
            // it before any namesake that happens to stand where the move goes.
            for (const qint32 id : std::as_const(candidates)) {
                const qsizetype index = indexOf(s, id);
                if (index == officer.oldIndex && standsAfter(s, index, officer.previousOld)) {
                    inPlace = standsAfter(s, index, officer.previousNew);
                    return id;
                }
            }
            for (const qint32 id : std::as_const(candidates)) {
                if (standsAfter(s, indexOf(s, id), officer.previousNew)) {
                    inPlace = true;
                    return id;
                }
            }
            if (indexOf(s, candidates.front()) == officer.oldIndex || candidates.size() == 1)
                return candidates.front();
            return -1;
        }
        // The nearest that holds every value after (already applied) or every value before. Taking
        // any that holds the values after first would let a namesake that holds them by chance (a
        // field of few values) stand in for the officer at the number, which holds the values
        // before: the patch would then not apply even to the roster it was made from.
        //
        // Among namesakes the rows may fit more than one officer. Where one holds the values
        // before and another the values after, or two fit and neither stands at its number,
        // nothing tells which is meant: the officer is refused rather than a namesake changed
        // (a patch applied twice must never change the wrong one).
        // One that stands where the patch puts it in NEW and holds the values after, or at its
        // number in OLD and holds the values before, is told by its place.
        qint32 found = -1;
        bool foundAfter = false;
        for (const qint32 id : std::as_const(candidates)) {
            const qsizetype index = indexOf(s, id);
            const OfficerDetail records = this->officer(s, index);
            if (officer.action == PatchAction::Change && index == newPlace
                && holdsAll(officer, after, records))
                return id;
        }
        for (const qint32 id : std::as_const(candidates)) {
            const OfficerDetail records = this->officer(s, indexOf(s, id));
            const bool holdsAfter
                = officer.action == PatchAction::Change && holdsAll(officer, after, records);
            if (!holdsAfter && !holdsAll(officer, before, records))
                continue;
            if (found < 0) {
                found = id;
                foundAfter = holdsAfter;
                continue;
            }
            if (holdsAfter != foundAfter || indexOf(s, found) != officer.oldIndex) {
                ambiguous = true;
                return -1;
            }
        }
        if (found >= 0)
            return found;
        if (indexOf(s, candidates.front()) != officer.oldIndex && candidates.size() > 1)
            return -1;
        // So it is with the only one of the name, too: a namesake left where the deleted one
        // stood.
        if (officer.action == PatchAction::Delete
            && !mayBeDeleted(officer, before, this->officer(s, indexOf(s, candidates.front()))))
            return -1;
        return candidates.front();
    }

    // A deleted officer holds every value: one that holds fewer than half of them is a namesake,
    // not the officer changed since, and the delete is done already.
    static bool mayBeDeleted(
        const PatchOfficer &officer, const Values &before, const OfficerDetail &records)
    {
        const RecordBytes bytes = bytesOf(records);
        qsizetype held = 0;
        for (qsizetype c = 0; c < officer.cells.size(); ++c)
            held += PatchValue::holds(officer.cells.at(c).item, before.at(c), records, bytes);
        return 2 * held >= officer.cells.size();
    }

    bool standsAfter(qsizetype s, qsizetype index, const PatchName &previous) const
    {
        return PatchPlaces::standsAfter(m_work.at(s), index, previous);
    }

    // Where an added or moved officer goes: right after the officer named previous, the one
    // nearest to the place it had; -1 when there is none.
    qsizetype placeAfter(qsizetype s, const PatchName &previous, qsizetype newIndex)
    {
        if (previous.isEmpty())
            return 0;
        qsizetype best = -1;
        for (const qint32 id : scenario(s).byName.value(nameKey(previous))) {
            const qsizetype index = indexOf(s, id);
            if (index < 0 || nameOf(m_work.at(s).NameData.at(index)) != previous)
                continue;
            if (best < 0 || std::abs(index + 1 - newIndex) < std::abs(best - newIndex))
                best = index + 1;
        }
        return best;
    }

    void locateKept()
    {
        for (qsizetype k = 0; k < m_options.kept.size(); ++k) {
            QSet<qint32> claimed;
            for (const PatchOfficer &officer : m_options.kept.at(k).officers) {
                if (officer.action != PatchAction::Change || officer.scenario < 0
                    || officer.scenario >= m_work.size())
                    continue;
                Values before;
                Values after;
                parseAll(officer, before, after);
                bool inPlace = false;
                bool ambiguous = false;
                const qint32 id = locate(officer, before, after, claimed, inPlace, ambiguous);
                if (id < 0)
                    continue;
                claimed.insert(id);
                for (qsizetype c = 0; c < officer.cells.size(); ++c)
                    m_kept.insert(cellKey(id, officer.cells.at(c).item), {k, after.at(c)});
            }
        }
    }

    bool isForced(const PatchOfficerKey &key) const
    {
        return m_options.force || m_options.forced.contains(key);
    }

    void refuse(Work &work, PatchStatus status, const QString &reason)
    {
        work.outcome->status = std::max(work.outcome->status, status);
        work.outcome->refused = true;
        if (work.outcome->reason.isEmpty())
            work.outcome->reason = reason;
    }

    // The officer's cells against the located officer: each cell's status and current value.
    void checkCells(Work &work, const OfficerDetail &records)
    {
        const PatchOfficer &officer = *work.officer;
        OfficerOutcome &outcome = *work.outcome;
        const RecordBytes bytes = bytesOf(records);
        bool anyApply = false;
        bool anyConflict = false;
        for (qsizetype c = 0; c < officer.cells.size(); ++c) {
            const PatchItem &item = officer.cells.at(c).item;
            CellOutcome &cell = outcome.cells[c];
            if (item.isMove())
                continue;
            cell.current = PatchValue::textOf(item, records);
            cell.setBy = m_setBy.value(cellKey(work.id, item), -1);
            const bool deleting = officer.action == PatchAction::Delete;
            if (!deleting && PatchValue::holds(item, work.after.at(c), records, bytes)) {
                cell.status = PatchStatus::Applied;
            } else if (PatchValue::holds(item, work.before.at(c), records, bytes)) {
                cell.status = PatchStatus::Apply;
                anyApply = true;
            } else {
                cell.status = PatchStatus::Conflict;
                anyConflict = true;
            }
            if (m_options.revert && !deleting && cell.status != PatchStatus::Conflict) {
                const auto kept = m_kept.constFind(cellKey(work.id, item));
                if (kept != m_kept.constEnd() && cell.status == PatchStatus::Apply)
                    cell.keptBy = kept->first;
            }
        }
        if (anyConflict) {
            outcome.status = PatchStatus::Conflict;
            if (officer.action == PatchAction::Delete)
                refuse(work, PatchStatus::Conflict,
                    QStringLiteral("変更前と違う項目があるので削除しません。"));
            else if (!work.forced)
                refuse(work, PatchStatus::Conflict, QStringLiteral("変更前と違う項目があります。"));
        } else {
            outcome.status = anyApply ? PatchStatus::Apply : PatchStatus::Applied;
        }
    }

    void writeCells(Work &work, qsizetype p)
    {
        const PatchOfficer &officer = *work.officer;
        const qsizetype s = officer.scenario;
        const qsizetype index = indexOf(s, work.id);
        OfficerDetail records = this->officer(s, index);
        const OfficerDetail was = records;
        for (qsizetype c = 0; c < officer.cells.size(); ++c) {
            CellOutcome &cell = work.outcome->cells[c];
            const PatchItem &item = officer.cells.at(c).item;
            const bool write = cell.status == PatchStatus::Apply
                || (cell.status == PatchStatus::Conflict && work.forced);
            if (!write)
                continue;
            if (cell.keptBy >= 0) {
                const auto kept = m_kept.constFind(cellKey(work.id, item));
                PatchValue::store(item, kept->second, records);
                m_setBy.insert(cellKey(work.id, item), m_patches.size() + cell.keptBy);
            } else {
                PatchValue::store(item, work.after.at(c), records);
                m_setBy.insert(cellKey(work.id, item), p);
            }
            cell.written = true;
        }
        if (records != was) {
            replace(s, index, records);
            // Names decoded only where the codes say a name changed: decoding costs more than
            // the rest of the cell.
            if (nameCodesIn(records.NameData, surnameCodes)
                    != nameCodesIn(was.NameData, surnameCodes)
                || nameCodesIn(records.NameData, givenNameCodes)
                    != nameCodesIn(was.NameData, givenNameCodes)) {
                const PatchName name = nameOf(records.NameData);
                if (name != nameOf(was.NameData))
                    addName(s, work.id, name);
            }
        }
    }

    // An added or deleted officer's records from its cells.
    static OfficerDetail recordsOf(const PatchOfficer &officer, const Values &values)
    {
        OfficerDetail records {};
        for (qsizetype c = 0; c < officer.cells.size(); ++c)
            PatchValue::store(officer.cells.at(c).item, values.at(c), records);
        return records;
    }

    // Which roster a scenario stands as, for one patch.
    enum class Side : quint8 { Neither, Before, After };

    // Whether the patch also deletes, in the same scenario, an officer whose records are those
    // an add gives: namesakes that only changed places, which diff writes as a delete and an
    // add. The added officer may then stand where it goes already: as the one the patch deletes.
    static bool deletedAlike(const QList<PatchOfficer> &officers, const PatchOfficer &added)
    {
        return std::any_of(officers.cbegin(), officers.cend(), [&](const PatchOfficer &other) {
            return other.action == PatchAction::Delete && sameRecords(other, added);
        });
    }

    // The other way round: whether the patch adds an officer whose records a delete takes.
    static bool addedAlike(const QList<PatchOfficer> &officers, const PatchOfficer &deleted)
    {
        return std::any_of(officers.cbegin(), officers.cend(), [&](const PatchOfficer &other) {
            return other.action == PatchAction::Add && sameRecords(deleted, other);
        });
    }

    // Whether a deleted officer's values before are an added one's values after, in one scenario.
    static bool sameRecords(const PatchOfficer &deleted, const PatchOfficer &added)
    {
        if (deleted.scenario != added.scenario || deleted.cells.size() != added.cells.size())
            return false;
        for (qsizetype c = 0; c < added.cells.size(); ++c) {
            if (deleted.cells.at(c).item != added.cells.at(c).item
                || deleted.cells.at(c).before != added.cells.at(c).after)
                return false;
        }
        return true;
    }

    QHash<qsizetype, Side> sidesOf(const QList<PatchOfficer> &officers, const QList<Work> &works,
        const QList<qsizetype> &places)
    {
        QHash<qsizetype, Side> sides;
        for (const PatchOfficer &officer : officers) {
            const qsizetype s = officer.scenario;
            if (s < 0 || s >= m_work.size() || sides.contains(s))
                continue;
            const auto holds
                = [&](qsizetype o, const OfficerDetail &records, PatchPlaces::Side side) {
                      const Work &work = works.at(o);
                      return holdsAll(*work.officer,
                          side == PatchPlaces::Side::Before ? work.before : work.after, records);
                  };
            // The places where standsAs finds the patch's other officers by their values: before,
            // changed and deleted ones at their numbers; after, changed and added ones at their
            // places. (A move carries no values: its place tells nothing of who stands there.)
            QSet<qsizetype> takenBefore;
            QSet<qsizetype> takenAfter;
            for (qsizetype o = 0; o < officers.size(); ++o) {
                const PatchAction action = officers.at(o).action;
                if (officers.at(o).scenario != s || action == PatchAction::Move)
                    continue;
                if (action != PatchAction::Add)
                    takenBefore.insert(officers.at(o).oldIndex);
                if (action != PatchAction::Delete)
                    takenAfter.insert(places.at(o));
            }
            // Whether a side's reading took an officer standing at such a place for the one
            // found there although it may be the absent one: a weaker reading than one that
            // needed no such choice.
            bool chose = false;
            const auto absent = [&](qsizetype o) {
                const PatchOfficer &officer = officers.at(o);
                if (officer.action == PatchAction::Add) {
                    const qint32 placed = alreadyPlaced(works.at(o), {});
                    if (placed < 0 || deletedAlike(officers, officer))
                        return true;
                    if (!takenBefore.contains(indexOf(s, placed)))
                        return false;
                    chose = true;
                    return true;
                }
                // A namesake that may be it changed since: the rules of locating decide. One
                // standing where another officer of the patch is found by its values is that one.
                for (const qint32 id : scenario(s).byName.value(nameKey(officer.oldName))) {
                    const qsizetype index = indexOf(s, id);
                    if (index < 0 || !PatchPlaces::bearsName(m_work.at(s), index, officer.oldName))
                        continue;
                    const OfficerDetail records = this->officer(s, index);
                    if (!mayBeDeleted(officer, works.at(o).before, records))
                        continue;
                    if (!takenAfter.contains(index))
                        return false;
                    chose = chose
                        || (holdsAll(officer, works.at(o).before, records)
                            && !addedAlike(officers, officer));
                }
                return true;
            };
            const bool before = PatchPlaces::standsAs(
                m_work.at(s), s, officers, places, PatchPlaces::Side::Before, holds, absent);
            const bool choseBefore = std::exchange(chose, false);
            const bool after = PatchPlaces::standsAs(
                m_work.at(s), s, officers, places, PatchPlaces::Side::After, holds, absent);
            // A roster that stands as both is told by the reading that needed no choice, else
            // by the rules of locating.
            Side side = before == after ? Side::Neither : before ? Side::Before : Side::After;
            if (before && after && choseBefore != chose)
                side = chose ? Side::Before : Side::After;
            sides.insert(s, side);
        }
        return sides;
    }

    // Where an added officer would go already holds it (pre-edit): its id, else -1.
    qint32 alreadyPlaced(const Work &work, const QSet<qint32> &claimed)
    {
        const PatchOfficer &officer = *work.officer;
        const qsizetype s = officer.scenario;
        const qsizetype at = placeAfter(s, officer.previousNew, officer.newIndex);
        if (at < 0 || at >= m_work.at(s).NameData.size())
            return -1;
        const qint32 id = m_scenarios[s].ids.at(at);
        return !claimed.contains(id) && this->officer(s, at) == work.records ? id : -1;
    }

    // Whether a deleted officer's records are those of an officer the patch adds that already
    // stands where the patch puts it: an officer moved among namesakes, moved already.
    bool movedAlready(const Work &work, const QSet<qint32> &placedAdds)
    {
        const qsizetype s = work.officer->scenario;
        for (const qint32 id : placedAdds) {
            const qsizetype index = indexOf(s, id);
            if (index >= 0 && holdsAll(*work.officer, work.before, officer(s, index)))
                return true;
        }
        return false;
    }

    void locateWork(Work &work, Side side, qsizetype placeAfter, QSet<qint32> &claimed,
        QSet<qint32> &placedAdds)
    {
        const PatchOfficer &officer = *work.officer;
        OfficerOutcome &outcome = *work.outcome;
        if (officer.scenario < 0 || officer.scenario >= m_work.size()) {
            for (CellOutcome &cell : outcome.cells)
                cell.status = PatchStatus::NotFound;
            refuse(work, PatchStatus::NotFound,
                QStringLiteral("シナリオ%1 はこのアーカイブにありません。")
                    .arg(officer.scenario + 1));
            return;
        }
        const qsizetype s = officer.scenario;
        const QList<qint32> &ids = m_scenarios[s].ids;
        bool ambiguous = false;
        if (officer.action == PatchAction::Add) {
            work.id = side == Side::After ? ids.at(placeAfter)
                : side == Side::Before    ? -1
                                          : alreadyPlaced(work, claimed);
            if (work.id < 0)
                return;
            claimed.insert(work.id);
            placedAdds.insert(work.id);
            work.placed = true;
            outcome.index = indexOf(s, work.id);
            outcome.status = PatchStatus::Applied;
            for (CellOutcome &cell : outcome.cells)
                cell.status = PatchStatus::Applied;
            return;
        }
        if (side == Side::Before) {
            work.id = ids.at(officer.oldIndex);
        } else if (side == Side::After) {
            work.id = officer.action == PatchAction::Delete ? -1 : ids.at(placeAfter);
            work.inPlace = officer.action == PatchAction::Move;
        } else if (officer.action == PatchAction::Delete && movedAlready(work, placedAdds)) {
            work.id = -1;
        } else {
            work.id = locate(
                officer, work.before, work.after, claimed, work.inPlace, ambiguous, placeAfter);
        }
        if (ambiguous) {
            for (CellOutcome &cell : outcome.cells)
                cell.status = PatchStatus::Conflict;
            refuse(work, PatchStatus::Conflict,
                QStringLiteral("「%1」という名前の武将が複数いて、このパッチの武将がどれか決められ"
                               "ません。")
                    .arg(officer.oldName.joined()));
            return;
        }
        if (work.id < 0) {
            if (officer.action == PatchAction::Delete) {
                outcome.status = PatchStatus::Applied;
                for (CellOutcome &cell : outcome.cells)
                    cell.status = PatchStatus::Applied;
                return;
            }
            for (CellOutcome &cell : outcome.cells)
                cell.status = PatchStatus::NotFound;
            refuse(work, PatchStatus::NotFound,
                QStringLiteral("「%1」という名前の武将が見つかりません。")
                    .arg(officer.oldName.joined()));
            return;
        }
        claimed.insert(work.id);
        const qsizetype index = indexOf(s, work.id);
        const OfficerDetail records = this->officer(s, index);
        outcome.index = index;
        // Where the side was told by places, the name there is the patch's own.
        outcome.currentName = side == Side::Before ? officer.oldName
            : side == Side::After                  ? officer.newName()
                                                   : nameOf(records.NameData);
        if (officer.action == PatchAction::Move) {
            outcome.status = work.inPlace ? PatchStatus::Applied : PatchStatus::Apply;
            outcome.cells.front().status = outcome.status;
            work.records = records;
            return;
        }
        checkCells(work, records);
    }

    void runPatch(qsizetype p)
    {
        const Patch &patch = m_patches.at(p);
        PatchOutcome &outcomes = m_result.patches[p];
        QList<PatchOfficer> opposites;
        if (m_options.revert) {
            const QList<qsizetype> places = PatchPlaces::placesAfter(patch.officers);
            opposites.reserve(patch.officers.size());
            for (qsizetype o = 0; o < patch.officers.size(); ++o)
                opposites.append(opposite(patch.officers.at(o), places.at(o)));
        }
        const QList<PatchOfficer> &officers = m_options.revert ? opposites : patch.officers;

        QList<Work> works(officers.size());
        // Each set up against the roster as the patches before this one left it.
        for (qsizetype o = 0; o < officers.size(); ++o) {
            Work &work = works[o];
            work.officer = &officers.at(o);
            work.outcome = &outcomes.officers[o];
            work.key = {p, o};
            work.forced = isForced(work.key);
            const PatchOfficer &officer = *work.officer;
            OfficerOutcome &outcome = *work.outcome;
            outcome.scenario = officer.scenario;
            outcome.cells.resize(officer.cells.size());
            outcome.forced = work.forced;
            outcome.skipped = m_options.skipped.contains(work.key);
            outcome.currentName
                = officer.action == PatchAction::Add ? officer.newName() : officer.oldName;
            parseAll(officer, work.before, work.after);
            if (officer.action == PatchAction::Add)
                work.records = recordsOf(officer, work.after);
        }
        const QList<qsizetype> places = PatchPlaces::placesAfter(officers);
        const QHash<qsizetype, Side> sides = sidesOf(officers, works, places);

        // Located: in a scenario that stands exactly as the patch's OLD or NEW, each where that
        // roster has it; else added officers already in place first, so that a deleted namesake
        // never takes one of them, then changed and moved ones, and deleted ones last, so that an
        // officer a change already made what it is (a rename into a deleted officer's name) is
        // never taken for the deleted one.
        const auto passOf = [](PatchAction action) {
            return action == PatchAction::Add ? 0 : action == PatchAction::Delete ? 2 : 1;
        };
        QSet<qint32> claimed;
        QSet<qint32> placedAdds;
        for (const int pass : {0, 1, 2}) {
            for (qsizetype o = 0; o < officers.size(); ++o) {
                Work &work = works[o];
                const PatchOfficer &officer = *work.officer;
                if (passOf(officer.action) == pass)
                    locateWork(work, sides.value(officer.scenario, Side::Neither), places.at(o),
                        claimed, placedAdds);
            }
        }
        if (m_options.skipped.isEmpty() == false) {
            for (Work &work : works) {
                if (work.outcome->skipped)
                    work.outcome->refused = false;
            }
        }
        const auto carriedOut
            = [](const Work &work) { return !work.outcome->refused && !work.outcome->skipped; };

        // Cells changed.
        for (Work &work : works) {
            if (carriedOut(work) && work.officer->action == PatchAction::Change)
                writeCells(work, p);
        }
        // Deleted officers taken out, only while every cell still holds its value before.
        for (Work &work : works) {
            if (!carriedOut(work) || work.officer->action != PatchAction::Delete || work.id < 0)
                continue;
            const qsizetype s = work.officer->scenario;
            remove(s, indexOf(s, work.id));
            for (CellOutcome &cell : work.outcome->cells)
                cell.written = true;
        }
        // Moved officers taken out; then added and moved ones put in, in increasing number after.
        QList<Work *> placed;
        for (Work &work : works) {
            if (!carriedOut(work))
                continue;
            const PatchAction action = work.officer->action;
            if (action == PatchAction::Move && !work.inPlace) {
                const qsizetype s = work.officer->scenario;
                work.records = officer(s, indexOf(s, work.id));
                remove(s, indexOf(s, work.id));
                placed.append(&work);
            } else if (action == PatchAction::Add && !work.placed) {
                placed.append(&work);
            }
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Work *a, const Work *b) {
            return a->officer->newIndex < b->officer->newIndex;
        });
        for (Work *work : std::as_const(placed))
            put(*work, p, claimed);

        for (Work &work : works) {
            if (work.id >= 0 && work.officer->scenario >= 0
                && work.officer->scenario < m_work.size())
                work.outcome->resultIndex = indexOf(work.officer->scenario, work.id);
            if (work.outcome->refused && !work.outcome->skipped)
                m_result.refused = true;
        }
    }

    // An added or moved officer put in right after the officer it follows. claimed holds the
    // officers that others of the patch are: one of them holding an added officer's records (a
    // change that made it a namesake's double) is not the added one.
    void put(Work &work, qsizetype p, QSet<qint32> &claimed)
    {
        const PatchOfficer &officer = *work.officer;
        OfficerOutcome &outcome = *work.outcome;
        const qsizetype s = officer.scenario;
        const bool move = officer.action == PatchAction::Move;
        qsizetype at = placeAfter(s, officer.previousNew, officer.newIndex);
        if (!move && at >= 0 && at < m_work.at(s).NameData.size()
            && !claimed.contains(m_scenarios[s].ids.at(at))
            && this->officer(s, at) == work.records) {
            outcome.status = PatchStatus::Applied;
            for (CellOutcome &cell : outcome.cells) {
                cell.status = PatchStatus::Applied;
                cell.current = {};
            }
            work.id = m_scenarios[s].ids.at(at);
            claimed.insert(work.id);
            return;
        }
        if (at < 0) {
            const QString reason = QStringLiteral("直前の武将「%1」が見つかりません。")
                                       .arg(officer.previousNew.joined());
            if (!work.forced || move) {
                outcome.status = PatchStatus::Conflict;
                outcome.refused = true;
                outcome.reason = reason;
                // A move already taken out goes back where it stood.
                if (move)
                    insert(s, std::min(officer.oldIndex, m_work.at(s).NameData.size()), work.id,
                        work.records);
                return;
            }
            outcome.status = PatchStatus::Conflict;
            outcome.reason = reason;
            at = std::min(officer.newIndex, m_work.at(s).NameData.size());
        }
        if (!move && m_work.at(s).NameData.size() >= maxOfficers) {
            outcome.status = PatchStatus::Conflict;
            outcome.refused = true;
            outcome.reason
                = QStringLiteral("シナリオ%1 の武将は %2 人までです。").arg(s + 1).arg(maxOfficers);
            return;
        }
        if (!move) {
            work.id = m_nextId++;
            for (qsizetype c = 0; c < officer.cells.size(); ++c) {
                m_setBy.insert(cellKey(work.id, officer.cells.at(c).item), p);
                outcome.cells[c].written = true;
                outcome.cells[c].status = PatchStatus::Apply;
            }
            if (outcome.status != PatchStatus::Conflict)
                outcome.status = PatchStatus::Apply;
        }
        outcome.cells.front().written = true;
        insert(s, at, work.id, work.records);
        claimed.insert(work.id);
    }

    const QList<Patch> &m_patches;
    const PatchRunOptions &m_options;
    QList<ScenarioData> m_work;
    QList<Scenario> m_scenarios;
    qint32 m_nextId = 0;
    // The patch that last set a cell of an officer: an index into the run's patches, or past
    // them into the kept ones.
    QHash<quint64, qsizetype> m_setBy;
    QHash<quint64, std::pair<qsizetype, Value>> m_kept;
    PatchRunResult m_result;
};

QString fileNameOf(const QList<Patch> &patches, const PatchRunOptions &options, qsizetype index)
{
    if (index < 0)
        return {};
    if (index < patches.size())
        return patches.at(index).fileName;
    index -= patches.size();
    return index < options.kept.size() ? options.kept.at(index).fileName : QString();
}

// 「シナリオ1 番号10「湯見新馬」」: where the officer stood, or where the patch says.
QString officerPlace(const PatchOfficer &officer, const OfficerOutcome &outcome)
{
    const qsizetype number = outcome.index >= 0 ? outcome.index
        : officer.oldIndex >= 0                 ? officer.oldIndex
                                                : officer.newIndex;
    return officerLabel(outcome.scenario, number, outcome.currentName.joined());
}

} // namespace

QString statusWord(PatchStatus status)
{
    switch (status) {
    case PatchStatus::Apply:
        return QStringLiteral("適用");
    case PatchStatus::Applied:
        return QStringLiteral("適用済み");
    case PatchStatus::Conflict:
        return QStringLiteral("競合");
    case PatchStatus::NotFound:
        return QStringLiteral("見つからない");
    }
    return {};
}

PatchRunResult runPatches(const QList<ScenarioData> &scenarios, const QList<Patch> &patches,
    const PatchRunOptions &options)
{
    return Runner(scenarios, patches, options).run();
}

QString cellLine(const QList<Patch> &patches, const PatchRunOptions &options,
    const PatchRunResult &result, qsizetype patch, qsizetype officer, qsizetype cell)
{
    const PatchOfficer &ours = patches.at(patch).officers.at(officer);
    const OfficerOutcome &outcome = result.patches.at(patch).officers.at(officer);
    const PatchCell &patchCell = ours.cells.at(cell);
    const CellOutcome &found = outcome.cells.at(cell);
    QString head = officerPlace(ours, outcome) + itemCaption(patchCell.item);
    // Reverting, the value the patch gave is what is replaced.
    const QString &from = options.revert ? patchCell.after : patchCell.before;
    const QString &to = options.revert ? patchCell.before : patchCell.after;
    const QString fromWord = options.revert ? QStringLiteral("変更後") : QStringLiteral("変更前");
    const QString toWord = options.revert ? QStringLiteral("変更前") : QStringLiteral("変更後");
    const QString setBy = fileNameOf(patches, options, found.setBy);
    const QString current = setBy.isEmpty() ? found.current : found.current + u'（' + setBy + u'）';
    switch (found.status) {
    case PatchStatus::Conflict:
        return QStringLiteral("%1: 現在 %2、%3 %4 → %5 %6")
            .arg(head, current, fromWord, from, toWord, to);
    case PatchStatus::NotFound:
        return QStringLiteral("%1: 見つからない").arg(head);
    case PatchStatus::Applied:
        return QStringLiteral("%1: %2（適用済み）")
            .arg(head, found.current.isEmpty() ? to : found.current);
    case PatchStatus::Apply:
        if (found.keptBy >= 0) {
            const Patch &kept = options.kept.at(found.keptBy);
            QString value;
            for (const PatchOfficer &keptOfficer : kept.officers) {
                for (const PatchCell &keptCell : keptOfficer.cells) {
                    if (keptCell.item == patchCell.item && keptOfficer.scenario == ours.scenario
                        && (keptOfficer.oldName == ours.oldName
                            || keptOfficer.newName() == ours.newName()))
                        value = keptCell.after;
                }
            }
            return QStringLiteral("%1: %2 → %3（%4 の値を残します）")
                .arg(head, current, value, kept.fileName);
        }
        return QStringLiteral("%1: %2 → %3").arg(head, current.isEmpty() ? from : current, to);
    }
    return head;
}

QString officerLine(
    const QList<Patch> &patches, const PatchRunResult &result, qsizetype patch, qsizetype officer)
{
    const PatchOfficer &ours = patches.at(patch).officers.at(officer);
    const OfficerOutcome &outcome = result.patches.at(patch).officers.at(officer);
    QString line = officerPlace(ours, outcome) + QStringLiteral(": ") + actionWord(ours.action)
        + u' ' + statusWord(outcome.status);
    if (!outcome.reason.isEmpty())
        line += QStringLiteral("、") + outcome.reason;
    return line;
}

Rejects rejectsOf(
    const QList<Patch> &patches, const PatchRunOptions &options, const PatchRunResult &result)
{
    Rejects rejects;
    for (qsizetype p = 0; p < patches.size(); ++p) {
        const Patch &patch = patches.at(p);
        for (qsizetype o = 0; o < patch.officers.size(); ++o) {
            const OfficerOutcome &outcome = result.patches.at(p).officers.at(o);
            if (!outcome.refused || outcome.skipped)
                continue;
            const PatchOfficer &officer = patch.officers.at(o);
            rejects.patch.officers.append(officer);
            rejects.patch.officers.back().ordinal = rejects.patch.officers.size();
            const QString reason = officerLine(patches, result, p, o);
            for (qsizetype c = 0; c < officer.cells.size(); ++c) {
                const CellOutcome &cell = outcome.cells.at(c);
                rejects.current.append(
                    cell.status == PatchStatus::NotFound ? statusWord(cell.status) : cell.current);
                rejects.reasons.append(cell.status == PatchStatus::Conflict
                        ? cellLine(patches, options, result, p, o, c)
                        : reason);
            }
        }
    }
    return rejects;
}

QList<CsvRow> rejectsRows(const Rejects &rejects)
{
    QList<CsvRow> rows = patchRows(rejects.patch);
    rows.front() = rejectsHeader();
    qsizetype k = 0;
    for (const PatchOfficer &officer : rejects.patch.officers) {
        for (const PatchCell &cell : officer.cells) {
            CsvRow &row = rows[k + 1];
            row.append(patchValueCell(
                cell.item, k < rejects.current.size() ? rejects.current.at(k) : QString()));
            row.append(guardedCell(k < rejects.reasons.size() ? rejects.reasons.at(k) : QString()));
            ++k;
        }
    }
    return rows;
}

QByteArray writeRejects(const Rejects &rejects)
{
    return writeCsv(rejectsRows(rejects));
}
