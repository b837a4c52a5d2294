#pragma once

#include <QString>

// The archive as it was before this program first saved over it: "<archive>.bak" beside it,
// written once and never replaced, so that the player's only copy of the game's file can always
// be had back. Both the editor's save and the table program's import make it; nothing else
// (exchange files have none).
//
// Made right before the archive is written, once the new archive is complete: a save that fails
// before writing makes no backup. A backup this save made is removed again when the archive
// then cannot be written, so that a refused save leaves the folder as it was.
class ArchiveBackup
{
public:
    // Refuses a read-only archive before anything is written, then copies the archive on disk,
    // byte for byte, to its backup unless one exists (or there is no archive yet). Throws
    // RuntimeError, naming GSub_SaveFile, when the backup cannot be written.
    explicit ArchiveBackup(const QString &archivePath);
    // Removes the backup it made unless the archive was written.
    ~ArchiveBackup();

    ArchiveBackup(const ArchiveBackup &) = delete;
    ArchiveBackup &operator=(const ArchiveBackup &) = delete;

    // The archive is written: the backup stays.
    void keep() { m_made = false; }

    static QString pathFor(const QString &archivePath);

private:
    QString m_path;
    bool m_made = false;
};
