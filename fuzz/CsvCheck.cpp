#include "FuzzChecks.h"

#include "table/Csv.h"

#include <variant>

QString checkCsvInput(const QByteArray &bytes)
{
    const std::variant<CsvTable, CsvError> read = readCsv(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&read)) {
        if (failure->reason.isEmpty())
            return QStringLiteral("a refusal without a reason");
        if (failure->line < 0 || failure->line > bytes.count('\n') + bytes.count('\r') + 1)
            return QStringLiteral("a refusal at line %1, outside the file").arg(failure->line);
        return {};
    }
    const QList<CsvRow> rows = std::get<CsvTable>(read).rows();
    qsizetype cells = 0;
    for (const CsvRow &row : rows) {
        if (row.isEmpty())
            return QStringLiteral("a record without cells");
        cells += row.size();
    }
    if (cells > maxCsvCells)
        return QStringLiteral("%1 cells read, more than the bound").arg(cells);
    // What was read must come back unchanged through the writer and the reader.
    const std::variant<CsvTable, CsvError> reread = readCsv(writeCsv(rows));
    if (const CsvError *failure = std::get_if<CsvError>(&reread))
        return QStringLiteral("the written file is refused: line %1: %2")
            .arg(failure->line)
            .arg(failure->reason);
    if (std::get<CsvTable>(reread).rows() != rows)
        return QStringLiteral("the written file reads back differently");
    for (const CsvRow &row : rows) {
        for (const QString &cell : row) {
            if (unguardedCell(guardedCell(cell)) != cell)
                return QStringLiteral("a guarded cell does not come back: %1").arg(cell);
        }
    }
    return {};
}
