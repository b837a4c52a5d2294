#pragma once

// The value a patch's cell holds, read once from its text, and how an officer is checked against
// it and given it: compared as numbers and codes, not as text. Internal to the patch library.

#include "patch/Patch.h"
#include "patch/RosterColumns.h"
#include "scenario/NameCodes.h"
#include "scenario/Records.h"

#include <QString>

#include <optional>

namespace PatchValue {

using Value = PatchCellValue;

// The value of a cell's text (the guard apostrophe already taken away), or why the import would
// refuse it. An empty text is no value.
std::optional<QString> parse(const PatchItem &item, const QString &text, Value &value);

// value when it was read from text, else text read now (a text that does not read is no value).
Value valueOf(const PatchItem &item, const QString &text, const Value &value);

// Whether the officer (and its bytes) holds the value.
bool holds(const PatchItem &item, const Value &value, const OfficerDetail &officer,
    const RosterColumns::RecordBytes &bytes);

// Gives the officer the value, the rest of its bytes kept.
void store(const PatchItem &item, const Value &value, OfficerDetail &officer);

// What the officer holds in the item, as export writes it (without a guard).
QString textOf(const PatchItem &item, const OfficerDetail &officer);

// The items an officer has in a patch that adds or deletes it whole: every column of its own
// and every hidden byte.
const QList<PatchItem> &wholeOfficerItems();

} // namespace PatchValue
