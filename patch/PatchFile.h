#pragma once

#include "patch/Csv.h"
#include "patch/Patch.h"
#include "patch/RosterTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// A patch as a file: CSV as writeCsv writes it, one row per cell, each row naming its officer
// by a mark that survives a spreadsheet's sorting. The header's first caption says that the file is
// a patch and its format's version.

// The format this version writes; a file of a later one is refused.
inline constexpr int patchFormatVersion = 2;

// A patch of every cell of six scenarios of 999 officers is some 444,000 rows and 18 MB: patches
// get room above that, a roster import keeps the lower limits of Csv.h.
inline constexpr qsizetype maxPatchBytes = 64 * 1024 * 1024;
inline constexpr qsizetype maxPatchCells = 12'000'000;
inline constexpr CsvLimits patchCsvLimits {maxPatchBytes, maxPatchCells};

// The version a header's caption names (KORIVAN パッチ 形式N, read after NFKC and trimming), or 0
// for a caption that is no patch's.
int patchVersionOf(const QString &caption);

// What a file's first row says it is. Roster: it has the export's シナリオ and 番号 columns (an
// export, or a patch of the earlier format, which the import takes).
enum class TableKind { Patch, Roster, Other };
TableKind tableKindOf(const CsvTable &table);
bool isPatchHeader(const CsvRow &header);

// The captions of the header, in the order written; a rejects file's two more after them.
CsvRow patchFileHeader();
CsvRow rejectsHeader();

// Why a file cannot be read as a patch.
struct PatchReadFailure
{
    enum Kind {
        Unreadable, // not CSV or too large: faults holds the one reason, its row the file's line
        NotPatch, // no patch's header: a roster file (kind Roster) or anything else
        Newer, // a patch of a later format: version holds it
        Faults, // a patch whose rows are wrong: every fault, by row and caption
    };
    Kind kind = Unreadable;
    TableKind table = TableKind::Other; // for NotPatch
    int version = 0; // for Newer
    QList<TableFault> faults;
    // One sentence for the player, naming the file and, for Faults, how many rows are wrong;
    // the faults are listed by the caller.
    QString message;
};

// A patch from a file's bytes; fileName names it in the patch and in messages. A rejects file is
// a patch too (its 現在 and 理由 columns are ignored). Refuses a missing column (naming it),
// a row whose mark's other rows say otherwise, an unknown 項目 and a value the import would refuse.
std::variant<Patch, PatchReadFailure> readPatch(const QByteArray &bytes, const QString &fileName);
// The same from a table already read.
std::variant<Patch, PatchReadFailure> readPatch(const CsvTable &table, const QString &fileName);

// The rows of a patch, the header first, each cell guarded; its officers numbered again from 1.
QList<CsvRow> patchRows(const Patch &patch);
// writeCsv(patchRows(patch)).
QByteArray writePatch(const Patch &patch);
