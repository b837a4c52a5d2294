#pragma once

#include "table/TableCommand.h"

#include <QString>

// What every command of korivan-table says and checks alike.

// The program as its messages name it.
inline const QString tableProgramName = QStringLiteral("korivan-table");

// A path as the player's system writes it (backslashes on Windows).
QString shown(const QString &path);

// Whether two paths name one file: by their canonical paths where both exist (a link, another
// letter case on Windows), by their absolute paths otherwise.
bool isSameFile(const QString &a, const QString &b);

// The refusal of a command, "korivan-table: reason", and its exit code.
int refused(TableOutput &output, const QString &reason);
