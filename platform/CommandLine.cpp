/*
 * Gathers the arguments as QStrings from index 1 on, from Windows' own command line or argv.
 */
#include "CommandLine.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

QStringList commandLineArguments([[maybe_unused]] int argc, [[maybe_unused]] char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.append(QString::fromWCharArray(wide[i]));
    // The array and its strings are one block, so this frees both, after the copying.
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
#endif
    return arguments;
}
