#pragma once

#include <QString>

#include <optional>

class SpinButton;

// The text of the number boxes of the two frames. Which field each box edits, and its limits,
// are in scenario/OfficerFields.h.

// A box's text as a signed 32-bit number. Surrounding spaces and a sign are accepted (only a
// paste can bring them); anything else is not a number.
std::optional<qint32> parseNumberText(const QString &text);

// As parseNumberText, but text that is no 32-bit integer throws RuntimeError.
qint32 numberOfText(const QString &text);

// Whether a box's text is a number within the limits of its spin button. Empty text is not;
// text that is no 32-bit integer throws RuntimeError.
bool GFnc_CheckNumTextBox(const QString &value, const SpinButton &spin);
