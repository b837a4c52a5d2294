#pragma once

#include <QKeyCombination>

#include <functional>

class QLineEdit;
class QPoint;

// How the player reaches the roster's history: 編集's 元に戻す and やり直し (MenuBar.h), whose
// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z work on every platform and wherever the focus is in the window
// (a number box leaves these keys to the window, NumberKeyFilter.h; the search box keeps them for
// its own text while it has something to undo or redo), and a number box's own menu, which offers
// the same two.

// The keys of the history, bound as they are: the platform's standard redo has no Ctrl+Y on X11.
// A number box's menu names the first two beside its undo and redo.
inline constexpr QKeyCombination undoKeys(Qt::ControlModifier, Qt::Key_Z);
inline constexpr QKeyCombination redoKeys(Qt::ControlModifier, Qt::Key_Y);
inline constexpr QKeyCombination otherRedoKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);

// Leaves the history's keys to the window while the text box has no text of its own to undo
// (or redo): the search box has the focus at start-up and again after a dialog, where Ctrl+Z
// right after applying a patch must take the patch back.
void leaveHistoryKeysUnlessTextUndo(QLineEdit &box);

// A number box's menu as the box makes it, its undo and redo the window's.
void execNumberBoxMenu(QLineEdit &box, const QPoint &at, const std::function<void()> &undo,
    const std::function<void()> &redo);
