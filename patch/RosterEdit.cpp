/*
 * Replays edits on scenarios in place, checking each one's indexes against the roster as the
 * earlier edits left it before changing anything.
 */
#include "RosterEdit.h"

namespace {

bool applyEdit(QList<ScenarioData> &scenarios, const RosterEdit &edit)
{
    if (edit.scenario < 0 || edit.scenario >= scenarios.size())
        return false;
    ScenarioData &scenario = scenarios[edit.scenario];
    // Read afresh for each edit, since an earlier Insert or Remove moves the limit.
    const qsizetype count = scenario.NameData.size();
    switch (edit.kind) {
    case RosterEdit::Replace:
        if (edit.index < 0 || edit.index >= count)
            return false;
        scenario.setOfficer(edit.index, edit.officer);
        return true;
    case RosterEdit::Remove:
        if (edit.index < 0 || edit.index >= count)
            return false;
        scenario.removeOfficer(edit.index);
        return true;
    case RosterEdit::Insert:
        // Unlike the other kinds, index may equal count: with 3 officers, 3 is valid here but
        // refused for Remove.
        if (edit.index < 0 || edit.index > count)
            return false;
        scenario.insertOfficer(edit.index, edit.officer);
        return true;
    }
    return false;
}

} // namespace

bool applyEdits(QList<ScenarioData> &scenarios, const QList<RosterEdit> &edits)
{
    for (const RosterEdit &edit : edits) {
        if (!applyEdit(scenarios, edit))
            return false;
    }
    return true;
}

QList<ScenarioData> editedCopy(QList<ScenarioData> scenarios, const QList<RosterEdit> &edits)
{
    // Works on the by-value parameter, so the caller's list stays unchanged; a refused edit ends
    // the replay.
    applyEdits(scenarios, edits);
    return scenarios;
}
