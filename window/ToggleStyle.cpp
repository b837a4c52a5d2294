#include "ToggleStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <optional>

namespace {

class CheckedFaceStyle : public QProxyStyle
{
public:
    explicit CheckedFaceStyle(QStyle *base)
        : QProxyStyle(base)
    {
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        const bool face = element == CE_PushButtonBevel || element == CE_PushButtonLabel;
        if (face && (option->state & State_On)) {
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                QStyleOptionButton checked(*button);
                checked.palette = checkedPalette(button->palette);
                QProxyStyle::drawControl(element, &checked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // The base style would lighten and wash out the colour it is given for a button face; the
    // pressed face is the highlight colour itself.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == PE_PanelButtonCommand && (option->state & State_On)) {
            const QColor face = option->palette.color(QPalette::Highlight);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(face.darker(140));
            painter->setBrush(face);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The style caches drawn faces by palette; a palette made anew for every paint would fill
    // that cache with copies of the same face.
    const QPalette &checkedPalette(const QPalette &released) const
    {
        if (released.cacheKey() != m_releasedKey) {
            m_releasedKey = released.cacheKey();
            m_checked = released;
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                m_checked.setColor(
                    group, QPalette::Button, released.color(group, QPalette::Highlight));
                m_checked.setColor(
                    group, QPalette::ButtonText, released.color(group, QPalette::HighlightedText));
            }
        }
        return m_checked;
    }

    mutable std::optional<qint64> m_releasedKey;
    mutable QPalette m_checked;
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
    if (drawsCheckedButtonsItself(QApplication::style()))
        return;
    toggle->setStyle(checkedFaceStyle());
}
