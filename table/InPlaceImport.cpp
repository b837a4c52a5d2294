#include "InPlaceImport.h"

#include "roster/RegisterDelete.h"
#include "table/RosterColumns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <span>

using namespace RosterColumns;

namespace {

bool isSeparator(char c)
{
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

bool containsSeparator(QByteArrayView cell)
{
    return std::any_of(cell.begin(), cell.end(), isSeparator);
}

// How many bytes at the start of a and b are equal, of the first size.
qsizetype sameBytes(const char *a, const char *b, qsizetype size)
{
    qsizetype k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 8 <= size; k += 8) {
            quint64 x = 0;
            quint64 y = 0;
            std::memcpy(&x, a + k, sizeof x);
            std::memcpy(&y, b + k, sizeof y);
            if (x != y)
                return k + std::countr_zero(x ^ y) / 8;
        }
    }
    while (k < size && a[k] == b[k])
        ++k;
    return k;
}

// What export writes for an officer's field and hidden cells, written out for each row so that
// the row's bytes in a file are compared with it in one go. The fields that share a byte of the
// record are looked up together, from a table of that byte's 256 values.
class ExportedCells
{
public:
    // A short cell and its comma in 16 bytes: appended to a row with one copy of all 16, the
    // next cell then written over what lies past its size.
    struct Piece
    {
        std::array<char, 15> bytes {};
        quint8 size = 0; // with the comma
    };
    static_assert(sizeof(Piece) == 16);

    ExportedCells()
    {
        for (qint32 value = 0; value < qint32(m_digits.size()); ++value)
            m_digits[size_t(value)] = digitsOf(value);
        bool separated = true;
        for (const Column &column : columns()) {
            FieldPlan plan;
            plan.column = &column;
            for (const QByteArray &item : column.cells) {
                separated = separated && !containsSeparator(item);
                m_rowCapacity += column.kind == ColumnKind::Field
                    ? std::max<qsizetype>(0, item.size() + 1 - qsizetype(sizeof(Piece)))
                    : 0;
                const std::optional<Piece> piece = pieceOf(item);
                if (!piece) {
                    plan.pieces.clear();
                    break;
                }
                plan.pieces.append(*piece);
            }
            // At most two runs of bits, read without a loop: every field of a record is one.
            if (column.reader && column.reader->runs().size() <= plan.runs.size()) {
                plan.direct = true;
                plan.offset = column.reader->offset();
                for (size_t k = 0; k < column.reader->runs().size(); ++k) {
                    const FieldReader::Run &run = column.reader->runs()[k];
                    plan.runs[k]
                        = {run.byte, run.shift, quint8((1 << run.width) - 1), run.valueShift};
                }
            }
            m_plans.append(plan);
        }
        for (FieldPlan &plan : m_plans) {
            if (!plan.pieces.isEmpty() || plan.column->cells.isEmpty()) {
                plan.table = plan.pieces.isEmpty() ? m_digits.data() : plan.pieces.constData();
                plan.tableSize
                    = plan.pieces.isEmpty() ? qint32(m_digits.size()) : qint32(plan.pieces.size());
            }
        }
        // Rows are read in the order export writes them: the two fixed columns, the name
        // parts, the fields, the hidden bytes.
        const QList<Column> &list = columns();
        m_fieldsFrom = 4;
        m_fieldsTo = list.size() - 1;
        for (qsizetype c = m_fieldsFrom; c < m_fieldsTo;) {
            FieldStep step {c, c + 1, 0, {}};
            if (const std::optional<quint8> byte = byteOf(c)) {
                step.byte = *byte;
                step.pieces = groupPieces(c, c + 1, *byte);
                while (step.to < m_fieldsTo && byteOf(step.to) == byte) {
                    QList<Piece> wider = groupPieces(c, step.to + 1, *byte);
                    if (wider.isEmpty())
                        break;
                    step.pieces = std::move(wider);
                    ++step.to;
                }
            }
            c = step.to;
            m_steps.append(std::move(step));
        }
        for (const qsizetype k : hiddenOffsets())
            m_hidden.append({quint8(k), quint8(~shownMask()[k])});
        for (int byte = 0; byte < 256; ++byte)
            m_hexPairs[size_t(byte)] = {hexDigits[byte >> 4], hexDigits[byte & 0xF]};
        // A whole piece for each field, the longer items beyond it, the hidden cell, and room for
        // the last piece's copy of 16 bytes.
        m_rowCapacity += (m_fieldsTo - m_fieldsFrom) * qsizetype(sizeof(Piece))
            + hiddenPrefix.size() + 2 * m_hidden.size() + qsizetype(sizeof(Piece));
        // The cell that differs is found by counting commas, so no cell may hold one.
        m_usable = separated && list.size() > m_fieldsFrom
            && list.at(scenarioColumn).kind == ColumnKind::Scenario
            && list.at(numberColumn).kind == ColumnKind::Number
            && list.at(2).kind == ColumnKind::Surname && list.at(3).kind == ColumnKind::GivenName
            && list.last().kind == ColumnKind::Hidden
            && std::all_of(list.begin() + m_fieldsFrom, list.begin() + m_fieldsTo,
                [](const Column &column) { return column.kind == ColumnKind::Field; });
        CsvRow header;
        for (const Column &column : columns())
            header.append(column.caption);
        m_header = writeCsv({header});
        m_header = m_header.sliced(3, m_header.size() - 5); // no mark, no line break
    }

    const QByteArray &header() const { return m_header; }
    bool isUsable() const { return m_usable; }

    // The field columns, from and to (past the last).
    qsizetype fieldsFrom() const { return m_fieldsFrom; }
    qsizetype fieldsTo() const { return m_fieldsTo; }

    // The bytes that writeRow may write.
    qsizetype rowCapacity() const { return m_rowCapacity; }

    // Writes what export writes from the first field column to the hidden one for an officer,
    // every cell but the last followed by its comma; gives how many bytes that is.
    qsizetype writeRow(char *row, const OfficerDetail &officer, const RecordBytes &bytes) const
    {
        char *out = row;
        for (const FieldStep &step : m_steps) {
            if (!step.pieces.isEmpty()) {
                put(out, step.pieces[bytes[step.byte]]);
                continue;
            }
            for (qsizetype c = step.from; c < step.to; ++c)
                writeField(out, m_plans[c], officer, bytes);
        }
        std::memcpy(out, hiddenPrefix.data(), size_t(hiddenPrefix.size()));
        out += hiddenPrefix.size();
        for (const HiddenByte &hidden : m_hidden) {
            std::memcpy(out, m_hexPairs[bytes[hidden.offset] & hidden.bits].data(), 2);
            out += 2;
        }
        return out - row;
    }

    // Whether text at `at` is cell and a comma.
    static bool take(QByteArrayView text, qsizetype &at, QByteArrayView cell)
    {
        const qsizetype size = cell.size();
        if (text.size() - at < size + 1 || text[at + size] != ','
            || std::memcmp(text.data() + at, cell.data(), size_t(size)) != 0)
            return false;
        at += size + 1;
        return true;
    }

private:
    // Longer cells (none of the letters, items or numbers) are written whole.
    static std::optional<Piece> pieceOf(QByteArrayView cell)
    {
        Piece piece;
        if (cell.size() + 1 > qsizetype(piece.bytes.size()))
            return std::nullopt;
        std::memcpy(piece.bytes.data(), cell.data(), size_t(cell.size()));
        piece.bytes[size_t(cell.size())] = ',';
        piece.size = quint8(cell.size() + 1);
        return piece;
    }

    static Piece digitsOf(qint32 value)
    {
        char digits[16];
        const char *end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        return *pieceOf(QByteArrayView(digits, end - digits));
    }

    Q_ALWAYS_INLINE static void put(char *&out, const Piece &piece)
    {
        std::memcpy(out, &piece, sizeof piece);
        out += piece.size;
    }

    // A run of bits of a record as FieldReader finds it; a mask of 0 for a run a field lacks.
    struct Bits
    {
        quint8 byte = 0;
        quint8 shift = 0;
        quint8 mask = 0;
        quint8 valueShift = 0;
    };

    struct FieldPlan
    {
        const Column *column = nullptr;
        QList<Piece> pieces; // its letters or items, by code
        bool direct = false; // whether runs and offset give its value
        std::array<Bits, 2> runs {};
        qint32 offset = 0;
        // What export writes for each value from 0, up to tableSize: its items, or numbers.
        const Piece *table = nullptr;
        qint32 tableSize = 0;
    };

    // Field columns that follow each other, and when all of them are read from one byte of the
    // record alone, what export writes for them together for each value of that byte.
    struct FieldStep
    {
        qsizetype from;
        qsizetype to;
        quint8 byte;
        QList<Piece> pieces; // by the byte's value; empty where one would be too long
    };

    struct HiddenByte
    {
        quint8 offset;
        quint8 bits; // the bits no other column shows
    };

    void writeField(char *&out, const FieldPlan &plan, const OfficerDetail &officer,
        const RecordBytes &bytes) const
    {
        qint32 value = 0;
        if (plan.direct) {
            const Bits &first = plan.runs[0];
            value = ((bytes[first.byte] >> first.shift) & first.mask) << first.valueShift;
            if (plan.runs[1].mask != 0) {
                const Bits &second = plan.runs[1];
                value |= ((bytes[second.byte] >> second.shift) & second.mask) << second.valueShift;
            }
            value += plan.offset;
        } else {
            value = plan.column->valueOf(officer, bytes);
        }
        if (quint32(value) < quint32(plan.tableSize)) {
            put(out, plan.table[value]);
        } else if (value >= 0 && value < plan.column->cells.size()) {
            // A long item, which the row's capacity has room for.
            const QByteArray &item = plan.column->cells.at(value);
            std::memcpy(out, item.constData(), size_t(item.size()));
            out += item.size();
            *out++ = ',';
        } else {
            // A code with no item, or a number beyond the table (a code of 65535 for none, a face
            // number): at most eleven characters, which a piece has room for.
            out = std::to_chars(out, out + sizeof(Piece), value).ptr;
            *out++ = ',';
        }
    }

    // The byte that column c is read from alone, if it is.
    std::optional<quint8> byteOf(qsizetype c) const
    {
        const FieldPlan &plan = m_plans[c];
        if (!plan.direct || plan.runs[1].mask != 0)
            return std::nullopt;
        return plan.runs[0].byte;
    }

    // The cells of columns from to `to` for each value of the byte they are read from, each
    // with its comma; empty when one would not fit a piece.
    QList<Piece> groupPieces(qsizetype from, qsizetype to, quint8 byte) const
    {
        QList<Piece> pieces;
        RecordBytes bytes {};
        for (int value = 0; value < 256; ++value) {
            bytes[byte] = quint8(value);
            QByteArray cells;
            for (qsizetype c = from; c < to; ++c) {
                const FieldPlan &plan = m_plans[c];
                const Bits &run = plan.runs[0];
                const qint32 field
                    = (((bytes[run.byte] >> run.shift) & run.mask) << run.valueShift) + plan.offset;
                cells += field < plan.column->cells.size() ? plan.column->cells.at(field)
                                                           : QByteArray::number(field);
                cells += ',';
            }
            cells.chop(1);
            const std::optional<Piece> piece = pieceOf(cells);
            if (!piece)
                return {};
            pieces.append(*piece);
        }
        return pieces;
    }

    std::array<Piece, 2048> m_digits {}; // the values most fields hold
    QList<FieldPlan> m_plans; // by column
    QList<FieldStep> m_steps;
    QList<HiddenByte> m_hidden;
    std::array<std::array<char, 2>, 256> m_hexPairs {};
    QByteArray m_header;
    qsizetype m_fieldsFrom = 0;
    qsizetype m_fieldsTo = 0;
    qsizetype m_rowCapacity = 0;
    bool m_usable = false;
};

const ExportedCells &exportedCells()
{
    static const ExportedCells cells;
    return cells;
}

// Reads a file's rows where they lie in its text, for a file whose header is export's. Anything
// that reading the split file would take differently (a quote, a row of other width, a row it
// places otherwise or refuses as a whole) ends it with nullopt, and the split file is read.
std::optional<RosterImport> importExportedText(
    QByteArrayView text, bool wellFormed, const QList<ScenarioData> &scenarios)
{
    const ExportedCells &exported = exportedCells();
    const QList<Column> &ours = columns();
    qsizetype at = 0;
    // A line break: CR LF, CR or LF, as the reader takes them; false at the end of the text.
    const auto takeLineBreak = [&text, &at] {
        if (at >= text.size())
            return false;
        if (text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
            return true;
        }
        if (text[at] == '\n') {
            ++at;
            return true;
        }
        return false;
    };
    if (!exported.isUsable() || !text.startsWith(exported.header()))
        return std::nullopt;
    at = exported.header().size();
    if (at < text.size() && !takeLineBreak())
        return std::nullopt;

    CsvSeparators separators(text.data(), text.size());
    // The cell from at on, which ends at a separator that is no quote; at is moved onto that.
    // Every byte that is no separator lies in a cell as export writes it, which is UTF-8, or in
    // one that this reads; so a text checked cell by cell is UTF-8 throughout.
    const auto cellAt = [&text, &at, &separators, wellFormed]() -> std::optional<QByteArrayView> {
        const qsizetype end = separators.next(at);
        if (end < text.size() && text[end] == '"')
            return std::nullopt;
        const QByteArrayView cell = text.sliced(at, end - at);
        if (!wellFormed && !cell.isValidUtf8())
            return std::nullopt;
        at = end;
        return cell;
    };
    // A scenario or number cell as export writes it, plain digits, and its comma: its value, 0
    // for an empty cell, -1 for any other (which the split file reads otherwise or refuses).
    const auto takeDigits = [&text, &at]() -> qint32 {
        qint32 value = 0;
        qsizetype k = at;
        // Nine digits at most, as plainDigits reads them; a tenth makes the cell another.
        for (; k < text.size() && k - at < 9; ++k) {
            const unsigned digit = unsigned(quint8(text[k])) - '0';
            if (digit > 9)
                break;
            value = 10 * value + qint32(digit);
        }
        if (k >= text.size() || text[k] != ',')
            return -1;
        at = k + 1;
        return value;
    };

    RosterImport result;
    NameCells names;
    QList<ScenarioData> rosters(scenarios.size());
    // Most files hold each scenario whole.
    for (qsizetype s = 0; s < scenarios.size(); ++s) {
        const qsizetype officers = scenarios.at(s).NameData.size();
        rosters[s].AppData.reserve(officers);
        rosters[s].PrsData.reserve(officers);
        rosters[s].NameData.reserve(officers);
    }
    QList<qsizetype> overflowRow(scenarios.size(), 0);
    QByteArray expectedRow(exported.rowCapacity(), Qt::Uninitialized);
    char *const expected = expectedRow.data();
    qsizetype cells = ours.size();
    qsizetype rowNumber = 1;
    while (at < text.size()) {
        ++rowNumber;
        // An empty line is a row of one empty cell, which the import passes over.
        if (takeLineBreak()) {
            ++cells;
            continue;
        }
        cells += ours.size();
        if (cells > maxCsvCells)
            return std::nullopt;

        const qint32 scenarioNumber = takeDigits();
        if (scenarioNumber < 1 || scenarioNumber > scenarios.size())
            return std::nullopt;
        const qsizetype s = scenarioNumber - 1;
        const ScenarioData &scenario = scenarios.at(s);
        const qint32 number = takeDigits();
        if (number < 0)
            return std::nullopt;
        const OfficerDetail base = number >= 1 && number <= scenario.NameData.size()
            ? officerAt(scenario, number - 1)
            : registeredOfficer();

        RowFaults rowFaults(rowNumber, result.faults);
        // Most rows change nothing, and their officer is the stored one.
        std::optional<OfficerDetail> officer;
        const RecordBytes baseBytes = bytesOf(base);
        const qsizetype last = ours.size() - 1;
        // A cell that is not as exported: split off, and read as importRoster reads it.
        const auto readChanged = [&](qsizetype c) {
            const std::optional<QByteArrayView> cell = cellAt();
            if (!cell)
                return false;
            // Every cell but the last is followed by a comma, the last by the row's end.
            if (c < last ? (at >= text.size() || text[at] != ',')
                         : (at < text.size() && text[at] == ','))
                return false;
            if (c < last)
                ++at;
            const Column &column = ours.at(c);
            if (!cell->isEmpty() && !unchanged(column, *cell, base, baseBytes, names)) {
                if (!officer)
                    officer = base;
                readCell(column, *cell, base, *officer, rowFaults);
            }
            return true;
        };
        // A name part with a separator is written quoted, which the split file reads.
        const QByteArray &surname = names.surnameCell(base.NameData);
        if (!(!containsSeparator(surname) && ExportedCells::take(text, at, surname))
            && !readChanged(2))
            return std::nullopt;
        const QByteArray &givenName = names.givenNameCell(base.NameData);
        if (!(!containsSeparator(givenName) && ExportedCells::take(text, at, givenName))
            && !readChanged(3))
            return std::nullopt;

        // The rest of the row against what export writes for it, as far as the two agree; the
        // cell that holds the first difference (in its bytes, its comma or the row's end) is read,
        // and the comparison goes on from the next cell. No cell that export writes holds a
        // comma, so the commas before a difference count the cells before it.
        const qsizetype rowSize = exported.writeRow(expected, base, baseBytes);
        const char *const rowEnd = expected + rowSize;
        qsizetype from = 0; // where in expected the cells still to compare start
        qsizetype column = exported.fieldsFrom();
        for (;;) {
            const qsizetype left = rowSize - from;
            const qsizetype textLeft = text.size() - at;
            const char *const compared = text.data() + at;
            qsizetype same = left;
            if (textLeft < left || std::memcmp(compared, expected + from, size_t(left)) != 0)
                same = sameBytes(compared, expected + from, std::min(left, textLeft));
            else if (textLeft == left || compared[left] == '\r' || compared[left] == '\n') {
                at += left;
                break;
            }
            const char *const agreed = expected + from;
            const qsizetype commas = std::count(agreed, agreed + same, ',');
            const char *const lastComma = std::find(
                std::make_reverse_iterator(agreed + same), std::make_reverse_iterator(agreed), ',')
                                              .base();
            const qsizetype c = column + commas;
            at += lastComma - agreed;
            if (!readChanged(c))
                return std::nullopt;
            if (c == last)
                break;
            from = std::find(agreed + same, rowEnd, ',') - expected + 1;
            column = c + 1;
        }
        if (at < text.size() && !takeLineBreak())
            return std::nullopt;

        ScenarioData &roster = rosters[s];
        appendOfficer(roster, officer ? *officer : base);
        if (roster.NameData.size() == maxOfficers + 1)
            overflowRow[s] = rowNumber;
    }
    return finishImport(std::move(result), std::move(rosters), overflowRow, scenarios);
}

} // namespace

std::optional<RosterImport> importRosterFile(
    const QByteArray &bytes, const QList<ScenarioData> &scenarios)
{
    if (bytes.size() > maxCsvBytes)
        return std::nullopt;
    constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");
    const QByteArrayView body
        = bytes.startsWith(utf8Bom) ? QByteArrayView(bytes).sliced(utf8Bom.size()) : bytes;
    return importExportedText(body, false, scenarios);
}

std::optional<RosterImport> importRosterText(
    const CsvText &text, const QList<ScenarioData> &scenarios)
{
    return importExportedText(QByteArrayView(text.text).sliced(text.from), true, scenarios);
}
