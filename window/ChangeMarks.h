#pragma once

#include "roster/RosterHistory.h"
#include "scenario/Records.h"

#include <QList>

#include <optional>

// Which officers of the roster as it stands differ from a base (ChangeBase.h), so that the window
// can show them at a glance. Officers are matched with the base's as a patch of the player's
// changes matches them (pairOfficers), so registering, deleting or moving one officer marks that
// one alone, never every officer after it. An officer is marked when the base has none matched
// with it (it was added) or their records differ; one that only moved is not.
//
// The matching is worked out when the base is set and again only for a scenario where officers
// were added, deleted or moved; after a change of one officer's records only that officer is
// compared again, so that a field's step costs the same at 999 officers as at one.
class ChangeMarks
{
public:
    // Compares current with base, scenario by scenario. A scenario the base lacks is all added.
    void setBase(const QList<ScenarioData> &base, const QList<ScenarioData> &current);
    bool hasBase() const { return m_hasBase; }

    // Follows one change of current, as the roster's history tells it.
    void follow(const RosterHistory::Shown &shown, const QList<ScenarioData> &current);

    bool isChanged(qint32 scenario, qint32 officer) const;
    // The base's records of the officer matched with officer; nullopt for one the base lacks, and
    // before a base is set.
    std::optional<OfficerDetail> baseOf(qint32 scenario, qint32 officer) const;

private:
    struct ScenarioMarks
    {
        // For each officer as it stands, the index of the base's officer matched with it, or -1.
        QList<qsizetype> baseIndex;
        QList<bool> changed;
    };

    void pairScenario(qsizetype scenario, const QList<ScenarioData> &current);
    void compareOfficer(qsizetype scenario, qsizetype officer, const ScenarioData &current);

    QList<ScenarioData> m_base;
    QList<ScenarioMarks> m_marks;
    bool m_hasBase = false;
};
