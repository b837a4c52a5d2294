#pragma once

#include "scenario/Records.h"

#include <QString>
#include <QStringList>

struct OfficerField;

// What the 編集 menu calls a step of the roster's history: the officer it changed, by the name
// the list shows, and what it did. Plain text: a menu that shows one escapes its "&" itself.

// An officer's name as the list shows it, or a stand-in for an officer whose name is empty.
QString stepOfficerName(const NameData &name);

// 「湯見新馬の政才」; a caption that both frames have is named with its frame's.
QString fieldStepName(const QString &officer, const OfficerField &field);
QString renameStepName(const QString &before, const QString &after);
// An exchange file read over the officer, named as it was before.
QString exchangeFileStepName(const QString &officer);
QString moveStepName(const QString &officer, qint32 places, bool up);
QString registerStepName(const QString &officer);
QString deleteStepName(const QString &officer);
// Patches applied as one step: 「パッチ mod.csv（12 人、31 か所）」, the file by its name alone.
QString patchStepName(const QString &fileName, qsizetype officers, qsizetype cells);
// Several patches at once (「パッチ a.csv ほか 2 件（…）」), or taken back
// (「パッチ mod.csv を外す（12 人、31 か所）」).
QString patchStepName(const QStringList &files, qsizetype officers, qsizetype cells, bool revert);
