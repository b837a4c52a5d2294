/*
 * Keeps, for each scenario, which base officer each current one is paired with and whether their
 * records differ. setBase builds this for all scenarios, and follow then has to be told of each
 * later change, since isChanged and baseOf only look up what was stored. pairScenario redoes one
 * scenario's pairing and flags, while compareOfficer refreshes one flag and relies on the pairing.
 */
#include "ChangeMarks.h"

#include "patch/PatchDiff.h"

namespace {

bool sameRecords(const ScenarioData &one, qsizetype i, const ScenarioData &other, qsizetype j)
{
    return one.AppData.at(i) == other.AppData.at(j) && one.PrsData.at(i) == other.PrsData.at(j)
        && one.NameData.at(i) == other.NameData.at(j);
}

} // namespace

void ChangeMarks::setBase(const QList<ScenarioData> &base, const QList<ScenarioData> &current)
{
    // follow passes m_base itself here; assigning a QList to itself leaves it as it is.
    m_base = base;
    m_hasBase = true;
    m_marks = QList<ScenarioMarks>(current.size());
    for (qsizetype s = 0; s < current.size(); ++s)
        pairScenario(s, current);
}

void ChangeMarks::follow(const RosterHistory::Shown &shown, const QList<ScenarioData> &current)
{
    if (!m_hasBase || shown.scenario < 0 || shown.scenario >= current.size())
        return;
    if (m_marks.size() != current.size()) {
        setBase(m_base, current);
        return;
    }
    const ScenarioData &scenario = current.at(shown.scenario);
    const ScenarioMarks &marks = m_marks.at(shown.scenario);
    // baseIndex and changed hold one entry per officer, so compareOfficer may index them only
    // while the counts agree; otherwise the scenario is paired anew.
    const bool sameOfficers = marks.baseIndex.size() == scenario.NameData.size();
    if (shown.change == RosterHistory::Shown::Records && sameOfficers && shown.first >= 0
        && shown.first < scenario.NameData.size()) {
        compareOfficer(shown.scenario, shown.first, scenario);
        return;
    }
    pairScenario(shown.scenario, current);
}

bool ChangeMarks::isChanged(qint32 scenario, qint32 officer) const
{
    // m_marks is empty until setBase, so this also answers false before there is a base.
    if (scenario < 0 || scenario >= m_marks.size())
        return false;
    const QList<bool> &changed = m_marks.at(scenario).changed;
    return officer >= 0 && officer < changed.size() && changed.at(officer);
}

std::optional<OfficerDetail> ChangeMarks::baseOf(qint32 scenario, qint32 officer) const
{
    if (scenario < 0 || scenario >= m_marks.size() || scenario >= m_base.size())
        return std::nullopt;
    const QList<qsizetype> &baseIndex = m_marks.at(scenario).baseIndex;
    if (officer < 0 || officer >= baseIndex.size() || baseIndex.at(officer) < 0)
        return std::nullopt;
    return m_base.at(scenario).officer(baseIndex.at(officer));
}

void ChangeMarks::pairScenario(qsizetype scenario, const QList<ScenarioData> &current)
{
    const ScenarioData &now = current.at(scenario);
    ScenarioMarks &marks = m_marks[scenario];
    const qsizetype count = now.NameData.size();
    if (scenario < m_base.size()) {
        // With officer 1 of three deleted and the others matched, this is {0, 2}: current officer
        // 1 is compared with base officer 2.
        marks.baseIndex = pairOfficers(m_base.at(scenario), now).oldOf;
    } else {
        marks.baseIndex.clear();
    }
    // A pairing that does not give every officer a place is taken as adding them all: more
    // marked than less, never an index outside the base.
    if (marks.baseIndex.size() != count)
        marks.baseIndex = QList<qsizetype>(count, -1);
    marks.changed = QList<bool>(count, true);
    for (qsizetype i = 0; i < count; ++i)
        compareOfficer(scenario, i, now);
}

void ChangeMarks::compareOfficer(qsizetype scenario, qsizetype officer, const ScenarioData &current)
{
    ScenarioMarks &marks = m_marks[scenario];
    const qsizetype paired = marks.baseIndex.at(officer);
    const ScenarioData *base = scenario < m_base.size() ? &m_base.at(scenario) : nullptr;
    // Tested from left to right: base and paired are known to be usable before sameRecords indexes
    // the base's lists.
    marks.changed[officer] = !base || paired < 0 || paired >= base->NameData.size()
        || !sameRecords(current, officer, *base, paired);
}
