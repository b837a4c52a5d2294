#pragma once

// A file that export wrote, read where its cells lie.
//
// Most files a player imports are an export with a few cells changed. Such a file is not decoded
// or split into cells first: after the header (which must be export's, byte for byte), each row is
// placed by its scenario and number, and the bytes that follow are compared with the bytes export
// writes for the officer the row names, cell after cell. Where they are equal the cell is as
// exported, which importRoster would also recognise and keep. A cell that differs, and only that
// cell, is split off at its separator and read by the same rules as the split file's cells
// (RosterColumns::unchanged, then readCell), so every changed cell is checked as the window
// checks it and its faults are told with its row and column.
//
// It gives up with nullopt, and the caller reads the file the full way, wherever the split file
// could read a row otherwise: a quote anywhere a changed cell is split off, a row of another
// width, a scenario or number cell that is not plain digits or names no scenario, a byte that is
// no UTF-8 inside a changed cell, more cells than a file may have. Bytes it compares as equal to
// export's are UTF-8 and hold no separator, so everything it accepts splits into the same cells,
// and each cell is taken exactly as importRoster takes it: the result is the one readCsv and
// importRoster give. The tests and the fuzzer hold it to that and to importRosterCellByCell.

#include "scenario/Records.h"
#include "table/Csv.h"
#include "table/RosterTable.h"

#include <QByteArray>
#include <QList>

#include <optional>

// importRoster straight from a file's bytes as read, for a file whose header is the one export
// writes. nullopt for a file that it leaves to readCsv and importRoster; a result it gives is the
// one those give.
std::optional<RosterImport> importRosterFile(
    const QByteArray &bytes, const QList<ScenarioData> &scenarios);

// The same for a text that decodeCsvText gave (a file converted from code page 932).
std::optional<RosterImport> importRosterText(
    const CsvText &text, const QList<ScenarioData> &scenarios);
