#pragma once

#include "scenario/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// The one way the editor changes the roster: every change the player makes is a step, which can be
// undone and redone. A step holds only what it changed, never a copy of a scenario: one officer's
// records and where they stand, or the places of a move.
//
// A write that leaves an officer's records as they were is no change at all: it adds no step,
// drops no step that could be redone, leaves the saved mark alone and ends no merge. Showing an
// officer writes back every value it shows, so this is what keeps browsing out of the history.
struct OfficerField;

class RosterHistory
{
public:
    // Writes with the same key, one after another to the same officer, join one step: typing and
    // spin-button steps in one box, whose address is the key. noMerge joins nothing.
    using MergeKey = const void *;
    static constexpr MergeKey noMerge = nullptr;

    // What an undone or redone step changed, so that the player sees it: the scenario it lies
    // in, the officers there whose places or records changed, and the line to select (always
    // one). The officer list makes its lines of it (stepLines in OfficerList.h).
    struct Shown
    {
        enum Change {
            Records, // officer first's records
            Places, // the officers from first to last, one of them carried past the others
            Inserted, // an officer added at first
            Removed, // the officer at first taken away
            Several, // officers changed, came and went: the list anew, first among them selected
        };
        qint32 scenario = 0;
        Change change = Records;
        qint32 first = 0;
        qint32 last = 0;
        qint32 select = 0;
    };

    // What a replacement of an officer's records is, so that its step can be named: a field (the
    // one it changed), a rename, or an exchange file read over the officer.
    struct OfficerChange
    {
        // Patched: one officer's records as a patch set them, only ever a part of a patch's step.
        enum Kind : quint8 { Field, Rename, ExchangeFile, Patched };
        Kind kind = Field;
        const OfficerField *field = nullptr; // for Field

        static OfficerChange ofField(const OfficerField &changed) { return {Field, &changed}; }
    };

    explicit RosterHistory(QList<ScenarioData> &scenarios);

    const QList<ScenarioData> &scenarios() const { return m_scenarios; }

    // Replaces one officer's three records: a field edit, a rename, an exchange file read over the
    // officer.
    void replaceOfficer(qint32 scenario, qint32 officer, const OfficerDetail &records,
        OfficerChange change, MergeKey merge = noMerge);

    // Moves officer from by up to places places towards the top (up) or the bottom, exchanging it
    // with one neighbour a place; gives the index it ends at.
    qint32 moveOfficer(qint32 scenario, qint32 from, qint32 places, bool up);

    // Adds an officer at index (the end, for a registered one). selectedBefore is the line to
    // select again when this is undone.
    void insertOfficer(
        qint32 scenario, qint32 index, const OfficerDetail &officer, qint32 selectedBefore);

    void removeOfficer(qint32 scenario, qint32 index);

    // Ends the run of merged writes: the next write is a step of its own.
    void endMerge();
    // Takes back what the open run of writes with this key to this officer changed, as if it had
    // not been made: the officer holds the records it held when the run began, and the run is no
    // step. Nothing happens unless that run is open: a box that now shows another officer never
    // takes back the run it made on the one it showed before.
    void revertRun(qint32 scenario, qint32 officer, MergeKey merge);

    // What a step of several changes is named after: the patches it applied or took back and
    // the officers and cells it changed (patchStepName in StepNames.h).
    struct PatchRun
    {
        QStringList files;
        qsizetype officers = 0;
        qsizetype cells = 0;
        bool revert = false;
    };

    // Carries out changes, which call replaceOfficer (as Patched), insertOfficer and
    // removeOfficer, as ONE step: one undo takes all of them back, last first, and one redo
    // makes them again. Answers what the list must show (the first officer changed), or nothing
    // when the changes changed nothing, which is no step. Should changes throw, what they made
    // is taken back before the exception goes on: the roster is never left half-changed.
    std::optional<Shown> changeAsOneStep(const PatchRun &run, const std::function<void()> &changes);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    std::optional<Shown> undo();
    std::optional<Shown> redo();
    // The names of the steps an undo and a redo would take (StepNames.h), empty when there is
    // none; their officers are named as the list shows them now.
    QString undoName() const;
    QString redoName() const;

    // Whether the history stands elsewhere than where it stood at the last load or save.
    bool isModified() const { return m_done != m_saved; }
    // The roster as it stands is what the archive now holds; ends a run of merged writes.
    void markSaved();
    // Forgets every step: the scenarios were loaded anew.
    void clear();
    // Forgets every step and empties the scenarios: the window that showed them is going away.
    void release();

    // Called after every change of what isModified answers or canUndo and canRedo answer.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // Called after every change of the scenarios, a step carried out, undone or redone, with what
    // it changed (before the change handler), so that what follows the roster's contents can
    // look at only the officers that changed.
    void setStepHandler(std::function<void(const Shown &)> handler)
    {
        m_stepped = std::move(handler);
    }

    qsizetype stepCount() const { return m_steps.size(); }
    // The bytes the steps take, as held.
    qsizetype memoryUsed() const;

private:
    // One officer's records where they stand and the records they replaced (or, once undone, the
    // ones that replaced them): undoing or redoing exchanges the two.
    struct OfficerStep
    {
        qint32 scenario;
        qint32 officer;
        OfficerDetail other;
        MergeKey merge;
        OfficerChange change;
    };
    // Officer from moved by places exchanges; it then stands at to.
    struct MoveStep
    {
        qint32 scenario;
        qint32 from;
        qint32 to;
    };
    // An officer that the step adds (inserted) or takes away at index; officer holds its records
    // while it is out of the roster.
    struct PresenceStep
    {
        qint32 scenario;
        qint32 index;
        bool inserted;
        qint32 selectedBefore;
        OfficerDetail officer;
    };
    // A part of a step of several changes.
    using Change = std::variant<OfficerStep, PresenceStep>;
    // Several changes as one step, in the order they were made.
    struct GroupStep
    {
        PatchRun run;
        QList<Change> changes;
    };
    using Step = std::variant<OfficerStep, MoveStep, PresenceStep, GroupStep>;

    // Records a new step once it has been carried out: whatever could have been redone is gone.
    void push(Step step);
    // Carries a step out (forward) or takes it back, and says what the list must show.
    Shown apply(Step &step, bool forward);
    Shown exchangeOfficer(OfficerStep &step);
    Shown moveBack(const MoveStep &step, bool forward);
    Shown togglePresence(PresenceStep &step, bool forward);
    Shown replayGroup(GroupStep &step, bool forward);
    // What the list shows of a step of several changes, once made (forward) or taken back.
    Shown firstChanged(const QList<Change> &changes, bool forward) const;
    void notify();
    // Forgets the open run's step, which leaves the roster as it was before the run.
    void dropOpenRun();
    void stepped(const Shown &shown);
    // The name of a step; done says whether it is in effect (undoName) or undone (redoName).
    QString nameOf(const Step &step, bool done) const;

    OfficerDetail officerAt(qint32 scenario, qint32 officer) const;
    void putOfficer(qint32 scenario, qint32 officer, const OfficerDetail &records);

    QList<ScenarioData> &m_scenarios;
    QList<Step> m_steps;
    // Steps 0 to m_done - 1 are in effect; the rest can be redone.
    qsizetype m_done = 0;
    // m_done at the last save, or -1 once those steps are gone.
    qsizetype m_saved = 0;
    // Whether the last step is a run of merged writes still open.
    bool m_mergeOpen = false;
    // While changeAsOneStep runs: where the changes it makes are gathered instead of being steps.
    QList<Change> *m_group = nullptr;
    std::function<void()> m_changed;
    std::function<void(const Shown &)> m_stepped;
};

// The history of the scenarios in GVar_Scenario: the one way the editor's window and roster
// operations change them. Loading the scenarios anew must clear it.
RosterHistory &rosterHistory();
