#pragma once

#include <QString>

#include <exception>

// What the player can do when taiki.kvx cannot be used, said apart from the program's own
// message, which stays as it is. The editor and the table program give the same advice after the
// same faults.

// The archive was not found: the path looked for, and where the program must lie.
QString missingArchiveAdvice(const QString &archivePath);

// The archive could not be read at start-up; when a backup lies beside it, how it restores the
// archive as it was.
QString damagedArchiveAdvice(const QString &archivePath);

// Why the archive could not be written, when the error tells: a read-only file, a full disk, a
// file another program holds open, or a folder that takes no new file. Empty otherwise.
QString unwritableArchiveAdvice(const std::exception &error);
