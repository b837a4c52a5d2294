#pragma once

#include "ListUpdate.h"

#include <QtGlobal>

enum MoveDirection : qint32 {
    moveUp = 1,
    moveDown = 2,
};

// Moves officer GVar_OfficerNo by up to count places towards the top (moveUp) or the bottom
// (moveDown), one exchange with a neighbour per place; each exchange rebuilds the two lines it
// touched, and the officer is selected at its new place. Any other direction, or no officer
// shown, changes nothing.
ListUpdate GSub_MoveLstName(qint32 count, qint32 direction);
