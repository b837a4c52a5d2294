#pragma once

#include "scenario/Records.h"

#include <QList>
#include <QString>

#include <variant>

// An archive other than the one the editor holds (its backup, or one the player names), read only
// to be compared with: GVar_Scenario and the history are left alone. A failure is the sentence for
// the player, naming the file.
std::variant<QList<ScenarioData>, QString> readOtherArchive(const QString &path);
