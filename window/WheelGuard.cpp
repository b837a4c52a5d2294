/*
 * Filters wheel events of a control without focus; the filter is the control's child and dies with
 * it.
 */
#include "WheelGuard.h"

#include <QEvent>
#include <QWidget>

WheelGuard::WheelGuard(QObject *parent)
    : QObject(parent)
{
}

void WheelGuard::install(QWidget *control)
{
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *control = static_cast<QWidget *>(watched);
        if (!control->hasFocus()) {
            // Ignored as well as filtered, the event passes on to the parent widget.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
