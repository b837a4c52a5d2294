#include "HistoryKeys.h"

#include "SlotGuard.h"

#include "roster/RosterHistory.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

#include <memory>

void execNumberBoxMenu(QLineEdit &box, const QPoint &at, const std::function<void()> &undo,
    const std::function<void()> &redo)
{
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    // The box's own text undo would write a new change instead of taking one back. Its menu's
    // undo and redo are known by their texts, as the box names them.
    const QString undoText = QCoreApplication::translate("QLineEdit", "&Undo");
    const QString redoText = QCoreApplication::translate("QLineEdit", "&Redo");
    for (QAction *action : menu->actions()) {
        const bool undoes = action->text().startsWith(undoText);
        if (!undoes && !action->text().startsWith(redoText))
            continue;
        action->disconnect();
        action->setObjectName(undoes ? u"edit-undo"_qs : u"edit-redo"_qs);
        action->setEnabled(undoes ? rosterHistory().canUndo() : rosterHistory().canRedo());
        SlotGuard::connect(action, &QAction::triggered, &box, undoes ? undo : redo);
    }
    menu->exec(box.mapToGlobal(at));
}
