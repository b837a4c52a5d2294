#include "window/Main.h"
#include "window/QtPlatform.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QApplication>

int main(int, char **argv)
{
    // The editor takes no command line: Qt sees the program's name only.
    int argc = 1;
    QApplication app(argc, argv);
    loadTranslations();
    // Before anything can show a message: without it, messages would go to a console that a
    // Windows program does not have.
    QtPlatform platform;
    Platform::install(&platform);
    int exitCode = 0;
    {
        const std::unique_ptr<frmVELMO> window = Main();
        exitCode = QApplication::exec();
    }
    Platform::install(nullptr);
    return exitCode;
}
