#pragma once

#include <functional>

class QLineEdit;
class QPoint;
class QWidget;

// How the player reaches the roster's history: Ctrl+Z undoes the last step, Ctrl+Y and
// Ctrl+Shift+Z redo it, on every platform and wherever the focus is in the window (a number box
// leaves these keys to the window; only the search box keeps its own text undo). There is no menu
// and no button for them; a number box's own menu offers the same two.

void bindHistoryKeys(
    QWidget &window, const std::function<void()> &undo, const std::function<void()> &redo);

// A number box's menu as the box makes it, its undo and redo the window's.
void execNumberBoxMenu(QLineEdit &box, const QPoint &at, const std::function<void()> &undo,
    const std::function<void()> &redo);
