/*
 * Swallows arrow key presses through one event filter shared by a window's push buttons.
 */
#include "ButtonArrowKeys.h"

#include <QKeyEvent>
#include <QPushButton>

void ButtonArrowKeys::install(QWidget &window)
{
    // The window owns the filter; buttons added after this call are not covered.
    auto *filter = new ButtonArrowKeys(&window);
    for (QPushButton *button : window.findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

bool ButtonArrowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // True ends delivery before the button sees the key.
        return true;
    default:
        return false;
    }
}
