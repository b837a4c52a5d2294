#pragma once

#include "scenario/Records.h"

#include <QString>

// The single-officer exchange file: one officer in the block layout, 70 bytes, uncompressed.

inline const QString exchangeFileExtension = QStringLiteral(".kvz");

// The file name for an officer's name text with the extension. The names come from the archive's
// bytes, so whatever could leave the program's folder or is not a valid file name on Windows is
// replaced; an ordinary name is kept as it is.
QString exchangeFileName(const QString &officerName);

// The name an officer is exported under: surname and given name.
QString exportFileName(const NameData &name);

// Writes officer GVar_OfficerNo of scenario GVar_ScenarioNo to its exchange file in the program's
// folder, replacing an earlier one of the same name. A failed write is reported here and gives
// false.
bool GSub_ExportDetail();

// Reads the exchange file at path over officer GVar_OfficerNo of scenario GVar_ScenarioNo. A file
// that is missing, not a regular file, unreadable or too short is reported here, changes nothing
// and gives false.
bool GSub_ImportDetail(const QString &path);
