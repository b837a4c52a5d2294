#include "NumberKeyFilter.h"

#include <QKeyEvent>
#include <QKeySequence>

NumberKeyFilter::NumberKeyFilter(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

bool NumberKeyFilter::passes(const QKeyEvent &key)
{
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut)
        || key.matches(QKeySequence::Paste))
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
    if (event->type() == QEvent::KeyPress)
        return !m_handler(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
