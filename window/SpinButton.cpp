/*
 * Turns arrow clicks into new text for a number box: a click reaches stepBy, which reads the box,
 * asks steppedValue for the result and writes it back. No number is kept here, so typed text
 * counts at the next click.
 */
#include "SpinButton.h"

#include "NumberFields.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent)
{
    m_up = makeArrow(Qt::UpArrow, QStringLiteral("増やす"), +1);
    m_down = makeArrow(Qt::DownArrow, QStringLiteral("減らす"), -1);
}

QToolButton *SpinButton::makeArrow(Qt::ArrowType type, const QString &accessibleName, int direction)
{
    auto *arrow = new QToolButton(this);
    arrow->setArrowType(type);
    // A held arrow repeats clicked, and with it the step.
    arrow->setAutoRepeat(true);
    // The box keeps the focus: typing and stepping go on in the same box.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAccessibleName(accessibleName);
    connect(arrow, &QToolButton::clicked, this, [this, direction] { stepBy(direction); });
    return arrow;
}

void SpinButton::setRange(qint32 lower, qint32 upper)
{
    m_lower = lower;
    m_upper = upper;
}

void SpinButton::stepBy(int direction)
{
    if (!m_box)
        return;
    m_box->setText(QString::number(steppedValue(m_box->text(), direction)));
}

qint32 SpinButton::steppedValue(const QString &text, int direction) const
{
    const std::optional<qint32> n = parseNumberText(text);
    if (!n || *n < m_lower)
        return m_lower;
    // With limits 0 to 100, 250 becomes 100 for either arrow, not 249 or 251.
    if (*n > m_upper)
        return m_upper;
    return std::clamp(*n + direction, m_lower, m_upper);
}

void SpinButton::resizeEvent(QResizeEvent *)
{
    const int upperHalf = height() / 2;
    m_up->setGeometry(0, 0, width(), upperHalf);
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    m_down->setGeometry(0, upperHalf, width(), height() - upperHalf);
}
