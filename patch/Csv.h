#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

// Comma-separated values as spreadsheets write them: cells quoted where they must be (a quote is
// doubled inside), records ended by CR LF. Reading is lenient where spreadsheets differ (LF or CR
// LF, quoting of every cell or none, an empty last line, UTF-8 with or without a byte-order mark,
// code page 932) and strict where a file would otherwise be misread.

using CsvRow = QStringList;

// Why a file cannot be read, and the line of the file (from 1) where that shows.
struct CsvError
{
    qsizetype line = 0;
    QString reason;

    friend bool operator==(const CsvError &, const CsvError &) = default;
};

// Bounds that keep a hostile file from taking all memory; a roster of six scenarios of 999
// officers stays far below both.
inline constexpr qsizetype maxCsvBytes = 16 * 1024 * 1024;
inline constexpr qsizetype maxCsvCells = 1'000'000;

// The bounds a reader holds a file to: a roster's above, or a patch's higher ones.
struct CsvLimits
{
    qsizetype bytes = maxCsvBytes;
    qsizetype cells = maxCsvCells;
};

// The records of a file, its text kept as UTF-8 (a file in code page 932 is converted once). A
// whole roster has hundreds of thousands of cells, so a cell is a view into the text the table
// holds rather than a string of its own, and most cells are compared as bytes with what export
// wrote without ever becoming a string.
class CsvTable
{
public:
    CsvTable() = default;
    explicit CsvTable(const QList<CsvRow> &rows);

    qsizetype rowCount() const { return qsizetype(m_rowStarts.size()) - 1; }
    qsizetype cellCount(qsizetype row) const
    {
        return m_rowStarts[std::size_t(row) + 1] - m_rowStarts[std::size_t(row)];
    }
    // A cell's UTF-8 bytes, empty past the row's last cell. Valid while the table lives.
    QByteArrayView cell(qsizetype row, qsizetype column) const
    {
        if (column < 0 || column >= cellCount(row))
            return {};
        const Span &span = m_cells[m_rowStarts[std::size_t(row)] + column];
        return QByteArrayView(m_text).sliced(span.start, span.length);
    }
    QList<CsvRow> rows() const;

private:
    // Half the size of two qsizetype: a roster's spans are read once each, and a file is at most
    // CsvLimits::bytes long, far below 2 GB.
    struct Span
    {
        qint32 start;
        qint32 length;
    };

public:
    // One record's cells, read without looking the record up again for each.
    class Row
    {
    public:
        qsizetype size() const { return m_count; }
        QByteArrayView cell(qsizetype column) const
        {
            // A column before the first is one past the last too, taken as unsigned.
            if (quint64(column) >= quint64(m_count))
                return {};
            return {m_text + m_cells[column].start, m_cells[column].length};
        }

    private:
        friend class CsvTable;
        Row(const char *text, const Span *cells, qsizetype count)
            : m_text(text)
            , m_cells(cells)
            , m_count(count)
        {
        }
        const char *m_text;
        const Span *m_cells;
        qsizetype m_count;
    };

    Row row(qsizetype row) const
    {
        return Row(
            m_text.constData(), m_cells.get() + m_rowStarts[std::size_t(row)], cellCount(row));
    }

private:
    friend std::variant<CsvTable, CsvError> parseCsv(
        QByteArray text, qsizetype from, const CsvLimits &limits);

    // The text read, followed by the cells whose quotes had to be undone.
    QByteArray m_text;
    // A roster's hundreds of thousands of cells are written one by one into room made for all of
    // them at once, and read by index.
    std::unique_ptr<Span[]> m_cells;
    std::vector<qsizetype> m_rowStarts {0};
};

// A file's text as UTF-8, and where its records start in it (past a byte-order mark).
struct CsvText
{
    QByteArray text;
    qsizetype from = 0;
    bool converted = false; // from code page 932
};

// The text of a file: a UTF-8 byte-order mark means UTF-8; without one, valid UTF-8 is UTF-8 and
// anything else is code page 932, converted. Bytes that are neither are refused, never replaced.
std::variant<CsvText, CsvError> decodeCsvText(
    const QByteArray &bytes, const CsvLimits &limits = {});

// The text of a cell's bytes. A byte-order mark at its start is a character, as anywhere else.
QString csvCellText(QByteArrayView cell);

// The records of well-formed UTF-8 text from byte `from` on. A line break that ends the text adds
// no record; an empty line inside it is a record of one empty cell.
std::variant<CsvTable, CsvError> parseCsv(
    QByteArray text, qsizetype from = 0, const CsvLimits &limits = {});

// decodeCsvText, then parseCsv.
std::variant<CsvTable, CsvError> readCsv(const QByteArray &bytes, const CsvLimits &limits = {});

// UTF-8 with a byte-order mark, so that spreadsheets open it as Unicode; every record ends in
// CR LF, and a cell is quoted where a comma, a quote or a line break would split it.
QByteArray writeCsv(const QList<CsvRow> &rows);

// A spreadsheet reads a cell that starts with "=", "+", "-" or "@" as a formula; a leading
// apostrophe makes it text. guardedCell adds one to such a text (and to one that starts with an
// apostrophe, so that the rule can be undone); unguardedCell takes one leading apostrophe away.
QString guardedCell(const QString &text);
QString unguardedCell(const QString &cell);
