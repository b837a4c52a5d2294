/*
 * Turns a patch's old and new numbers into final positions and compares names at positions in a
 * roster. The position arithmetic reads no roster: it takes one scenario at a time, and its result
 * runs parallel to the officers passed in. The two roster checks share one bounds test, since
 * standsAfter asks bearsName about the preceding index.
 */
#include "PatchPlaces.h"

#include "roster/NameText.h"

#include <algorithm>

namespace PatchPlaces {

QList<qsizetype> placesAfter(const QList<PatchOfficer> &officers)
{
    // The -1 stays for deleted officers and for a changed one without an old number.
    QList<qsizetype> places(officers.size(), -1);
    // Per scenario: the numbers before that leave their place and the numbers after that are
    // taken; the officers that keep theirs fill the rest in order.
    QList<qsizetype> scenarios;
    for (const PatchOfficer &officer : officers) {
        if (!scenarios.contains(officer.scenario))
            scenarios.append(officer.scenario);
    }
    for (const qsizetype s : std::as_const(scenarios)) {
        QList<qsizetype> left;
        QList<qsizetype> taken;
        for (const PatchOfficer &officer : officers) {
            if (officer.scenario != s)
                continue;
            if (officer.action == PatchAction::Delete || officer.action == PatchAction::Move)
                left.append(officer.oldIndex);
            if (officer.action == PatchAction::Add || officer.action == PatchAction::Move)
                taken.append(officer.newIndex);
        }
        std::sort(left.begin(), left.end());
        std::sort(taken.begin(), taken.end());
        // A number listed twice would otherwise push later officers along twice.
        taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
        for (qsizetype o = 0; o < officers.size(); ++o) {
            const PatchOfficer &officer = officers.at(o);
            if (officer.scenario != s)
                continue;
            if (officer.action == PatchAction::Add || officer.action == PatchAction::Move) {
                places[o] = officer.newIndex;
                continue;
            }
            if (officer.action != PatchAction::Change || officer.oldIndex < 0)
                continue;
            // Its rank among the officers that keep their place, then that free place after.
            qsizetype place = officer.oldIndex
                - (std::lower_bound(left.cbegin(), left.cend(), officer.oldIndex) - left.cbegin());
            // Needs ascending order: each step can bring the next taken number within reach, and
            // the first one beyond place ends the search.
            for (const qsizetype at : std::as_const(taken)) {
                if (at > place)
                    break;
                ++place;
            }
            places[o] = place;
        }
    }
    return places;
}

bool bearsName(const ScenarioData &scenario, qsizetype index, const PatchName &name)
{
    // Callers may pass -1 or an index past the end.
    if (index < 0 || index >= scenario.NameData.size())
        return false;
    const NameData &names = scenario.NameData.at(index);
    return surnameText(names) == name.surname && givenNameText(names) == name.givenName;
}

bool standsAfter(const ScenarioData &scenario, qsizetype index, const PatchName &previous)
{
    // An empty name stands for no predecessor, so only the first position matches.
    if (previous.isEmpty())
        return index == 0;
    return index > 0 && bearsName(scenario, index - 1, previous);
}

} // namespace PatchPlaces
