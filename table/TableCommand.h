#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where the command's words go: help and the CSV of an export without -o to standard output,
// messages for the player to standard error. Tests record them instead.
class TableOutput
{
public:
    virtual ~TableOutput() = default;
    virtual void printText(const QString &text) = 0;
    virtual void printData(const QByteArray &bytes) = 0;
    virtual void printMessage(const QString &text) = 0;
};

// Exit codes: the work is done; the input was refused and nothing was changed; the command line
// itself is wrong; a patch was applied or taken back in part, the officers it refused written to
// the rejects file.
enum TableExit : int { ExitSuccess = 0, ExitRefused = 1, ExitUsage = 2, ExitRejects = 3 };

// Runs "export [--scenario N] [-o FILE] [ARCHIVE]", "import [--dry-run] [--delete-missing]
// [--force] FILE [ARCHIVE]", "diff OLD NEW [-o FILE]", "apply [--archive FILE] [--force]
// [--rejects FILE] [--dry-run] PATCH..." or "revert [--archive FILE] [--keep PATCH]... [--force]
// [--rejects FILE] [--dry-run] PATCH...". arguments start with the program's name; the archive
// defaults to taiki.kvx in the program's folder.
int runTableCommand(const QStringList &arguments, TableOutput &output);
