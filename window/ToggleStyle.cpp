#include "ToggleStyle.h"

#include "CompactButtonStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

// A toggle is a compact button too: its caption keeps the whole inside of its frame.
class CheckedFaceStyle : public CompactButtonStyle
{
public:
    explicit CheckedFaceStyle(QStyle *base)
        : CompactButtonStyle(base)
    {
    }

    // The base style would lighten and wash out any colour it is given for a button face; the
    // pressed face is the highlight colour itself.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element != PE_PanelButtonCommand || !(option->state & State_On)) {
            CompactButtonStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor face = option->palette.color(QPalette::Highlight);
        const QRectF outline = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(face.darker(140));
        painter->setBrush(face);
        painter->drawRoundedRect(outline, 2, 2);
        // Reached by Tab, the button shows it as the released ones do, by a line of its own.
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
            painter->setPen(option->palette.color(QPalette::HighlightedText));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(outline.adjusted(1.5, 1.5, -1.5, -1.5), 1, 1);
        }
        painter->restore();
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element != CE_PushButtonLabel || !button || !(option->state & State_On)) {
            CompactButtonStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton label(*button);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            label.palette.setColor(group, QPalette::ButtonText,
                button->palette.color(group, QPalette::HighlightedText));
        }
        CompactButtonStyle::drawControl(element, &label, painter, widget);
    }
};

bool drawsCheckedButtonsItself(const QStyle *style)
{
    const QString name = style->name().toLower();
    return name == QLatin1String("windowsvista") || name == QLatin1String("windows11");
}

// One style for every toggle: it lives as long as the application, which outlives every window.
QStyle *checkedFaceStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new CheckedFaceStyle(base);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void ToggleStyle::apply(QAbstractButton *toggle)
{
    toggle->setStyle(drawsCheckedButtonsItself(QApplication::style())
            ? CompactButtonStyle::instance()
            : checkedFaceStyle());
}
