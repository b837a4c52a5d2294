/*
 * Reads only file metadata; a missing file keeps the default size and time, so two missing files
 * compare equal.
 */
#include "ArchiveStamp.h"

#include <QDateTime>
#include <QFileInfo>

ArchiveStamp ArchiveStamp::of(const QString &path)
{
    const QFileInfo info(path);
    ArchiveStamp stamp;
    stamp.m_exists = info.exists();
    if (stamp.m_exists) {
        stamp.m_size = info.size();
        stamp.m_modifiedMs = info.lastModified().toMSecsSinceEpoch();
    }
    return stamp;
}
