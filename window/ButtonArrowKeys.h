#pragma once

#include <QObject>

class QWidget;

// Arrow keys on a push button do nothing, as on Windows: Qt would move the focus on as Tab does,
// so that after a message the first ↓ left the button for the scenario list and the next one
// switched the scenario.
class ButtonArrowKeys : public QObject
{
    Q_OBJECT

public:
    // Keeps the arrow keys from every push button inside window.
    static void install(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
