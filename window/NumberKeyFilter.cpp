#include "NumberKeyFilter.h"

#include <QKeyEvent>
#include <QKeySequence>

NumberKeyFilter::NumberKeyFilter(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

bool NumberKeyFilter::isHistoryKey(const QKeyEvent &key)
{
    const QKeyCombination pressed = key.keyCombination();
    return pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
        || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool NumberKeyFilter::passes(const QKeyEvent &key)
{
    // Shortcuts, not characters: the whole text selected, or copied.
    if (key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy))
        return true;
    // The box's own text undo would write a new change instead of taking one back.
    if (isHistoryKey(key) || key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
        return false;
    if (key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste))
        return false;
    const int code = key.key();
    const bool commandModifier
        = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (code >= Qt::Key_0 && code <= Qt::Key_9)
        return !commandModifier;
    if (code == Qt::Key_Backspace || code == Qt::Key_Tab || code == Qt::Key_Backtab)
        return true;
    // Arrows, Home, End and the like type nothing; Delete types U+007F on X11.
    const QString text = key.text();
    return text.isEmpty() || text == QChar(0x7f);
}

bool NumberKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Left unaccepted, the window's undo and redo shortcuts take these keys; the box would
    // otherwise claim them for its own text undo.
    if (event->type() == QEvent::ShortcutOverride
        && isHistoryKey(*static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        return !m_handler(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
