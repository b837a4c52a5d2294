#pragma once

#include "scenario/Records.h"

#include <QList>
#include <QString>

// 変更をパッチに書き出す: the patch that turns a base into the roster as it stands, unsaved edits
// included, written exactly as korivan-table diff writes the patch between the same two rosters.
// A save dialog proposes the file; one question right after it chooses the base: the archive's
// backup (the default, when there is one), the archive as the window loaded it, or another
// archive file. The closing message names the base and how many officers and cells the patch
// holds. The archive, its backup and the base itself are never written over; a roster that does
// not differ from the base writes no file and says so.
//
// loaded is the window's copy of the scenarios as loaded; current the roster as it stands.
void exportPlayerPatch(const QString &archivePath, const QList<ScenarioData> &loaded,
    const QList<ScenarioData> &current);
