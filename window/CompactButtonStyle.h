#pragma once

#include <QProxyStyle>

// The application's style for buttons drawn lower than a line of text. Native Windows styles keep
// a margin of several pixels inside a button's frame and cut its caption off there, which leaves
// a 14-pixel rank button a strip of 6 pixels; here such a caption gets the whole inside of the
// frame. Buttons high enough are drawn exactly as by the application's style.
class CompactButtonStyle : public QProxyStyle
{
public:
    // The one instance, made on first use and deleted with the application.
    static QStyle *instance();

    QRect subElementRect(
        SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;

protected:
    using QProxyStyle::QProxyStyle;
};
