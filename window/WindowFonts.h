#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The fonts the window is drawn in. Its boxes were drawn for "MS UI Gothic" at 9 points, which a
// Japanese Windows has; elsewhere the first installed of a list of Japanese UI fonts of nearly the
// same metrics stands in, so that every caption still fits its box. The choice is made once, on
// first use, from one listing of the installed families.
class WindowFonts
{
public:
    // The families the captions may be drawn in, the most fitting first.
    static const QStringList &windowFamilies();

    // The captions' font: 9 points of the first installed family of windowFamilies().
    static QFont windowFont();

    // The number boxes' font. Proportional stand-ins have digits wider than half an em, and five
    // of those overflow a box; a fixed-pitch gothic has the half-em digits the boxes were drawn
    // for.
    static QFont numberFont();
};
