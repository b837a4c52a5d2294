#include "RosterTable.h"

#include "platform/Cp932.h"
#include "roster/NameText.h"
#include "roster/RegisterDelete.h"
#include "scenario/ByteHelpers.h"
#include "scenario/NameCodes.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"

#include <QHash>
#include <QRandomGenerator>

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>

namespace {

// One officer as an exchange file holds it: the unit whose bytes the hidden column keeps.
constexpr qsizetype recordBytes = officerSize;
using RecordBytes = OfficerRecord;

RecordBytes bytesOf(const OfficerDetail &officer)
{
    return officerRecord(officer);
}

OfficerDetail officerOf(const RecordBytes &bytes)
{
    return Fnc_ReadDetail(QByteArray(reinterpret_cast<const char *>(bytes.data()), recordBytes), 0);
}

// The bits of an officer's bytes that some column shows: every field's bits and the name codes.
// Storing a field's widest value sets all of its bits and none of any other.
RecordBytes shownBits()
{
    OfficerDetail officer;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields)
            setFieldValue(field, recordsOf(officer), field.offset + 0xFFFF);
    }
    NameData &name = officer.NameData;
    for (qint32 *code : {&name.Sei1, &name.Sei2, &name.Sei3, &name.Mei1, &name.Mei2, &name.Mei3})
        *code = 0xFFFF;
    return bytesOf(officer);
}

const RecordBytes &shownMask()
{
    static const RecordBytes mask = shownBits();
    return mask;
}

// The offsets of the bytes that hold hidden bits, in increasing order.
const QList<qsizetype> &hiddenOffsets()
{
    static const QList<qsizetype> offsets = [] {
        QList<qsizetype> list;
        for (qsizetype k = 0; k < recordBytes; ++k) {
            if (shownMask()[k] != 0xFF)
                list.append(k);
        }
        return list;
    }();
    return offsets;
}

const QString hiddenPrefix = QStringLiteral("x:");
constexpr char16_t hexDigits[] = u"0123456789ABCDEF";

QString hiddenText(const RecordBytes &bytes)
{
    QString text = hiddenPrefix;
    for (const qsizetype k : hiddenOffsets()) {
        const quint8 hidden = bytes[k] & ~shownMask()[k];
        text += QChar(hexDigits[hidden >> 4]);
        text += QChar(hexDigits[hidden & 0xF]);
    }
    return text;
}

// Whether a cell's bytes are hiddenText(bytes), without building it.
bool isHiddenText(QByteArrayView cell, const RecordBytes &bytes)
{
    const QList<qsizetype> &offsets = hiddenOffsets();
    const RecordBytes &mask = shownMask();
    if (cell.size() != hiddenPrefix.size() + 2 * offsets.size() || cell[0] != 'x' || cell[1] != ':')
        return false;
    qsizetype at = hiddenPrefix.size();
    for (const qsizetype k : offsets) {
        const quint8 hidden = bytes[k] & ~mask[k];
        if (cell[at] != char(hexDigits[hidden >> 4])
            || cell[at + 1] != char(hexDigits[hidden & 0xF]))
            return false;
        at += 2;
    }
    return true;
}

// A field's value read straight from an officer's bytes. Checking a whole roster reads every
// field of every officer; this reads the bits that storing a value through setFieldValue was
// seen to set, and gives what fieldValue gives.
class FieldReader
{
public:
    explicit FieldReader(const OfficerField &field)
        : m_offset(field.offset)
    {
        // Which bit of the bytes each bit of the value lands in, as far as the value reaches.
        for (int bit = 0; bit < 16; ++bit) {
            OfficerDetail probe;
            setFieldValue(field, recordsOf(probe), field.offset + (1 << bit));
            const RecordBytes bytes = bytesOf(probe);
            int setBits = 0;
            Run run {};
            for (qsizetype k = 0; k < recordBytes; ++k) {
                for (int j = 0; j < 8; ++j) {
                    if (bytes[k] & (1 << j)) {
                        ++setBits;
                        run = {quint8(k), quint8(j), 1, quint8(bit)};
                    }
                }
            }
            if (setBits == 0)
                break;
            if (setBits > 1) {
                m_valid = false;
                return;
            }
            // Value bits that follow each other in one byte form one run.
            if (m_runCount > 0) {
                Run &last = m_runs[m_runCount - 1];
                if (last.byte == run.byte && last.shift + last.width == run.shift
                    && last.valueShift + last.width == bit) {
                    ++last.width;
                    continue;
                }
            }
            m_runs[m_runCount++] = run;
        }
        // Trusted only where it agrees with fieldValue on officers of every kind of byte.
        QRandomGenerator random(0x6b6f7269);
        for (int trial = 0; trial < 64 && m_valid; ++trial) {
            RecordBytes bytes {};
            for (quint8 &byte : bytes)
                byte = quint8(random.bounded(256));
            m_valid = value(bytes) == fieldValue(field, recordsOf(officerOf(bytes)));
        }
    }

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
QList<Column> buildColumns()
{
    QList<Column> columns {
        {ColumnKind::Scenario, QStringLiteral("シナリオ"), nullptr, {}, {}, {}},
        {ColumnKind::Number, QStringLiteral("番号"), nullptr, {}, {}, {}},
        {ColumnKind::Surname, QStringLiteral("姓"), nullptr, {}, {}, {}},
        {ColumnKind::GivenName, QStringLiteral("名"), nullptr, {}, {}, {}},
    };
    QHash<QString, int> uses;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields)
            ++uses[fieldCaption(field)];
    }
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields) {
            const QString caption = fieldCaption(field);
            Column column {ColumnKind::Field,
                uses.value(caption) > 1 ? QString::fromUtf8(group.frame) + u'・' + caption
                                        : caption,
                &field, fieldNames(field), {}, FieldReader(field)};
            for (const QString &name : std::as_const(column.names))
                column.cells.append(name.toUtf8());
            if (!column.reader->isValid())
                column.reader.reset();
            columns.append(column);
        }
    }
    columns.append({ColumnKind::Hidden, QStringLiteral("非表示データ"), nullptr, {}, {}, {}});
    return columns;
}

const QList<Column> &columns()
{
    static const QList<Column> list = buildColumns();
    return list;
}

// The fixed columns that place a row.
constexpr qsizetype scenarioColumn = 0;
constexpr qsizetype numberColumn = 1;

// A field's value as the window shows it; a code that has no letter or item is written as its
// number.
QString fieldCell(const Column &column, qint32 value)
{
    if (value >= 0 && value < column.names.size())
        return column.names.at(value);
    return QString::number(value);
}

// What a cell holds once a spreadsheet's additions are taken away: the apostrophe that keeps a
// cell as text, and for anything but a name the spaces around it and full-width forms of digits
// and letters, which an input method types.
QString plainCell(QByteArrayView cell)
{
    return unguardedCell(csvCellText(cell)).normalized(QString::NormalizationForm_KC).trimmed();
}

// Whether a cell holds nothing but spaces; decoded only where a character past ASCII might be one.
bool isBlank(QByteArrayView cell)
{
    for (const char c : cell) {
        if (quint8(c) >= 0x80)
            return csvCellText(cell).trimmed().isEmpty();
        if (!QChar::isSpace(uchar(c)))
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

std::optional<qint32> digitsOf(QByteArrayView cell)
{
    const qint32 n = plainDigits(cell);
    return n < 0 ? std::nullopt : std::optional<qint32>(n);
}

std::optional<qint32> integerOf(const QString &text)
{
    bool ok = false;
    const qint32 n = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QString namesList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'「' + name + u'」');
    return quoted.join(u'、');
}

// The value of a changed field cell, taken as the window takes what it is given (after the
// spreadsheet's forms are undone: a sign or leading zeros, a letter in lower case); or why not.
std::variant<qint32, QString> parseField(const Column &column, const QString &text)
{
    const OfficerField &field = *column.field;
    switch (field.kind) {
    case FieldKind::Number: {
        const std::optional<qint32> n = integerOf(text);
        if (!n)
            return QStringLiteral("整数ではありません: 「%1」").arg(text);
        if (const std::optional<qint32> value = fieldValueOfText(field, QString::number(*n)))
            return *value;
        return QStringLiteral("%1 から %2 までの数にしてください: %3")
            .arg(field.lower)
            .arg(field.upper)
            .arg(*n);
    }
    case FieldKind::Flag:
        if (const std::optional<qint32> value = fieldValueOfText(field, text))
            return *value;
        return QStringLiteral("0 か 1 にしてください: 「%1」").arg(text);
    case FieldKind::Rank:
        if (const std::optional<qint32> value = fieldValueOfText(field, text.toUpper()))
            return *value;
        return QStringLiteral("%1 のどれかにしてください: 「%2」")
            .arg(namesList(column.names), text);
    case FieldKind::Choice:
        if (const std::optional<qint32> value = fieldValueOfText(field, text))
            return *value;
        return QStringLiteral("%1 のどれかにしてください: 「%2」")
            .arg(namesList(column.names), text);
    }
    return QStringLiteral("この列は読み込めません。");
}

constexpr qsizetype nameBytes = 6;

// The three codes of a changed name part; or why the name cannot be stored as typed.
std::variant<std::array<qint32, 3>, QString> parseName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("空白だけの名前は付けられません。");
    std::array<quint8, 6> bytes {};
    GSub_ConvertNameVal(text, bytes);
    const std::array<qint32, 3> codes {qint32(GFnc_GetDword(bytes[1], bytes[0], 0, 0)),
        qint32(GFnc_GetDword(bytes[3], bytes[2], 0, 0)),
        qint32(GFnc_GetDword(bytes[5], bytes[4], 0, 0))};
    // Stored only when the codes read back as exactly the text: a longer name would be cut.
    if (GFnc_ConvertNameStr(codes[0], codes[1], codes[2]) == text)
        return codes;
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, width);
        const std::optional<QByteArray> encoded = Cp932::encode(character);
        if (!encoded || encoded->isEmpty())
            return QStringLiteral("Shift_JIS（コードページ 932）にない文字「%1」があります。")
                .arg(character);
        if (encoded->contains('\0'))
            return QStringLiteral("名前に使えない文字があります。");
        length += encoded->size();
        i += width;
    }
    if (length > nameBytes)
        return QStringLiteral(
            "長すぎます。Shift_JIS で %1 バイトあり、%2 バイト（全角 %3 文字）までです。")
            .arg(length)
            .arg(nameBytes)
            .arg(nameBytes / 2);
    return QStringLiteral("名前に使えない文字があります。");
}

// The hidden bytes a cell gives; or why it gives none.
std::variant<QByteArray, QString> parseHidden(const QString &text)
{
    const qsizetype digits = 2 * hiddenOffsets().size();
    const QString expected = QStringLiteral("「x:」と 16 進数 %1 桁にしてください。").arg(digits);
    if (!text.startsWith(hiddenPrefix, Qt::CaseInsensitive) || text.size() != 2 + digits)
        return expected;
    const QStringView hex = QStringView(text).sliced(2);
    for (const QChar c : hex) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return expected;
    }
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const qsizetype offset = hiddenOffsets().at(k);
        if (quint8(bytes.at(k)) & shownMask()[offset])
            return QStringLiteral("%1 バイト目に、ほかの列で表すビットが立っています。").arg(k + 1);
    }
    return bytes;
}

void applyHidden(OfficerDetail &officer, const QByteArray &hidden)
{
    RecordBytes bytes = bytesOf(officer);
    for (qsizetype k = 0; k < hidden.size(); ++k) {
        const qsizetype offset = hiddenOffsets().at(k);
        bytes[offset] = quint8((bytes[offset] & shownMask()[offset]) | quint8(hidden.at(k)));
    }
    officer = officerOf(bytes);
}

OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index)
{
    return {scenario.AppData.at(index), scenario.PrsData.at(index), scenario.NameData.at(index)};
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

const OfficerDetail &registeredOfficer()
{
    static const OfficerDetail officer = newOfficer();
    return officer;
}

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
    const RecordBytes &bytes, NameCells &names)
{
    switch (column.kind) {
    case ColumnKind::Scenario:
    case ColumnKind::Number:
        return true;
    case ColumnKind::Surname:
        return names.isSurname(cell, base.NameData);
    case ColumnKind::GivenName:
        return names.isGivenName(cell, base.NameData);
    case ColumnKind::Field: {
        const qint32 stored = column.valueOf(base, bytes);
        if (stored >= 0 && stored < column.cells.size())
            return cell == column.cells.at(stored);
        return plainDigits(cell) == stored;
    }
    case ColumnKind::Hidden:
        return isHiddenText(cell, bytes);
    }
    return false;
}

// Reads a changed cell into officer, or reports why it cannot.
void readCell(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    OfficerDetail &officer, RowFaults &faults)
{
    switch (column.kind) {
    case ColumnKind::Scenario:
    case ColumnKind::Number:
        return;
    case ColumnKind::Surname:
    case ColumnKind::GivenName: {
        const QString text = unguardedCell(csvCellText(cell));
        const bool surname = column.kind == ColumnKind::Surname;
        if (text.isEmpty()
            || text == (surname ? surnameText(base.NameData) : givenNameText(base.NameData)))
            return;
        const auto codes = parseName(text);
        if (const QString *reason = std::get_if<QString>(&codes)) {
            faults.add(column.caption, *reason);
            return;
        }
        const auto &stored = std::get<std::array<qint32, 3>>(codes);
        NameData &name = officer.NameData;
        (surname ? name.Sei1 : name.Mei1) = stored[0];
        (surname ? name.Sei2 : name.Mei2) = stored[1];
        (surname ? name.Sei3 : name.Mei3) = stored[2];
        return;
    }
    case ColumnKind::Field: {
        const OfficerField &field = *column.field;
        const qint32 stored = fieldValue(field, recordsOf(base));
        // Plain digits that the box takes need none of the forms a spreadsheet may add undone: the
        // edit a whole column of a roster gets.
        if (field.kind == FieldKind::Number) {
            const qint32 typed = plainDigits(cell);
            if (typed >= 0 && fieldAccepts(field, typed)) {
                if (typed != stored)
                    setFieldValue(field, recordsOf(officer), typed);
                return;
            }
        }
        const QString text = plainCell(cell);
        // A number written differently ("007", " 7") that is still the stored one is no change,
        // also where the window could not take it.
        if (text.isEmpty() || integerOf(text) == stored)
            return;
        const auto value = parseField(column, text);
        if (const QString *reason = std::get_if<QString>(&value)) {
            faults.add(column.caption, *reason);
            return;
        }
        if (std::get<qint32>(value) != stored)
            setFieldValue(field, recordsOf(officer), std::get<qint32>(value));
        return;
    }
    case ColumnKind::Hidden: {
        const QString text = plainCell(cell);
        if (text.isEmpty() || text.compare(hiddenText(bytesOf(base)), Qt::CaseInsensitive) == 0)
            return;
        const auto hidden = parseHidden(text);
        if (const QString *reason = std::get_if<QString>(&hidden)) {
            faults.add(column.caption, *reason);
            return;
        }
        applyHidden(officer, std::get<QByteArray>(hidden));
        return;
    }
    }
}

} // namespace

QList<CsvRow> exportRoster(
    const QList<ScenarioData> &scenarios, std::optional<qsizetype> onlyScenario)
{
    QList<CsvRow> rows;
    CsvRow header;
    for (const Column &column : columns())
        header.append(column.caption);
    rows.append(header);
    for (qsizetype s = 0; s < scenarios.size(); ++s) {
        if (onlyScenario && *onlyScenario != s)
            continue;
        const ScenarioData &scenario = scenarios.at(s);
        for (qsizetype i = 0; i < scenario.NameData.size(); ++i) {
            const OfficerDetail officer = officerAt(scenario, i);
            CsvRow row;
            row.reserve(columns().size());
            for (const Column &column : columns()) {
                switch (column.kind) {
                case ColumnKind::Scenario:
                    row.append(QString::number(s + 1));
                    break;
                case ColumnKind::Number:
                    row.append(QString::number(i + 1));
                    break;
                case ColumnKind::Surname:
                    row.append(guardedCell(surnameText(officer.NameData)));
                    break;
                case ColumnKind::GivenName:
                    row.append(guardedCell(givenNameText(officer.NameData)));
                    break;
                case ColumnKind::Field:
                    row.append(fieldCell(column, fieldValue(*column.field, recordsOf(officer))));
                    break;
                case ColumnKind::Hidden:
                    row.append(hiddenText(bytesOf(officer)));
                    break;
                }
            }
            rows.append(row);
        }
    }
    return rows;
}

namespace {

// The import's result once every row has given its officer: the faults of overfull scenarios, or
// the scenarios of the file rebuilt from their rows.
RosterImport finishImport(RosterImport result, QList<ScenarioData> rosters,
    const QList<qsizetype> &overflowRow, const QList<ScenarioData> &scenarios)
{
    for (qsizetype s = 0; s < rosters.size(); ++s) {
        if (overflowRow[s] > 0)
            result.faults.append({overflowRow[s], columns().at(scenarioColumn).caption,
                QStringLiteral("シナリオ%1 の武将が %2 人で、%3 人を超えています。")
                    .arg(s + 1)
                    .arg(rosters[s].NameData.size())
                    .arg(maxOfficers)});
    }
    if (!result.faults.isEmpty())
        return result;

    result.scenarios = scenarios;
    for (qsizetype s = 0; s < rosters.size(); ++s) {
        if (rosters[s].NameData.isEmpty())
            continue;
        result.scenarios[s] = std::move(rosters[s]);
        result.importedScenarios.append(s);
    }
    return result;
}

// Adds an officer to the end of a scenario's new roster.
void appendOfficer(ScenarioData &roster, const OfficerDetail &officer)
{
    roster.AppData.append(officer.AppData);
    roster.PrsData.append(officer.PrsData);
    roster.NameData.append(officer.NameData);
}

enum class CellCheck { ChangedOnly, EveryCell };

RosterImport importRows(
    const CsvTable &table, const QList<ScenarioData> &scenarios, CellCheck check)
{
    RosterImport result;
    QList<TableFault> &faults = result.faults;
    const QList<Column> &ours = columns();
    if (table.rowCount() == 0) {
        faults.append({1, QString(), QStringLiteral("見出しの行がありません。")});
        return result;
    }

    // Which column of the file each of ours is, by caption: the player may reorder or leave out
    // columns, but a caption that names none of ours would lose what is under it.
    QHash<QString, qsizetype> known;
    for (qsizetype c = 0; c < columns().size(); ++c)
        known.insert(columns().at(c).caption, c);
    const qsizetype headerCells = table.cellCount(0);
    QList<qsizetype> fileColumnOf(columns().size(), -1);
    QList<qsizetype> untitled;
    for (qsizetype k = 0; k < headerCells; ++k) {
        const QString caption = unguardedCell(csvCellText(table.cell(0, k))).trimmed();
        if (caption.isEmpty()) {
            untitled.append(k);
            continue;
        }
        const auto found = known.constFind(caption);
        if (found == known.constEnd())
            faults.append({1, caption, QStringLiteral("この見出しの列はありません。")});
        else if (fileColumnOf[*found] >= 0)
            faults.append({1, caption, QStringLiteral("同じ見出しの列が二つあります。")});
        else
            fileColumnOf[*found] = k;
    }
    if (fileColumnOf[scenarioColumn] < 0) {
        faults.append(
            {1, ours.at(scenarioColumn).caption, QStringLiteral("この列がないと読み込めません。")});
        return result;
    }

    const QList<qsizetype> &cellOf = fileColumnOf;
    NameCells names;
    QList<ScenarioData> rosters(scenarios.size());
    QList<qsizetype> overflowRow(scenarios.size(), 0);
    for (qsizetype r = 1; r < table.rowCount(); ++r) {
        const qsizetype rowNumber = r + 1;
        const CsvTable::Row row = table.row(r);
        const qsizetype cells = row.size();
        bool blank = true;
        for (qsizetype k = 0; k < cells && blank; ++k)
            blank = isBlank(row.cell(k));
        if (blank)
            continue;
        RowFaults rowFaults(rowNumber, faults);
        for (const qsizetype k : std::as_const(untitled)) {
            if (!isBlank(row.cell(k)))
                rowFaults.add(QString(),
                    QStringLiteral("%1 列目は見出しがないのに値があります。").arg(k + 1));
        }
        for (qsizetype k = headerCells; k < cells; ++k) {
            if (!isBlank(row.cell(k))) {
                rowFaults.add(
                    QString(), QStringLiteral("%1 列目は見出しより右にあります。").arg(k + 1));
                break;
            }
        }

        const QByteArrayView scenarioCell = row.cell(cellOf[scenarioColumn]);
        std::optional<qint32> scenarioNumber = digitsOf(scenarioCell);
        if (!scenarioNumber)
            scenarioNumber = integerOf(plainCell(scenarioCell));
        if (!scenarioNumber || *scenarioNumber < 1 || *scenarioNumber > scenarios.size()) {
            rowFaults.add(ours.at(scenarioColumn).caption,
                QStringLiteral("1 から %1 までのシナリオの番号にしてください: 「%2」")
                    .arg(scenarios.size())
                    .arg(plainCell(scenarioCell)));
            continue;
        }
        const qsizetype s = *scenarioNumber - 1;
        const ScenarioData &scenario = scenarios.at(s);

        // The officer the row was exported from, or a new one for a row the player added.
        OfficerDetail base = registeredOfficer();
        const QByteArrayView numberView = row.cell(cellOf[numberColumn]);
        std::optional<qint32> number = digitsOf(numberView);
        const QString numberCell = number ? QString() : plainCell(numberView);
        if (number || !numberCell.isEmpty()) {
            if (!number)
                number = integerOf(numberCell);
            if (!number)
                rowFaults.add(ours.at(numberColumn).caption,
                    QStringLiteral("武将の番号にしてください（新しい武将は空欄）: 「%1」")
                        .arg(numberCell));
            else if (*number >= 1 && *number <= scenario.NameData.size())
                base = officerAt(scenario, *number - 1);
        }

        OfficerDetail officer = base;
        const RecordBytes baseBytes = bytesOf(base);
        for (qsizetype c = 0; c < ours.size(); ++c) {
            const QByteArrayView cell = row.cell(cellOf[c]);
            const Column &column = ours.at(c);
            if (!cell.isEmpty()
                && (check == CellCheck::EveryCell
                    || !unchanged(column, cell, base, baseBytes, names)))
                readCell(column, cell, base, officer, rowFaults);
        }

        ScenarioData &roster = rosters[s];
        appendOfficer(roster, officer);
        if (roster.NameData.size() == maxOfficers + 1)
            overflowRow[s] = rowNumber;
    }

    return finishImport(std::move(result), std::move(rosters), overflowRow, scenarios);
}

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

RosterImport importRoster(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows(table, scenarios, CellCheck::ChangedOnly);
}

RosterImport importRosterCellByCell(const CsvTable &table, const QList<ScenarioData> &scenarios)
{
    return importRows(table, scenarios, CellCheck::EveryCell);
}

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
