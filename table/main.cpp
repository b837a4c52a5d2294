/*
 * Connects runTableCommand to the console: help text and CSV bytes go out as output, messages as
 * errors, and its result becomes the process's exit code.
 */
#include "platform/ConsoleText.h"
#include "table/TableCommand.h"

#include <QCoreApplication>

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

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before QCoreApplication::arguments() is called below.
    QCoreApplication app(argc, argv);
    ConsoleOutput output;
    const int exitCode = runTableCommand(QCoreApplication::arguments(), output);
    waitForKeyInOwnConsole(QStringLiteral("\n何かキーを押すと、このウィンドウを閉じます。\n"));
    return exitCode;
}
