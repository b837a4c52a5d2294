#pragma once

// What the columns of a roster table are and what each cell of an officer holds: shared by the
// export and the import (patch/RosterTable.cpp), and the patches, so that a cell is written,
// recognised and read by one set of rules. Internal to the patch library.

#include "patch/Csv.h"
#include "patch/RosterTable.h"
#include "roster/NameText.h"
#include "scenario/ByteHelpers.h"
#include "scenario/NameCodes.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "scenario/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <optional>

namespace RosterColumns {

// One officer as an exchange file holds it: the unit whose bytes the hidden column keeps.
inline constexpr qsizetype recordBytes = officerSize;
using RecordBytes = OfficerRecord;

RecordBytes bytesOf(const OfficerDetail &officer);
OfficerDetail officerOf(const RecordBytes &bytes);

// The offsets of the bytes that hold bits no column but the hidden one shows, in increasing order.
inline constexpr std::size_t hiddenByteCount = [] {
    std::size_t count = 0;
    for (const quint8 shown : shownBits)
        count += shown != 0xFF ? 1 : 0;
    return count;
}();
inline constexpr std::array<quint8, hiddenByteCount> hiddenOffsets = [] {
    std::array<quint8, hiddenByteCount> offsets {};
    std::size_t next = 0;
    for (std::size_t k = 0; k < shownBits.size(); ++k) {
        if (shownBits[k] != 0xFF)
            offsets[next++] = quint8(k);
    }
    return offsets;
}();

// The hidden column: this prefix, then two hex digits for each byte of hiddenOffsets.
inline constexpr QLatin1String hiddenPrefix("x:");
QString hiddenText(const RecordBytes &bytes);
// Whether a cell's bytes are hiddenText(bytes), without building it.
bool isHiddenText(QByteArrayView cell, const RecordBytes &bytes);

// A patch names a hidden byte by the hidden column's caption, this separator and the byte's
// offset in two decimal digits (非表示データ・07), and a move by a caption of its own.
inline constexpr QStringView hiddenByteSeparator = u"・";
inline constexpr QStringView moveCaption = u"移動";
QString hiddenByteCaption(qsizetype offset);
// The hidden byte's value in a patch: hiddenPrefix and the hidden bits' two hex digits.
QString hiddenByteText(quint8 hiddenBits);

enum class ColumnKind { Scenario, Number, Surname, GivenName, Field, Hidden };

struct Column
{
    ColumnKind kind;
    QString caption;
    // A field column's field, held in the column itself: the check of a roster reads its bits in
    // every cell.
    OfficerField field {};
    QStringList names; // the field's letters or items, by code
    QList<QByteArray> cells; // the same as a file holds them
};

// The columns in the order they are written. A caption that two frames share gets its frame's
// name before it, so that every caption names one column.
const QList<Column> &columns();

// The captions of columns(), the header that export writes.
CsvRow exportHeader();

// The fixed columns that place a row.
inline constexpr qsizetype scenarioColumn = 0;
inline constexpr qsizetype numberColumn = 1;

// The two columns that only a patch holds, after the export's: the name of the officer that a row
// changes, as it was where the patch was made. The import checks it against the officer at the
// row's number, so that a patch never changes an officer of a reordered roster in another's place.
inline constexpr QStringView previousSurnameCaption = u"変更前の姓";
inline constexpr QStringView previousGivenNameCaption = u"変更前の名";

// The cell export writes for an officer in a column of its own (any but シナリオ and 番号).
QString officerCell(const Column &column, const OfficerDetail &officer);

// The indexes in columns() of those in which two officers hold different values (a field's
// number or code, a name part's codes, the hidden bits), in increasing order; the columns that
// place a row hold none. Found from the bytes that differ: an edited officer differs in one or
// two of its 70.
QVarLengthArray<qsizetype, 8> differingColumns(const RecordBytes &a, const RecordBytes &b);

// What a cell holds once a spreadsheet's additions are taken away: the apostrophe that keeps a
// cell as text, and for anything but a name the spaces around it and full-width forms of digits
// and letters, which an input method types.
QString plainCell(QByteArrayView cell);

// Whether two cells hold the same bytes. Cells are a few bytes each: compared here, not through a
// call.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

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

inline OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index)
{
    return scenario.officer(index);
}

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

// Name parts as export writes them, each decoded once: decoding costs far more than looking it up,
// and the scenarios of one roster share most of their officers and families.
class NameCells
{
public:
    // Whether a cell is the name part as export writes it.
    bool isSurname(QByteArrayView cell, const NameData &name)
    {
        return sameBytes(
            cell, cellOf(nameCodesIn(name, surnameCodes), [&] { return surnameText(name); }));
    }
    bool isGivenName(QByteArrayView cell, const NameData &name)
    {
        return sameBytes(
            cell, cellOf(nameCodesIn(name, givenNameCodes), [&] { return givenNameText(name); }));
    }

private:
    // The cell export writes for a name part of these codes, valid until the next call.
    template<typename Text>
    const QByteArray &cellOf(const NameCodes &codes, const Text &text)
    {
        quint64 key = 0;
        for (const qint32 code : codes) {
            // A code no name part can hold is left to the decoding to refuse.
            if (!isWord(code)) {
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

// Whether a field's cell still says what export writes for the officer with these bytes: its letter
// or item, or its number's plain digits. The check of most of a roster's cells.
inline bool fieldUnchanged(const Column &column, QByteArrayView cell, const RecordBytes &bytes)
{
    const qint32 stored = fieldValueIn(column.field, bytes);
    if (quint32(stored) >= quint32(column.cells.size()))
        return plainDigits(cell) == stored;
    return sameBytes(cell, column.cells[stored]);
}

// Whether a cell still says what the column says of the officer the row was exported from.
bool unchanged(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    const RecordBytes &bytes, NameCells &names);

// Reads a changed cell into officer, or reports why it cannot.
void readCell(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    OfficerDetail &officer, RowFaults &faults);

} // namespace RosterColumns
