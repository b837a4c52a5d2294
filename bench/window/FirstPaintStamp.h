#pragma once

#include <QObject>

// Watches the whole application for the first paint of a window and, once that frame is done
// (the event loop is back), prints the moment on the steady clock and quits.
class FirstPaintStamp : public QObject
{
    Q_OBJECT

public:
    FirstPaintStamp();

    // Nanoseconds on the steady clock, which every process of the machine shares.
    static qint64 now();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stamp();

    bool m_painted = false;
};
