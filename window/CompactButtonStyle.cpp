/*
 * Paints a push button as bevel, label and focus frame in turn, so that the label's rectangle
 * comes from the subElementRect of this class; other elements go straight to the base style. One
 * shared instance carries this for the whole application.
 */
#include "CompactButtonStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionButton>

QStyle *CompactButtonStyle::instance()
{
    // Owned by the application, so that a test program's next application makes its own.
    static QPointer<QStyle> style;
    if (!style) {
        // QProxyStyle takes ownership of its base, so it gets a new style of the same name, not
        // the application's own object.
        style = new CompactButtonStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

QRect CompactButtonStyle::subElementRect(
    SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element != SE_PushButtonContents || rect.height() >= option->fontMetrics.height())
        return rect;
    // Only top and bottom move: with a frame of 2, a button 14 high gives its caption 10 pixels,
    // while the left and right edges stay the base style's.
    const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
    const QRect inside = option->rect.adjusted(frame, frame, -frame, -frame);
    rect.setTop(inside.top());
    rect.setBottom(inside.bottom());
    return rect;
}

void CompactButtonStyle::drawControl(ControlElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base styles ask themselves for the caption's part of the button, not this style.
    drawControl(CE_PushButtonBevel, button, painter, widget);
    QStyleOptionButton caption = *button;
    caption.rect = subElementRect(SE_PushButtonContents, button, widget);
    drawControl(CE_PushButtonLabel, &caption, painter, widget);
    if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}
