#pragma once

#include <QString>

#include <optional>

// taiki.kvx for the table program, read into and written from GVar_Scenario by the editor's own
// loading and saving procedures. Every failure comes back as the message for the player; the
// process goes on, and memory (when loading) or the file (when saving) stays as it was.

// The archive a command works on when none is named: taiki.kvx beside the program, as the
// editor's.
QString besideProgram();

// The archive at path into GVar_Scenario. A failure says what to do about it.
std::optional<QString> loadArchive(const QString &path);

// GVar_Scenario into the archive at path, replacing the old file only once the new one is
// complete. A failure says that the archive is unchanged, and what to do where that is known.
std::optional<QString> saveArchive(const QString &path);
