#pragma once

#include "scenario/Records.h"

#include <QString>

#include <array>
#include <optional>

class SpinButton;

// What the number boxes of the two frames edit: for each box its limits and the number it shows
// for a stored officer (a year as stored value + 1454, a bit field as its number).

struct NumberLimits
{
    qint32 lower;
    qint32 upper;
};

inline constexpr int appFieldCount = 3;
inline constexpr int prsFieldCount = 29;

extern const std::array<NumberLimits, appFieldCount> appLimits;
extern const std::array<NumberLimits, prsFieldCount> prsLimits;

// The number that box txtAppData(index) / txtPrsData(index) shows for the records.
qint32 appFieldValue(const AppData &app, int index);
qint32 prsFieldValue(const PrsData &prs, const NameData &name, int index);

// Stores an accepted number n (within the box's limits) as the box's field.
void setAppFieldValue(AppData &app, int index, qint32 n);
void setPrsFieldValue(PrsData &prs, NameData &name, int index, qint32 n);

// A box's text as a signed 32-bit number. Surrounding spaces and a sign are accepted (only a
// paste can bring them); anything else is not a number.
std::optional<qint32> parseNumberText(const QString &text);

// As parseNumberText, but text that is no 32-bit integer throws RuntimeError.
qint32 numberOfText(const QString &text);

// Whether a box's text is a number within the limits of its spin button. Empty text is not;
// text that is no 32-bit integer throws RuntimeError.
bool GFnc_CheckNumTextBox(const QString &value, const SpinButton &spin);
