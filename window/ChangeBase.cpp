/*
 * Makes the bases that changes are compared with and words each for a message. loadedBase wraps a
 * list already in memory; backupBase and otherArchiveBase read their file through readOtherArchive
 * during the call and return its error text instead of a base when that fails.
 */
#include "ChangeBase.h"

#include "scenario/ArchiveBackup.h"
#include "scenario/OtherArchive.h"

#include <QDir>
#include <QFileInfo>

QString ChangeBase::description() const
{
    const QString name = QFileInfo(path).fileName();
    switch (kind) {
    case Backup:
        return QStringLiteral("バックアップ %1（%2）")
            .arg(name, made.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    case Loaded:
        return QStringLiteral("読み込んだときの %1").arg(name);
    case OtherArchive:
        // Goes on to the full path below, since another archive may well have the same file name
        // as the open one.
        break;
    }
    return QDir::toNativeSeparators(path);
}

ChangeBase loadedBase(const QString &archivePath, const QList<ScenarioData> &loaded)
{
    return {ChangeBase::Loaded, archivePath, {}, loaded};
}

bool hasBackup(const QString &archivePath)
{
    return QFileInfo(ArchiveBackup::pathFor(archivePath)).isFile();
}

std::variant<ChangeBase, QString> backupBase(const QString &archivePath)
{
    const QString path = ArchiveBackup::pathFor(archivePath);
    std::variant<QList<ScenarioData>, QString> read = readOtherArchive(path);
    if (auto *failure = std::get_if<QString>(&read))
        return *failure;
    // The time given for a backup is its file's modification time.
    return ChangeBase {ChangeBase::Backup, path, QFileInfo(path).lastModified(),
        std::move(std::get<QList<ScenarioData>>(read))};
}

std::variant<ChangeBase, QString> otherArchiveBase(const QString &path)
{
    std::variant<QList<ScenarioData>, QString> read = readOtherArchive(path);
    if (auto *failure = std::get_if<QString>(&read))
        return *failure;
    return ChangeBase {
        ChangeBase::OtherArchive, path, {}, std::move(std::get<QList<ScenarioData>>(read))};
}
