#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up and down arrows beside a number box. It holds the box's lower and upper limit and steps the
// number in the box by 1 within them; the new number is put into the box as text, so it goes
// through the box's own change handling like a typed one. A stored number outside the limits is
// left alone until an arrow is pressed.
class SpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

    void setBuddy(QLineEdit *box) { m_box = box; }
    void setRange(qint32 lower, qint32 upper);
    qint32 lower() const { return m_lower; }
    qint32 upper() const { return m_upper; }

    // Steps the box's number by direction (+1 or -1).
    void stepBy(int direction);

    // The number one step from text: never past a limit; from above the upper limit the upper
    // one, from below the lower limit, empty or non-numeric text the lower one.
    qint32 steppedValue(const QString &text, int direction) const;

    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeArrow(Qt::ArrowType type, const QString &accessibleName, int direction);

    QLineEdit *m_box = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    qint32 m_lower = 0;
    qint32 m_upper = 0;
};
