/*
 * Copies the archive to its backup on construction and, unless keep is called, removes that copy
 * on destruction. The object must therefore live across the write of the archive.
 */
#include "ArchiveBackup.h"

#include "platform/FileErrorText.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"

#include <QFile>
#include <QFileInfo>

ArchiveBackup::ArchiveBackup(const QString &archivePath)
    : m_path(pathFor(archivePath))
{
    GVar_ProcName = "GSub_SaveFile";
    refuseReadOnly(archivePath);
    // Leaves m_made false, so the destructor never removes a backup from an earlier save.
    if (QFileInfo::exists(m_path) || !QFileInfo(archivePath).isFile())
        return;
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        throw RuntimeError(QStringLiteral("バックアップのために %1 を開けません。(%2)")
                               .arg(QFileInfo(archivePath).fileName(), fileErrorText(archive)));
    const QByteArray bytes = archive.readAll();
    // readAll returns what it got even after a failure, so without this test a partial copy could
    // become the lasting backup.
    if (archive.error() != QFileDevice::NoError)
        throw RuntimeError(QStringLiteral("バックアップのために %1 を読み込めません。(%2)")
                               .arg(QFileInfo(archivePath).fileName(), fileErrorText(archive)));
    QString errorDescription;
    if (!Platform::instance().replaceFile(m_path, bytes, errorDescription))
        throw RuntimeError(QStringLiteral("バックアップ %1 を作れません。%2")
                               .arg(QFileInfo(m_path).fileName(), errorDescription));
    m_made = true;
}

ArchiveBackup::~ArchiveBackup()
{
    if (m_made)
        QFile::remove(m_path);
}

QString ArchiveBackup::pathFor(const QString &archivePath)
{
    return archivePath + QStringLiteral(".bak");
}
