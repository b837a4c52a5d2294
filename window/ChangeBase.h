#pragma once

#include "scenario/Records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

// What the player's changes are measured against: the archive as it was before this program first
// saved over it (its backup taiki.kvx.bak), the archive as the window loaded it, or another
// archive the player names. The window's marks and the patch of the player's changes both compare
// the roster as it stands with one of these.
struct ChangeBase
{
    enum Kind { Backup, Loaded, OtherArchive };

    Kind kind = Loaded;
    // The file its scenarios were read from: the backup, the other archive, or (Loaded) the
    // archive as it then was.
    QString path;
    // When the backup was made.
    QDateTime made;
    QList<ScenarioData> scenarios;

    // How a message names it: 「バックアップ taiki.kvx.bak（2027/01/04 22:12）」,
    // 「読み込んだときの taiki.kvx」, or the other archive's path.
    QString description() const;
};

// The archive at archivePath as the window loaded it: loaded is the window's copy, which shares
// its records with the roster until an officer is changed.
ChangeBase loadedBase(const QString &archivePath, const QList<ScenarioData> &loaded);

// Whether the archive at archivePath has a backup.
bool hasBackup(const QString &archivePath);
// The backup of the archive at archivePath, read now; a backup that cannot be read is the
// sentence that says why.
std::variant<ChangeBase, QString> backupBase(const QString &archivePath);

// Another archive, read now.
std::variant<ChangeBase, QString> otherArchiveBase(const QString &path);
