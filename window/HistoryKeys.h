#pragma once

#include <functional>

class QLineEdit;
class QPoint;

// How the player reaches the roster's history: 編集's 元に戻す and やり直し (MenuBar.h), whose
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z work on every platform and wherever the focus is in the window
// (a number box leaves these keys to the window, NumberKeyFilter.h; only the search box keeps its
// own text undo), and a number box's own menu, which offers the same two.

// A number box's menu as the box makes it, its undo and redo the window's.
void execNumberBoxMenu(QLineEdit &box, const QPoint &at, const std::function<void()> &undo,
    const std::function<void()> &redo);
