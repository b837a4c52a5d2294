#pragma once

#include <QString>

// What tells one state of a file on disk from another without reading it: whether it is there,
// its size and the time it was last written. Another program that writes the archive (the table
// program's import or patch, the game itself) changes at least one of them.
class ArchiveStamp
{
public:
    // The file at path as it stands now.
    static ArchiveStamp of(const QString &path);

    bool operator==(const ArchiveStamp &other) const = default;

private:
    bool m_exists = false;
    qint64 m_size = -1;
    qint64 m_modifiedMs = 0;
};
