#include "window/Main.h"
#include "platform/CommandLine.h"
#include "window/QtPlatform.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Files dropped onto korivan.exe are its only arguments; Qt sees the program's name only and
    // takes none of them for options of its own.
    const QStringList files = commandLineArguments(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    loadTranslations();
    // Before anything can show a message: without it, messages would go to a console that a
    // Windows program does not have.
    QtPlatform platform;
    Platform::install(&platform);
    int exitCode = 0;
    {
        const std::unique_ptr<frmVELMO> window = Main(files);
        exitCode = QApplication::exec();
    }
    Platform::install(nullptr);
    return exitCode;
}
