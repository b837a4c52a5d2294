/*
 * Watches the application's events for the first paint of a window, which queues a single
 * timestamp line and then the end of the event loop.
 */
#include "FirstPaintStamp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

FirstPaintStamp::FirstPaintStamp()
{
    // The application object must exist before this one is constructed.
    QCoreApplication::instance()->installEventFilter(this);
}

qint64 FirstPaintStamp::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool FirstPaintStamp::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_painted && event->type() == QEvent::Paint) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        // Child widgets get paint events too, but only a top-level one may start the stamp.
        if (widget && widget->isWindow()) {
            m_painted = true;
            // The window paints before its children; the frame is whole when the loop is back.
            QTimer::singleShot(0, this, &FirstPaintStamp::stamp);
        }
    }
    // Passing the event on lets the paint itself go ahead.
    return QObject::eventFilter(watched, event);
}

void FirstPaintStamp::stamp()
{
    std::printf("painted %lld\n", static_cast<long long>(now()));
    std::fflush(stdout);
    QCoreApplication::quit();
}
