#include "HistoryKeys.h"

#include "SlotGuard.h"

#include "roster/RosterHistory.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <memory>

namespace {

// The keys a number box's menu names beside its undo and redo (Ctrl+Shift+Z redoes too).
constexpr QKeyCombination undoKeys(Qt::ControlModifier, Qt::Key_Z);
constexpr QKeyCombination redoKeys(Qt::ControlModifier, Qt::Key_Y);

} // namespace

void bindHistoryKeys(
    QWidget &window, const std::function<void()> &undo, const std::function<void()> &redo)
{
    // Bound as they are: QKeySequence::Redo has no Ctrl+Y on X11.
    const auto bind = [&window](QKeyCombination keys, const std::function<void()> &handler) {
        auto *shortcut = new QShortcut(QKeySequence(keys), &window);
        SlotGuard::connect(shortcut, &QShortcut::activated, &window, handler);
    };
    bind(Qt::ControlModifier | Qt::Key_Z, undo);
    bind(Qt::ControlModifier | Qt::Key_Y, redo);
    bind(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, redo);
}

void execNumberBoxMenu(QLineEdit &box, const QPoint &at, const std::function<void()> &undo,
    const std::function<void()> &redo)
{
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    // The box's own text undo would write a new change instead of taking one back. Its menu's
    // undo and redo are known by their texts, as the box names them.
    const QString undoText = QCoreApplication::translate("QLineEdit", "&Undo");
    const QString redoText = QCoreApplication::translate("QLineEdit", "&Redo");
    // The box leaves out the keys of these two, as the window holds them; they are named as the
    // menu names the others' (Ctrl+C beside copy), where it names any.
    bool namesKeys = false;
    for (const QAction *action : menu->actions())
        namesKeys = namesKeys || action->text().contains(u'\t');
    for (QAction *action : menu->actions()) {
        const bool undoes = action->text().startsWith(undoText);
        if (!undoes && !action->text().startsWith(redoText))
            continue;
        action->disconnect();
        action->setObjectName(undoes ? u"edit-undo"_qs : u"edit-redo"_qs);
        if (namesKeys) {
            const QKeySequence keys(undoes ? undoKeys : redoKeys);
            action->setText(action->text().section(u'\t', 0, 0) + u'\t'
                + keys.toString(QKeySequence::NativeText));
        }
        action->setEnabled(undoes ? rosterHistory().canUndo() : rosterHistory().canRedo());
        SlotGuard::connect(action, &QAction::triggered, &box, undoes ? undo : redo);
    }
    menu->exec(box.mapToGlobal(at));
}
