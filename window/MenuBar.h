#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

// What the menu's items do; each is the window's own handler, so that an item does exactly what
// its button or key does.
struct MenuCommands
{
    std::function<void()> save;
    std::function<void()> applyPatches;
    std::function<void()> revertPatches;
    std::function<void()> exportPatch;
    std::function<void()> exit;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> about;
};

// The window's menu bar: ファイル(F), 編集(E) and ヘルプ(H), every item with its letter. Its undo
// and redo carry the window's only binding of Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (HistoryKeys.h says
// where those keys reach them) and name the step they would take back or do again.
class MenuBar : public QObject
{
    Q_OBJECT

public:
    MenuBar(QWidget &window, const MenuCommands &commands);

    QMenuBar *bar() const { return m_bar; }

    // Names the steps of the roster's history that undo and redo would take, and enables them
    // only when there is one; the history calls it after each of its changes.
    void updateHistoryItems();

    // The texts of undo and redo for a step's name, its "&" shown as itself; an empty name is no
    // step.
    static QString undoText(const QString &stepName);
    static QString redoText(const QString &stepName);

private:
    QMenuBar *m_bar = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
};
