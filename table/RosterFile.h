#pragma once

#include "patch/RosterTable.h"

#include <QString>

#include <variant>

// A CSV file imported into the roster of an archive, as korivan-table's import reads it: the
// file's bytes, its text decoded and split into cells, then the archive loaded into
// GVar_Scenario, then every row read against that roster. What is wrong with the file itself is
// told before what is wrong with the archive, and a file or archive that cannot be read at all
// before any fault of a cell.

// The bytes of a file to be read as CSV, at most maxBytes of them, or why they cannot be read: a
// sentence for the player naming the file (a workbook in a spreadsheet's own format is told how
// to save it as CSV).
std::variant<QByteArray, QString> readTableBytes(const QString &path, qsizetype maxBytes);

// The cells of a CSV file, or why it cannot be read: a sentence for the player naming the file
// (a workbook in a spreadsheet's own format is told how to save it as CSV).
std::variant<CsvTable, QString> readTableFile(const QString &path);

// The roster the file makes (whose faults, if any, still have to be told), or why nothing could
// be read: a sentence for the player naming the file or the archive. A patch is refused, pointed
// to apply; a patch of the first release's diff (the export's columns and the names before) is a
// roster file and imports.
std::variant<RosterImport, QString> importRosterFile(
    const QString &csvPath, const QString &archivePath, const ImportOptions &options);
