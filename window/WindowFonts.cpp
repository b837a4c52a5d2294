#include "WindowFonts.h"

#include <QFontDatabase>

namespace {

constexpr int pointSize = 9;

const QString designFamily = QStringLiteral("MS UI Gothic");

// A Japanese system may list a family under its Japanese name only.
const QStringList fixedPitchFamilies = {
    QStringLiteral("MS Gothic"),
    QStringLiteral("ＭＳ ゴシック"),
    QStringLiteral("IPAGothic"),
    QStringLiteral("IPAゴシック"),
};

struct Choice
{
    QString window;
    QString numbers;
};

QString firstInstalled(const QStringList &wanted, const QStringList &installed)
{
    for (const QString &family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QString();
}

Choice choose()
{
    const QStringList installed = QFontDatabase::families();
    Choice choice;
    choice.window = firstInstalled(WindowFonts::windowFamilies(), installed);
    if (choice.window.isEmpty()) {
        // Nothing Japanese is installed: the system's font matching is the best left.
        choice.window = QStringLiteral("IPAPGothic");
    }
    if (choice.window != designFamily)
        choice.numbers = firstInstalled(fixedPitchFamilies, installed);
    if (choice.numbers.isEmpty())
        choice.numbers = choice.window;
    return choice;
}

// The installed families cannot change in a way the fixed layout could follow while the program
// runs, and every number box asks.
const Choice &chosen()
{
    static const Choice choice = choose();
    return choice;
}

} // namespace

const QStringList &WindowFonts::windowFamilies()
{
    static const QStringList families = {
        designFamily,
        QStringLiteral("Yu Gothic UI"),
        QStringLiteral("Meiryo UI"),
        fixedPitchFamilies.at(0),
        fixedPitchFamilies.at(1),
        QStringLiteral("IPAPGothic"),
        QStringLiteral("IPA Pゴシック"),
    };
    return families;
}

namespace {

QFont fontOf(const QString &family)
{
    QFont font(family, pointSize);
    // Hinting widens each glyph to whole pixels, and a caption of a stand-in font already close
    // to the width of its box then no longer fits; without it the stand-in keeps its design
    // widths. The design font keeps the look it was chosen for.
    if (family != designFamily)
        font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace

QFont WindowFonts::windowFont()
{
    return fontOf(chosen().window);
}

QFont WindowFonts::numberFont()
{
    return fontOf(chosen().numbers);
}
