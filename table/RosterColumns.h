#pragma once

// What the columns of a roster table are and what each cell of an officer holds: shared by the
// export and both ways of reading a file back (table/RosterTable.cpp and table/InPlaceImport.cpp),
// so that a cell is written, recognised and read by one set of rules. Internal to the table
// library.

#include "roster/NameText.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "scenario/Records.h"
#include "table/Csv.h"
#include "table/RosterTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace RosterColumns {

// One officer as an exchange file holds it: the unit whose bytes the hidden column keeps.
inline constexpr qsizetype recordBytes = officerSize;
using RecordBytes = OfficerRecord;

RecordBytes bytesOf(const OfficerDetail &officer);
OfficerDetail officerOf(const RecordBytes &bytes);

// The bits of an officer's bytes that some column shows: every field's bits and the name codes.
const RecordBytes &shownMask();
// The offsets of the bytes that hold hidden bits, in increasing order.
const QList<qsizetype> &hiddenOffsets();

// The hidden column: this prefix, then two hex digits for each byte of hiddenOffsets.
inline constexpr QLatin1String hiddenPrefix("x:");
inline constexpr char hexDigits[] = "0123456789ABCDEF";
QString hiddenText(const RecordBytes &bytes);
// Whether a cell's bytes are hiddenText(bytes), without building it.
bool isHiddenText(QByteArrayView cell, const RecordBytes &bytes);

// A field's value read straight from an officer's bytes. Checking a whole roster reads every
// field of every officer; this reads the bits that storing a value through setFieldValue was
// seen to set, and gives what fieldValue gives.
class FieldReader
{
public:
    explicit FieldReader(const OfficerField &field);

    bool isValid() const { return m_valid; }

    struct Run
    {
        quint8 byte;
        quint8 shift;
        quint8 width;
        quint8 valueShift;
    };
    std::span<const Run> runs() const { return std::span(m_runs).first(m_runCount); }
    qint32 offset() const { return m_offset; }

    qint32 value(const RecordBytes &bytes) const
    {
        qint32 value = 0;
        for (const Run &run : std::span(m_runs).first(m_runCount))
            value |= ((bytes[run.byte] >> run.shift) & ((1 << run.width) - 1)) << run.valueShift;
        return value + m_offset;
    }

private:
    std::array<Run, 16> m_runs {}; // one a bit at most
    qsizetype m_runCount = 0;
    qint32 m_offset;
    bool m_valid = true;
};

enum class ColumnKind { Scenario, Number, Surname, GivenName, Field, Hidden };

struct Column
{
    ColumnKind kind;
    QString caption;
    const OfficerField *field = nullptr;
    QStringList names; // the field's letters or items, by code
    QList<QByteArray> cells; // the same as a file holds them
    std::optional<FieldReader> reader;

    qint32 valueOf(const OfficerDetail &officer, const RecordBytes &bytes) const
    {
        return reader ? reader->value(bytes) : fieldValue(*field, recordsOf(officer));
    }
};

// The columns in the order they are written. A caption that two frames share gets its frame's
// name before it, so that every caption names one column.
const QList<Column> &columns();

// The fixed columns that place a row.
inline constexpr qsizetype scenarioColumn = 0;
inline constexpr qsizetype numberColumn = 1;

// What a cell holds once a spreadsheet's additions are taken away: the apostrophe that keeps a
// cell as text, and for anything but a name the spaces around it and full-width forms of digits
// and letters, which an input method types.
QString plainCell(QByteArrayView cell);

// A cell of plain digits as export writes them, read without building a string: the check that
// most cells of a file, unchanged since the export, take. -1 for any other cell (a plain int,
// since returning an optional through memory costs more than the digits themselves).
inline qint32 plainDigits(QByteArrayView cell)
{
    const qsizetype size = cell.size();
    if (size == 0 || size > 9)
        return -1;
    const char *digit = cell.data();
    qint32 n = 0;
    for (qsizetype k = 0; k < size; ++k) {
        const unsigned value = unsigned(quint8(digit[k])) - '0';
        if (value > 9)
            return -1;
        n = 10 * n + qint32(value);
    }
    return n;
}

std::optional<qint32> integerOf(const QString &text);

OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index);

// Where a row's faults go: each with the row's number.
class RowFaults
{
public:
    RowFaults(qsizetype rowNumber, QList<TableFault> &faults)
        : m_rowNumber(rowNumber)
        , m_faults(faults)
    {
    }

    void add(const QString &column, const QString &reason)
    {
        m_faults.append({m_rowNumber, column, reason});
    }

private:
    const qsizetype m_rowNumber;
    QList<TableFault> &m_faults;
};

// What a row without an officer of its own starts from.
const OfficerDetail &registeredOfficer();

// Name parts as export writes them, each decoded once: decoding costs far more than looking it up,
// and the scenarios of one roster share most of their officers and families.
class NameCells
{
public:
    // The cells as export writes them, valid until the next call.
    const QByteArray &surnameCell(const NameData &name)
    {
        return cell({name.Sei1, name.Sei2, name.Sei3}, [&] { return surnameText(name); });
    }
    const QByteArray &givenNameCell(const NameData &name)
    {
        return cell({name.Mei1, name.Mei2, name.Mei3}, [&] { return givenNameText(name); });
    }

    bool isSurname(QByteArrayView cell, const NameData &name) { return cell == surnameCell(name); }
    bool isGivenName(QByteArrayView cell, const NameData &name)
    {
        return cell == givenNameCell(name);
    }

private:
    template<typename Text>
    const QByteArray &cell(const std::array<qint32, 3> &codes, const Text &text)
    {
        quint64 key = 0;
        for (const qint32 code : codes) {
            // A code no name part can hold is left to the decoding to refuse.
            if (code < 0 || code > 0xFFFF) {
                m_uncached = guardedCell(text()).toUtf8();
                return m_uncached;
            }
            key = key << 16 | quint64(code);
        }
        auto found = m_cells.constFind(key);
        if (found == m_cells.constEnd())
            found = m_cells.insert(key, guardedCell(text()).toUtf8());
        return *found;
    }

    QHash<quint64, QByteArray> m_cells;
    QByteArray m_uncached;
};

// Whether a cell still says what the column says of the officer the row was exported from.
bool unchanged(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    const RecordBytes &bytes, NameCells &names);

// Reads a changed cell into officer, or reports why it cannot.
void readCell(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    OfficerDetail &officer, RowFaults &faults);

// Adds an officer to the end of a scenario's new roster.
void appendOfficer(ScenarioData &roster, const OfficerDetail &officer);

// The import's result once every row has given its officer: the faults of overfull scenarios, or
// the scenarios of the file rebuilt from their rows.
RosterImport finishImport(RosterImport result, QList<ScenarioData> rosters,
    const QList<qsizetype> &overflowRow, const QList<ScenarioData> &scenarios);

} // namespace RosterColumns
