#include "platform/ConsoleText.h"
#include "table/TableCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

class ConsoleOutput : public TableOutput
{
public:
    void printText(const QString &text) override { writeConsoleText(ConsoleStream::Output, text); }
    void printData(const QByteArray &bytes) override { writeConsoleBytes(bytes); }
    void printMessage(const QString &text) override
    {
        writeConsoleText(ConsoleStream::Error, text);
    }
};

// The command line parser's own words (usage, unknown options) in Japanese like everything else,
// from Qt's translations where the system's Qt keeps them or beside the program.
void installQtTranslation(QTranslator &translator)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QStringList folders {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString &folder : folders) {
        if (translator.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTranslator translator;
    installQtTranslation(translator);
    ConsoleOutput output;
    return runTableCommand(QCoreApplication::arguments(), output);
}
