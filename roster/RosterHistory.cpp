/*
 * Changes officers in place in the scenario list and keeps a linear undo history of those changes.
 * A change is first made in the three record lists, then handed to push as a step, then reported
 * through stepped and notify. undo and redo move the boundary m_done along m_steps and let apply
 * run the step there in either direction. Steps address officers by index, so a step fits only the
 * roster as it stood at its point in the sequence. While changeAsOneStep runs, m_group diverts
 * push into one group and holds back notify.
 */
#include "RosterHistory.h"

#include "StepNames.h"

#include "platform/RuntimeError.h"
#include "scenario/ScenarioStore.h"

#include <utility>

namespace {

// An officer is one index shared by three parallel lists, so the same two places are swapped in
// all of them; leaving one out would give an officer another's records. first + 1 must be a valid
// index too.
void exchangeNeighbours(ScenarioData &scenario, qint32 first)
{
    scenario.AppData.swapItemsAt(first, first + 1);
    scenario.PrsData.swapItemsAt(first, first + 1);
    scenario.NameData.swapItemsAt(first, first + 1);
}

// Officer from carried to to, one exchange with a neighbour a place, the others it passes
// keeping their order.
void carryOfficer(ScenarioData &scenario, qint32 from, qint32 to)
{
    // At most one of the two loops runs. Carrying E from 4 to 1 in A B C D E swaps places 3 and 4,
    // then 2 and 3, then 1 and 2, giving A E B C D.
    for (qint32 at = from; at > to; --at)
        exchangeNeighbours(scenario, at - 1);
    for (qint32 at = from; at < to; ++at)
        exchangeNeighbours(scenario, at);
}

// Gives -1 for an empty scenario, so moveOfficer's range check refuses index 0 there too.
qint32 lastIndex(const ScenarioData &scenario)
{
    return qint32(scenario.NameData.size()) - 1;
}

} // namespace

RosterHistory::RosterHistory(QList<ScenarioData> &scenarios)
    : m_scenarios(scenarios)
{
}

// Returns a copy, which callers hold while the roster changes: exchangeOfficer reads it before
// overwriting the officer, removeOfficer before taking it out.
OfficerDetail RosterHistory::officerAt(qint32 scenario, qint32 officer) const
{
    const ScenarioData &data = m_scenarios.at(scenario);
    return {data.AppData.at(officer), data.PrsData.at(officer), data.NameData.at(officer)};
}

void RosterHistory::putOfficer(qint32 scenario, qint32 officer, const OfficerDetail &records)
{
    m_scenarios[scenario].setOfficer(officer, records);
}

// Writes the records, then either extends the open run or pushes a step holding the old ones.
// Extending leaves the step as it is: it still holds the records from before the run's first
// write, so one undo takes back the whole run.
void RosterHistory::replaceOfficer(qint32 scenario, qint32 officer, const OfficerDetail &records,
    OfficerChange change, MergeKey merge)
{
    const OfficerDetail before = officerAt(scenario, officer);
    if (records == before)
        return;
    putOfficer(scenario, officer, records);
    const Shown shown {scenario, Shown::Records, officer, officer, officer};

    if (merge != noMerge && m_mergeOpen) {
        // Outside a group, an open run is the last step and an OfficerStep, because undo, redo,
        // saving and any later push close it. The reference dies with dropOpenRun, so nothing may
        // read open after that.
        auto &open = std::get<OfficerStep>(m_steps.last());
        if (open.merge == merge && open.scenario == scenario && open.officer == officer) {
            // Back where the run began: the run changed nothing after all.
            if (open.other == records)
                dropOpenRun();
            stepped(shown);
            notify();
            return;
        }
    }
    push(OfficerStep {scenario, officer, before, merge, change});
    // push closes whatever run was open, so the new one can only be opened after it.
    m_mergeOpen = merge != noMerge;
    stepped(shown);
    notify();
}

qint32 RosterHistory::moveOfficer(qint32 scenario, qint32 from, qint32 places, bool up)
{
    const ScenarioData &data = m_scenarios.at(scenario);
    if (from < 0 || from > lastIndex(data))
        throw RuntimeError::subscriptOutOfRange();
    // The target is clamped to the list, and negative places count as 0. With 10 officers, moving
    // 7 by 10 places ends at 0 upwards and at 9 downwards.
    const qint32 to
        = up ? qMax(0, from - qMax(0, places)) : qMin(lastIndex(data), from + qMax(0, places));
    // Officers alike in every byte (two just registered) change places without any change.
    bool alike = true;
    // A move of no places, such as up from the top, compares the officer only with itself and also
    // ends without a step. The target is returned all the same.
    for (qint32 at = qMin(from, to); at <= qMax(from, to) && alike; ++at)
        alike = officerAt(scenario, at) == officerAt(scenario, from);
    if (alike)
        return to;
    carryOfficer(m_scenarios[scenario], from, to);
    push(MoveStep {scenario, from, to});
    stepped({scenario, Shown::Places, qMin(from, to), qMax(from, to), to});
    notify();
    return to;
}

// index may equal the size, which appends. The step starts without records, as the officer stands
// in the roster; togglePresence stores them when the insertion is undone.
void RosterHistory::insertOfficer(
    qint32 scenario, qint32 index, const OfficerDetail &officer, qint32 selectedBefore)
{
    ScenarioData &data = m_scenarios[scenario];
    if (index < 0 || index > data.NameData.size())
        throw RuntimeError::subscriptOutOfRange();
    data.AppData.insert(index, officer.AppData);
    data.PrsData.insert(index, officer.PrsData);
    data.NameData.insert(index, officer.NameData);
    push(PresenceStep {scenario, index, true, selectedBefore, {}});
    stepped({scenario, Shown::Inserted, index, index, index});
    notify();
}

void RosterHistory::removeOfficer(qint32 scenario, qint32 index)
{
    const OfficerDetail removed = officerAt(scenario, index);
    ScenarioData &data = m_scenarios[scenario];
    data.AppData.removeAt(index);
    data.PrsData.removeAt(index);
    data.NameData.removeAt(index);
    push(PresenceStep {scenario, index, false, index, removed});
    // The line that moved up into the gap is selected. Removing index 9 of 10 leaves 8 as the last
    // index, so 8 is selected.
    stepped({scenario, Shown::Removed, index, index, qMin(index, lastIndex(data))});
    notify();
}

// Expects a change already carried out. Inside a group it only joins the gathered changes, leaving
// m_steps and m_done alone; a group takes officer and presence changes, and another kind is
// refused.
void RosterHistory::push(Step step)
{
    if (m_group) {
        if (auto *records = std::get_if<OfficerStep>(&step))
            m_group->append(*records);
        else if (auto *presence = std::get_if<PresenceStep>(&step))
            m_group->append(*presence);
        else
            throw RuntimeError::subscriptOutOfRange();
        return;
    }
    // Saved at 5 and undone to 3, a new step replaces the ones leading to the saved state. Left at
    // 5, the mark would match again two steps later and isModified would wrongly answer false.
    if (m_saved > m_done)
        m_saved = -1;
    m_steps.resize(m_done);
    m_steps.append(step);
    m_done = m_steps.size();
    m_mergeOpen = false;
}

void RosterHistory::endMerge()
{
    m_mergeOpen = false;
}

void RosterHistory::revertRun(qint32 scenario, qint32 officer, MergeKey merge)
{
    if (merge == noMerge || !m_mergeOpen)
        return;
    const auto &open = std::get<OfficerStep>(m_steps.last());
    if (open.merge != merge || open.scenario != scenario || open.officer != officer)
        return;
    const Shown shown {open.scenario, Shown::Records, open.officer, open.officer, open.officer};
    // The records must be put back before dropOpenRun, since open.other lives in the step it
    // removes.
    putOfficer(open.scenario, open.officer, open.other);
    dropOpenRun();
    stepped(shown);
    notify();
}

// Relies on the run being the last step with nothing after it to redo, which push ensured. With
// the saved mark at 4 and the run as the fifth step, m_done returns to 4 and the roster counts as
// unmodified again.
void RosterHistory::dropOpenRun()
{
    m_steps.removeLast();
    --m_done;
    m_mergeOpen = false;
}

std::optional<RosterHistory::Shown> RosterHistory::changeAsOneStep(
    const PatchRun &run, const std::function<void()> &changes)
{
    // Groups do not nest: m_group is a single pointer, aimed at a list local to this call.
    if (m_group)
        throw RuntimeError::subscriptOutOfRange();
    GroupStep group {run, {}};
    m_group = &group.changes;
    try {
        changes();
    } catch (...) {
        m_group = nullptr;
        replayGroup(group, false);
        throw;
    }
    // Must be cleared before push, which would otherwise refuse the GroupStep, and before notify,
    // which stays silent during a group. The changes already went through stepped one by one, so
    // it is not called for the whole.
    m_group = nullptr;
    if (group.changes.isEmpty())
        return std::nullopt;
    const Shown shown = firstChanged(group.changes, true);
    push(std::move(group));
    notify();
    return shown;
}

std::optional<RosterHistory::Shown> RosterHistory::undo()
{
    m_mergeOpen = false;
    if (!canUndo())
        return std::nullopt;
    // With 3 steps in effect, m_done drops to 2 and the step at index 2 is taken back, staying in
    // m_steps for redo. apply gets the stored step itself, because undoing may exchange records
    // with it.
    Shown shown = apply(m_steps[--m_done], false);
    stepped(shown);
    notify();
    return shown;
}

std::optional<RosterHistory::Shown> RosterHistory::redo()
{
    m_mergeOpen = false;
    if (!canRedo())
        return std::nullopt;
    Shown shown = apply(m_steps[m_done++], true);
    stepped(shown);
    notify();
    return shown;
}

QString RosterHistory::undoName() const
{
    return canUndo() ? nameOf(m_steps.at(m_done - 1), true) : QString();
}

QString RosterHistory::redoName() const
{
    return canRedo() ? nameOf(m_steps.at(m_done), false) : QString();
}

// The step next to be undone or redone is the one the roster as it stands follows from (or leads
// to), so its places name the officers standing there now.
QString RosterHistory::nameOf(const Step &step, bool done) const
{
    const auto nameAt = [this](qint32 scenario, qint32 officer) {
        return stepOfficerName(m_scenarios.at(scenario).NameData.at(officer));
    };
    if (const auto *records = std::get_if<OfficerStep>(&step)) {
        const NameData &standing = m_scenarios.at(records->scenario).NameData.at(records->officer);
        // While the step is in effect it holds the old records and the roster the new ones;
        // undoing swaps them. A rename from A to B therefore reads A to B in both undoName and
        // redoName.
        const NameData &before = done ? records->other.NameData : standing;
        const NameData &after = done ? standing : records->other.NameData;
        switch (records->change.kind) {
        case OfficerChange::Field:
            // The step keeps only a pointer, so the field must be set for this kind, as ofField
            // does, and must outlive the step.
            return fieldStepName(stepOfficerName(after), *records->change.field);
        case OfficerChange::Rename:
            return renameStepName(stepOfficerName(before), stepOfficerName(after));
        case OfficerChange::ExchangeFile:
            return exchangeFileStepName(stepOfficerName(before));
        case OfficerChange::Patched:
            // Only ever a part of a patch's step, which is named as a whole.
            return stepOfficerName(after);
        }
    }
    if (const auto *move = std::get_if<MoveStep>(&step)) {
        // Only the place to look up the name depends on done. Count and direction stay those of
        // the original move: from 7 to 4 is 3 places up, undone or not.
        const qint32 at = done ? move->to : move->from;
        return moveStepName(
            nameAt(move->scenario, at), qAbs(move->to - move->from), move->to < move->from);
    }
    if (const auto *group = std::get_if<GroupStep>(&step))
        return patchStepName(
            group->run.files, group->run.officers, group->run.cells, group->run.revert);
    // An insertion in effect and a deletion undone both leave the officer in the roster.
    const auto &presence = std::get<PresenceStep>(step);
    // An officer out of the roster is held by the step.
    const bool present = presence.inserted == done;
    const QString name = present ? nameAt(presence.scenario, presence.index)
                                 : stepOfficerName(presence.officer.NameData);
    return presence.inserted ? registerStepName(name) : deleteStepName(name);
}

RosterHistory::Shown RosterHistory::apply(Step &step, bool forward)
{
    return std::visit(
        [this, forward](auto &kind) -> Shown {
            using Kind = std::decay_t<decltype(kind)>;
            // if constexpr keeps only the branch that fits the kind, as the handlers take
            // different types. A new kind of step needs a branch here, or it falls through to
            // replayGroup.
            if constexpr (std::is_same_v<Kind, OfficerStep>)
                return exchangeOfficer(kind);
            else if constexpr (std::is_same_v<Kind, MoveStep>)
                return moveBack(kind, forward);
            else if constexpr (std::is_same_v<Kind, PresenceStep>)
                return togglePresence(kind, forward);
            else
                return replayGroup(kind, forward);
        },
        step);
}

// Needs no direction, being its own inverse. After a change from A to B the step holds A; undo
// puts A back and keeps B, and redo puts B back and keeps A.
RosterHistory::Shown RosterHistory::exchangeOfficer(OfficerStep &step)
{
    const OfficerDetail standing = officerAt(step.scenario, step.officer);
    putOfficer(step.scenario, step.officer, step.other);
    step.other = standing;
    return {step.scenario, Shown::Records, step.officer, step.officer, step.officer};
}

RosterHistory::Shown RosterHistory::moveBack(const MoveStep &step, bool forward)
{
    const qint32 from = forward ? step.from : step.to;
    const qint32 to = forward ? step.to : step.from;
    carryOfficer(m_scenarios[step.scenario], from, to);
    return {step.scenario, Shown::Places, qMin(from, to), qMax(from, to), to};
}

RosterHistory::Shown RosterHistory::togglePresence(PresenceStep &step, bool forward)
{
    ScenarioData &data = m_scenarios[step.scenario];
    // Redoing an insertion and undoing a deletion both put the officer in. The records are there
    // by then: removeOfficer stored them for a deletion, and the earlier undo did for an
    // insertion.
    if (step.inserted == forward) {
        data.AppData.insert(step.index, step.officer.AppData);
        data.PrsData.insert(step.index, step.officer.PrsData);
        data.NameData.insert(step.index, step.officer.NameData);
        return {step.scenario, Shown::Inserted, step.index, step.index, step.index};
    }
    step.officer = officerAt(step.scenario, step.index);
    data.AppData.removeAt(step.index);
    data.PrsData.removeAt(step.index);
    data.NameData.removeAt(step.index);
    // An undone registration selects what was selected before it; a deletion the officer that
    // followed, or the new last one.
    const qint32 select = qMin(forward ? step.index : step.selectedBefore, lastIndex(data));
    return {step.scenario, Shown::Removed, step.index, step.index, select};
}

RosterHistory::Shown RosterHistory::replayGroup(GroupStep &step, bool forward)
{
    // Each change is told of as it is made, as when the step was first made: a patch's step
    // may span scenarios, which no one Shown names.
    const auto replay = [this, forward](Change &change) {
        if (auto *records = std::get_if<OfficerStep>(&change))
            stepped(exchangeOfficer(*records));
        else
            stepped(togglePresence(std::get<PresenceStep>(change), forward));
    };
    if (forward) {
        for (Change &change : step.changes)
            replay(change);
    } else {
        // Backwards, because later indexes depend on earlier changes. If officer 2 was deleted and
        // the new officer 2 then edited, reinserting first would make the edit's records land on
        // the wrong officer.
        for (qsizetype at = step.changes.size(); at-- > 0;)
            replay(step.changes[at]);
    }
    return firstChanged(step.changes, forward);
}

// Taken back, the first change was the last one undone, so its place is where it stands now.
// Made again, the changes after it may have put officers in or taken them out before it.
RosterHistory::Shown RosterHistory::firstChanged(const QList<Change> &changes, bool forward) const
{
    const auto placeOf = [](const Change &change) {
        if (const auto *records = std::get_if<OfficerStep>(&change))
            return std::pair {records->scenario, records->officer};
        const auto &presence = std::get<PresenceStep>(change);
        return std::pair {presence.scenario, presence.index};
    };
    const auto [scenario, first] = placeOf(changes.first());
    qint32 at = first;
    // Follows the first officer's place through later changes in the same scenario. From 5, a
    // removal at 3 gives 4, and an insertion at 4 then gives 5 again, since inserting at its own
    // place pushes it down.
    if (forward) {
        for (qsizetype i = 1; i < changes.size(); ++i) {
            const auto *presence = std::get_if<PresenceStep>(&changes.at(i));
            if (!presence || presence->scenario != scenario)
                continue;
            if (presence->inserted && presence->index <= at)
                ++at;
            else if (!presence->inserted && presence->index < at)
                --at;
        }
    }
    const qint32 select = qMin(at, lastIndex(m_scenarios.at(scenario)));
    return {scenario, Shown::Several, select, select, select};
}

void RosterHistory::markSaved()
{
    // Were the run left open, the next keystroke would join the step just saved, and m_done would
    // still equal m_saved although the records differ.
    m_mergeOpen = false;
    m_saved = m_done;
    notify();
}

void RosterHistory::release()
{
    // The steps go first, so that none is left pointing into scenarios that no longer exist.
    clear();
    m_scenarios.clear();
}

void RosterHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_saved = 0;
    m_mergeOpen = false;
    notify();
}

qsizetype RosterHistory::memoryUsed() const
{
    // Counts reserved capacity, not just used entries. A group's changes lie in a separate
    // allocation that sizeof(Step) does not cover, so they are added below.
    qsizetype used = m_steps.capacity() * qsizetype(sizeof(Step));
    for (const Step &step : m_steps) {
        if (const auto *group = std::get_if<GroupStep>(&step))
            used += group->changes.capacity() * qsizetype(sizeof(Change));
    }
    return used;
}

// Unlike notify, this also reports during a group, so a listener hears of the single changes as
// they are made.
void RosterHistory::stepped(const Shown &shown)
{
    if (m_stepped)
        m_stepped(shown);
}

void RosterHistory::notify()
{
    // A step of several changes is told of once, when it is whole.
    if (m_changed && !m_group)
        m_changed();
}

// Created on the first call and shared from then on. It refers to the scenario list itself rather
// than a copy, so edits reach the list directly.
RosterHistory &rosterHistory()
{
    static RosterHistory history(writableScenarios());
    return history;
}
