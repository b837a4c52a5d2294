#pragma once

// Where a patch's officers stand in the roster it was made from and in the one it makes, by the
// patch alone, and whether a roster holds them there. Officers of one name differ only in values
// a move does not carry: where a roster holds every officer of a scenario exactly as OLD or
// exactly as NEW had it, that says which roster it is. Internal to the patch library.

#include "patch/Patch.h"
#include "scenario/Records.h"

#include <QList>

namespace PatchPlaces {

// For each officer, its index in NEW: the number after of an added or moved one, for a changed
// one the place that the officers added, deleted and moved before it leave; -1 for a deleted one.
QList<qsizetype> placesAfter(const QList<PatchOfficer> &officers);

// Whether the officer at index of the scenario bears the name.
bool bearsName(const ScenarioData &scenario, qsizetype index, const PatchName &name);
// Whether the officer at index stands right after one named previous (first, for none).
bool standsAfter(const ScenarioData &scenario, qsizetype index, const PatchName &previous);

enum class Side : quint8 { Before, After };

// Whether every officer of the patch in scenario s stands in the roster where the side's roster
// had it, with its name there and, by holds(officer, records, side), the side's values: before,
// a changed, deleted or moved officer at its number; after, a changed one at its place after, an
// added or moved one at its number after (an added one with every value). An officer the side's
// roster lacks (added, before; deleted, after) must be absent(officer): a roster that may still
// hold it may be the other side's.
template<typename Holds, typename Absent>
bool standsAs(const ScenarioData &roster, qsizetype s, const QList<PatchOfficer> &officers,
    const QList<qsizetype> &places, Side side, const Holds &holds, const Absent &absent)
{
    bool any = false;
    for (qsizetype o = 0; o < officers.size(); ++o) {
        const PatchOfficer &officer = officers.at(o);
        if (officer.scenario != s)
            continue;
        any = true;
        const bool before = side == Side::Before;
        if (officer.action == (before ? PatchAction::Add : PatchAction::Delete)) {
            if (!absent(o))
                return false;
            continue;
        }
        const qsizetype index = before ? officer.oldIndex : places.at(o);
        if (index < 0 || index >= roster.NameData.size())
            return false;
        const PatchName name = before ? officer.oldName : officer.newName();
        if (!bearsName(roster, index, name))
            return false;
        if (officer.action == PatchAction::Move) {
            if (!standsAfter(roster, index, before ? officer.previousOld : officer.previousNew))
                return false;
        } else if (!holds(o, roster.officer(index), side)) {
            return false;
        }
    }
    return any;
}

} // namespace PatchPlaces
