#pragma once

#include <QObject>

class QWidget;

// A control that changes a value when the wheel turns over it takes the focus only by a click or
// Tab, and turns the wheel into a change only while it has the focus: scrolling across the window
// must not rewrite what the pointer happens to pass.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QObject *parent);
};
