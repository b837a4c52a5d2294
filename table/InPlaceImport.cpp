#include "InPlaceImport.h"

#include "roster/RegisterDelete.h"
#include "table/RosterColumns.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <span>

using namespace RosterColumns;

namespace {

// The cells export writes for an officer, compared where they lie in a file's text. Each check
// only says whether the bytes at a place are that cell followed by a separator: a cell that is
// not goes the full way.
class ExportedCells
{
public:
    // A short cell and its comma as two words, zeros after them, so that they are compared with
    // a file's bytes in two steps rather than byte by byte.
    struct Piece
    {
        std::array<quint64, 2> words {};
        std::array<quint64, 2> masks {}; // the bytes of words that count
        qsizetype size = 0; // with the comma
    };

    ExportedCells()
    {
        for (qint32 value = 0; value < qint32(m_digits.size()); ++value)
            m_digits[size_t(value)] = digitsOf(value);
        for (const Column &column : columns()) {
            FieldPlan plan;
            plan.column = &column;
            for (const QByteArray &item : column.cells) {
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
        m_usable = list.size() > m_fieldsFrom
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

    // Field columns that follow each other, and when all of them are read from one byte of the
    // record alone, what export writes for them together for each value of that byte.
    struct FieldStep
    {
        qsizetype from;
        qsizetype to;
        quint8 byte;
        QList<Piece> pieces; // by the byte's value; empty where one would be too long
    };
    const QList<FieldStep> &steps() const { return m_steps; }

    // Whether text at `at` is what export writes for a step's columns, each with its comma.
    static bool takeStep(
        QByteArrayView text, qsizetype &at, const FieldStep &step, const RecordBytes &bytes)
    {
        return !step.pieces.isEmpty() && take(text, at, step.pieces[bytes[step.byte]]);
    }
    // The field columns, from and to (past the last).
    qsizetype fieldsFrom() const { return m_fieldsFrom; }
    qsizetype fieldsTo() const { return m_fieldsTo; }

    // Whether text at `at` is what export writes in field column c for an officer, and a comma;
    // at is moved past both if so.
    bool takeField(QByteArrayView text, qsizetype &at, qsizetype c, const OfficerDetail &officer,
        const RecordBytes &bytes) const
    {
        const FieldPlan &plan = m_plans[c];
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
        if (quint32(value) < quint32(plan.tableSize))
            return take(text, at, plan.table[value]);
        return takeOther(text, at, plan, value);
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
    // Longer cells (none of the letters, items or numbers) are compared by take(cell).
    static std::optional<Piece> pieceOf(QByteArrayView cell)
    {
        Piece piece;
        if (cell.size() + 1 > qsizetype(sizeof piece.words))
            return std::nullopt;
        std::memcpy(piece.words.data(), cell.data(), size_t(cell.size()));
        reinterpret_cast<char *>(piece.words.data())[cell.size()] = ',';
        piece.size = cell.size() + 1;
        std::memset(piece.masks.data(), 0xFF, size_t(piece.size));
        return piece;
    }

    static Piece digitsOf(qint32 value)
    {
        char digits[16];
        const char *end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        return *pieceOf(QByteArrayView(digits, end - digits));
    }

    Q_ALWAYS_INLINE static bool take(QByteArrayView text, qsizetype &at, const Piece &piece)
    {
        if constexpr (std::endian::native == std::endian::little) {
            if (text.size() - at >= qsizetype(sizeof piece.words)) {
                std::array<quint64, 2> read {};
                std::memcpy(read.data(), text.data() + at, sizeof read);
                if ((((read[0] ^ piece.words[0]) & piece.masks[0])
                        | ((read[1] ^ piece.words[1]) & piece.masks[1]))
                    != 0)
                    return false;
                at += piece.size;
                return true;
            }
        }
        const QByteArrayView cell(reinterpret_cast<const char *>(piece.words.data()), piece.size);
        if (!text.sliced(at).startsWith(cell))
            return false;
        at += piece.size;
        return true;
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

    // A value that the table of its field lacks: a long item, a code with none, a large number.
    bool takeOther(QByteArrayView text, qsizetype &at, const FieldPlan &plan, qint32 value) const
    {
        if (value < 0)
            return false;
        if (value < plan.column->cells.size())
            return take(text, at, QByteArrayView(plan.column->cells.at(value)));
        if (value < qint32(m_digits.size()))
            return take(text, at, m_digits[size_t(value)]);
        return take(text, at, digitsOf(value));
    }

    std::array<Piece, 2048> m_digits {}; // the values most fields hold
    QList<FieldPlan> m_plans; // by column
    QList<FieldStep> m_steps;
    QByteArray m_header;
    qsizetype m_fieldsFrom = 0;
    qsizetype m_fieldsTo = 0;
    bool m_usable = false;
};

const ExportedCells &exportedCells()
{
    static const ExportedCells cells;
    return cells;
}

bool containsSeparator(QByteArrayView cell)
{
    for (const char c : cell) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// Whether text at `at` is hiddenText(bytes) followed by a line break or the end; at is moved
// past the cell if so.
bool takeHidden(QByteArrayView text, qsizetype &at, const RecordBytes &bytes)
{
    const QList<qsizetype> &offsets = hiddenOffsets();
    const qsizetype size = hiddenPrefix.size() + 2 * offsets.size();
    if (text.size() - at < size
        || (text.size() - at > size && text[at + size] != '\r' && text[at + size] != '\n'))
        return false;
    if (!isHiddenText(text.sliced(at, size), bytes))
        return false;
    at += size;
    return true;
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

        const std::optional<QByteArrayView> scenarioCell = cellAt();
        if (!scenarioCell || at >= text.size() || text[at] != ',')
            return std::nullopt;
        ++at;
        const qint32 scenarioNumber = plainDigits(*scenarioCell);
        if (scenarioNumber < 1 || scenarioNumber > scenarios.size())
            return std::nullopt;
        const qsizetype s = scenarioNumber - 1;
        const ScenarioData &scenario = scenarios.at(s);
        const std::optional<QByteArrayView> numberCell = cellAt();
        if (!numberCell || at >= text.size() || text[at] != ',')
            return std::nullopt;
        ++at;
        const qint32 number = numberCell->isEmpty() ? 0 : plainDigits(*numberCell);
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
        if (!(!containsSeparator(surname) && exported.take(text, at, surname)) && !readChanged(2))
            return std::nullopt;
        const QByteArray &givenName = names.givenNameCell(base.NameData);
        if (!(!containsSeparator(givenName) && exported.take(text, at, givenName))
            && !readChanged(3))
            return std::nullopt;
        for (const ExportedCells::FieldStep &step : exported.steps()) {
            if (ExportedCells::takeStep(text, at, step, baseBytes))
                continue;
            for (qsizetype c = step.from; c < step.to; ++c) {
                if (!exported.takeField(text, at, c, base, baseBytes) && !readChanged(c))
                    return std::nullopt;
            }
        }
        if (!takeHidden(text, at, baseBytes) && !readChanged(last))
            return std::nullopt;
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
