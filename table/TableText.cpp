/*
 * Shared wording and path checks for the table commands; refused() prints the reason and hands
 * back the exit code to return.
 */
#include "TableText.h"

#include <QDir>
#include <QFileInfo>

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath() is empty for a missing file, so comparing it there would make two
    // missing files look the same.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

int refused(TableOutput &output, const QString &reason)
{
    output.printMessage(QStringLiteral("%1: %2\n").arg(tableProgramName, reason));
    return ExitRefused;
}
