#pragma once

#include "table/TableCommand.h"

#include <QString>
#include <QStringList>

// korivan-table's apply and revert: patch files read, run against the archive by the patch
// library's rules, reported, and carried out through the archive's save (with its backup), the
// officers the rules refuse left whole to a rejects file when one is asked for.
struct PatchCommand
{
    bool revert = false;
    QString archivePath;
    QStringList patchPaths; // in the order given
    QStringList keepPaths; // revert only
    bool force = false;
    QString rejectsPath; // empty: no rejects file
    bool dryRun = false;
};

// The exit code: ExitSuccess, ExitRefused (nothing written) or ExitRejects (the rejects file was
// written, or would be by the same run without --dry-run).
int runPatchCommand(const PatchCommand &command, TableOutput &output);
