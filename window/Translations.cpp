#include "Translations.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

void loadTranslations()
{
    // Owned by the application object and gone with it.
    static QPointer<QTranslator> qtbase;
    if (qtbase)
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Built in at compile time, so this fails only in a broken build; the editor still works,
    // with Qt's English texts.
    if (!translator->load(QStringLiteral(":/korivan/translations/qtbase_ja.qm"))) {
        qWarning("the built-in Japanese translation of Qt cannot be loaded");
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    qtbase = translator;
}
