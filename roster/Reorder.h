#pragma once

#include <QtGlobal>

class frmVELMO;

enum MoveDirection : qint32 {
    moveUp = 1,
    moveDown = 2,
};

// Moves officer GVar_OfficerNo by up to count places towards the top (moveUp) or the bottom
// (moveDown), one exchange with a neighbour per place, and selects it at its new place. Any other
// direction does nothing.
void GSub_MoveLstName(frmVELMO &form, qint32 count, qint32 direction);
