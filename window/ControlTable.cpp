/*
 * Rounds each twip measure to pixels on its own: 345 gives 23, 1201 gives 80.
 */
#include "ControlTable.h"

QRect twips(int left, int top, int width, int height)
{
    const auto px = [](int t) { return qRound(t / 15.0); };
    return QRect(px(left), px(top), px(width), px(height));
}
