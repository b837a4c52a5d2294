/*
 * Translates between an officer's binary record and the text cells of the roster table, in both
 * directions. A column list built once from officerFieldGroups drives it; shownMask and
 * hiddenOffsets, both derived by probing the record, split its bits between the ordinary columns
 * and the hidden one, so that together the cells cover every bit. unchanged compares a cell with
 * the stored value, readCell parses an edited one and writes only what differs from the base
 * officer, and finishImport hands over the rosters only when no fault was recorded.
 */
#include "RosterColumns.h"

#include "platform/Cp932.h"
#include "roster/RegisterDelete.h"
#include "scenario/ByteHelpers.h"
#include "scenario/NameCodes.h"

#include <QRandomGenerator>

#include <variant>

namespace RosterColumns {

namespace {

// The bits of an officer's bytes that some column shows: every field's bits and the name codes.
// Storing a field's widest value sets all of its bits and none of any other.
RecordBytes shownBits()
{
    OfficerDetail officer;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        // The offset is added so that the raw value stored is 0xFFFF, all ones over the field's
        // whole width.
        for (const OfficerField &field : group.fields)
            setFieldValue(field, recordsOf(officer), field.offset + 0xFFFF);
    }
    NameData &name = officer.NameData;
    for (qint32 *code : {&name.Sei1, &name.Sei2, &name.Sei3, &name.Mei1, &name.Mei2, &name.Mei3})
        *code = 0xFFFF;
    return bytesOf(officer);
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
        // Written out again from the integer, so that 007 reaches fieldValueOfText as 7.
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
        // readCell has already normalised width and spaces through plainCell, but not letter case;
        // a rank is looked up in upper case.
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
    // From here on the name is refused; the loop only finds out why. The first character that
    // cannot be encoded is named, and otherwise the byte length decides.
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
    // Four full-width characters of two bytes make 8, above 6; six half-width ones of one byte
    // just fit.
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
        // Checked by hand because QByteArray::fromHex skips characters that are not hexadecimal
        // instead of failing, which would shift the bytes after them.
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return expected;
    }
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const qsizetype offset = hiddenOffsets().at(k);
        // A bit that another column shows may not be set here, or one bit would have two sources.
        // With a mask of 0xF0, 0x05 passes and 0x15 is refused. The number told counts the bytes
        // of the cell from 1; it is not the record's offset.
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
        // Only the hidden bits are replaced, so edits from other columns survive. With a mask of
        // 0xF0, 0x3A and a hidden 0x05 give 0x35. The plain OR relies on parseHidden having
        // refused shown bits.
        bytes[offset] = quint8((bytes[offset] & shownMask()[offset]) | quint8(hidden.at(k)));
    }
    officer = officerOf(bytes);
}

// The columns in the order they are written. A caption that two frames share gets its frame's
// name before it, so that every caption names one column.
QList<Column> buildColumns()
{
    // The leading columns are also reached by fixed index, as finishImport does with
    // scenarioColumn, so their order matters.
    QList<Column> columns {
        {ColumnKind::Scenario, QStringLiteral("シナリオ"), nullptr, {}, {}, {}},
        {ColumnKind::Number, QStringLiteral("番号"), nullptr, {}, {}, {}},
        {ColumnKind::Surname, QStringLiteral("姓"), nullptr, {}, {}, {}},
        {ColumnKind::GivenName, QStringLiteral("名"), nullptr, {}, {}, {}},
    };
    // Uses are counted over all groups first, because the first of two equal captions needs its
    // prefix too.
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
            // The UTF-8 form of each name lets unchanged compare a cell's bytes without decoding
            // them.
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

} // namespace

RecordBytes bytesOf(const OfficerDetail &officer)
{
    return officerRecord(officer);
}

OfficerDetail officerOf(const RecordBytes &bytes)
{
    return Fnc_ReadDetail(QByteArray(reinterpret_cast<const char *>(bytes.data()), recordBytes), 0);
}

const RecordBytes &shownMask()
{
    static const RecordBytes mask = shownBits();
    return mask;
}

const QList<qsizetype> &hiddenOffsets()
{
    static const QList<qsizetype> offsets = [] {
        QList<qsizetype> list;
        for (qsizetype k = 0; k < recordBytes; ++k) {
            // Listed as soon as one of its bits is hidden. The ascending order fixes which byte
            // each pair of digits stands for, in writing and in reading.
            if (shownMask()[k] != 0xFF)
                list.append(k);
        }
        return list;
    }();
    return offsets;
}

QString hiddenText(const RecordBytes &bytes)
{
    QString text = hiddenPrefix;
    for (const qsizetype k : hiddenOffsets()) {
        // Shown bits are written as 0: with a mask of 0xF0, 0x3A leaves 0x0A, high digit first.
        const quint8 hidden = bytes[k] & ~shownMask()[k];
        text += QLatin1Char(hexDigits[hidden >> 4]);
        text += QLatin1Char(hexDigits[hidden & 0xF]);
    }
    return text;
}

// Gives the answer of comparing with hiddenText, but without building that string. Digits in
// another letter case count as different here; readCell compares again without regard to case.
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

// Learns where a field's bits lie by probing: one value bit at a time is stored in an otherwise
// default officer, and the record is searched for the bit that came up.
FieldReader::FieldReader(const OfficerField &field)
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
        // A run maps one value bit to one record bit, so a field that sets several cannot be read
        // this way.
        if (setBits > 1) {
            m_valid = false;
            return;
        }
        // Value bits that follow each other in one byte form one run.
        if (m_runCount > 0) {
            // Value bits 0 to 7 at shifts 0 to 7 of one byte grow into a single run of width 8;
            // bit 8, landing in the next byte, opens a second.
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
    // The seed is fixed, so the same bytes are tried in every run and the outcome does not vary.
    // The first mismatch ends the trials and leaves the reader invalid.
    for (int trial = 0; trial < 64 && m_valid; ++trial) {
        RecordBytes bytes {};
        for (quint8 &byte : bytes)
            byte = quint8(random.bounded(256));
        m_valid = value(bytes) == fieldValue(field, recordsOf(officerOf(bytes)));
    }
}

const QList<Column> &columns()
{
    static const QList<Column> list = buildColumns();
    return list;
}

QString plainCell(QByteArrayView cell)
{
    // The guarding apostrophe goes before normalisation, which turns full-width digits into ASCII
    // ones: １２ becomes 12.
    return unguardedCell(csvCellText(cell)).normalized(QString::NormalizationForm_KC).trimmed();
}

std::optional<qint32> integerOf(const QString &text)
{
    bool ok = false;
    // Fails on empty text, on anything besides a number, and on values outside 32 bits.
    const qint32 n = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

OfficerDetail officerAt(const ScenarioData &scenario, qsizetype index)
{
    // One officer is spread over three lists at the same index, so these must have equal lengths.
    return {scenario.AppData.at(index), scenario.PrsData.at(index), scenario.NameData.at(index)};
}

const OfficerDetail &registeredOfficer()
{
    static const OfficerDetail officer = newOfficer();
    return officer;
}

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
        // A value that has a name must match that name's bytes; one outside the names is compared
        // as a number.
        if (stored >= 0 && stored < column.cells.size())
            return cell == column.cells.at(stored);
        return plainDigits(cell) == stored;
    }
    case ColumnKind::Hidden:
        return isHiddenText(cell, bytes);
    }
    return false;
}

// Compares with base but writes to officer, so the comparison does not depend on edits made
// before. An empty cell keeps what is stored, and a refused one adds a fault and leaves officer as
// it was.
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
        // The stored name passes unparsed, so a row can keep a name that parseName would refuse.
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
                // A number the field does not accept is not refused here; it falls through to
                // parseField, which words the fault.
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

RosterImport finishImport(RosterImport result, QList<ScenarioData> rosters,
    const QList<qsizetype> &overflowRow, const QList<ScenarioData> &scenarios)
{
    for (qsizetype s = 0; s < rosters.size(); ++s) {
        // Zero means that the scenario did not overflow; otherwise it is the row the fault is
        // reported on.
        if (overflowRow[s] > 0)
            result.faults.append({overflowRow[s], columns().at(scenarioColumn).caption,
                QStringLiteral("シナリオ%1 の武将が %2 人で、%3 人を超えています。")
                    .arg(s + 1)
                    .arg(rosters[s].NameData.size())
                    .arg(maxOfficers)});
    }
    // A single fault holds back every scenario, including those without one.
    if (!result.faults.isEmpty())
        return result;

    // Starts from the rosters passed in, so a scenario with no officers in the import keeps the
    // ones it had.
    result.scenarios = scenarios;
    for (qsizetype s = 0; s < rosters.size(); ++s) {
        if (rosters[s].NameData.isEmpty())
            continue;
        result.scenarios[s] = std::move(rosters[s]);
        result.importedScenarios.append(s);
    }
    return result;
}

void appendOfficer(ScenarioData &roster, const OfficerDetail &officer)
{
    // All three lists grow together, which keeps the shared index of officerAt valid.
    roster.AppData.append(officer.AppData);
    roster.PrsData.append(officer.PrsData);
    roster.NameData.append(officer.NameData);
}

} // namespace RosterColumns
