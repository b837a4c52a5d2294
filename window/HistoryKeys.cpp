#include "HistoryKeys.h"

#include "SlotGuard.h"

#include "roster/RosterHistory.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace {

class TextUndoKeys : public QObject
{
public:
    explicit TextUndoKeys(QLineEdit &box)
        : QObject(&box)
        , m_box(box)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeyCombination keys = static_cast<QKeyEvent *>(event)->keyCombination();
            const bool undo = keys == undoKeys && !m_box.isUndoAvailable();
            const bool redo
                = (keys == redoKeys || keys == otherRedoKeys) && !m_box.isRedoAvailable();
            // Left unaccepted, the menu's shortcut takes the key.
            if (undo || redo) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit &m_box;
};

} // namespace

void leaveHistoryKeysUnlessTextUndo(QLineEdit &box)
{
    box.installEventFilter(new TextUndoKeys(box));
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
