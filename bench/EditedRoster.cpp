/*
 * Derives changed rosters from a given one. Each function takes the scenario list by value, edits
 * that copy and returns it, so one base roster can serve several independent edits. Field edits
 * read an officer out as a detail, step its fields within their limits and store the detail back;
 * a move reorders the record lists directly.
 */
#include "EditedRoster.h"

#include "roster/NameText.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"

#include <vector>

namespace {

// The value after the field's current one among those the window takes, the first after the last.
void stepField(const OfficerField &field, OfficerDetail &officer)
{
    const qint32 values = field.upper - field.lower + 1;
    const qint32 current = fieldValue(field, recordsOf(officer));
    // The second modulo keeps the result in range even when the current value lies below lower:
    // with limits 10 to 19 and a current 3, -6 becomes 4 and the next value is 14. At the upper
    // limit, 19 wraps to 10.
    const qint32 next = field.lower + ((current - field.lower + 1) % values + values) % values;
    setFieldValue(field, recordsOf(officer), next);
}

} // namespace

QList<ScenarioData> withChangedCells(
    QList<ScenarioData> scenarios, qsizetype from, qsizetype count, qsizetype stride)
{
    QList<std::pair<qsizetype, qsizetype>> officers; // scenario and index, all scenarios in turn
    for (qsizetype s = 0; s < scenarios.size(); ++s) {
        for (qsizetype k = 0; k < scenarios.at(s).NameData.size(); ++k)
            officers.append({s, k});
    }
    const auto fields = qsizetype(everyOfficerField().size());
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype cell = from + n * stride;
        const auto [s, k] = officers.at(cell % officers.size());
        // Adding the number of finished passes shifts the field, so an officer met again one pass
        // later gets the following field, even where the officer count is a multiple of the field
        // count.
        const OfficerField &field
            = *everyOfficerField().at(std::size_t((cell + cell / officers.size()) % fields));
        OfficerDetail officer = scenarios.at(s).officer(k);
        stepField(field, officer);
        scenarios[s].setOfficer(k, officer);
    }
    return scenarios;
}

QList<ScenarioData> withMovedOfficer(
    QList<ScenarioData> scenarios, qsizetype scenario, qsizetype from, qsizetype to)
{
    ScenarioData &data = scenarios[scenario];
    // The three lists are parallel by officer index, so each needs the same move.
    data.AppData.move(from, to);
    data.PrsData.move(from, to);
    data.NameData.move(from, to);
    return scenarios;
}

QList<ScenarioData> withEveryCellChanged(QList<ScenarioData> scenarios)
{
    for (ScenarioData &scenario : scenarios) {
        for (qsizetype k = 0; k < scenario.NameData.size(); ++k) {
            OfficerRecord bytes = officerRecord(scenario.officer(k));
            // Flips just the bits clear in shownBits: with a mask of 0xF0, 0x3C becomes 0x33.
            for (std::size_t b = 0; b < bytes.size(); ++b)
                bytes[b] ^= quint8(~shownBits[b]);
            OfficerDetail officer = Fnc_ReadDetail(
                QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
                0);
            for (const OfficerField *field : everyOfficerField())
                stepField(*field, officer);
            // Both names are read before either is stored, or the second store would copy the
            // first.
            const QString surname = surnameText(officer.NameData);
            const QString givenName = givenNameText(officer.NameData);
            if (surname != givenName) {
                storeSurname(officer.NameData, givenName);
                storeGivenName(officer.NameData, surname);
            }
            scenario.setOfficer(k, officer);
        }
    }
    return scenarios;
}
