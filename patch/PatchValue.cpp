#include "PatchValue.h"

#include "roster/NameText.h"
#include "scenario/OfficerFields.h"

using namespace RosterColumns;

namespace PatchValue {

namespace {

const NameCodeMembers *namePart(const Column &column)
{
    if (column.kind == ColumnKind::Surname)
        return &surnameCodes;
    if (column.kind == ColumnKind::GivenName)
        return &givenNameCodes;
    return nullptr;
}

// A hidden byte's bits: x:HH, only bits that no column shows.
std::optional<QString> parseHiddenByte(qint16 offset, const QString &text, Value &value)
{
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    bool ok = plain.size() == hiddenPrefix.size() + 2
        && plain.startsWith(hiddenPrefix, Qt::CaseInsensitive);
    const int bits = ok ? QStringView(plain).sliced(hiddenPrefix.size()).toInt(&ok, 16) : 0;
    if (!ok || bits < 0)
        return QStringLiteral("「x:」と 16 進数 2 桁にしてください: 「%1」").arg(text);
    if (bits & shownBits[std::size_t(offset)])
        return QStringLiteral("ほかの列で表すビットが立っています: 「%1」").arg(text);
    value.number = bits;
    return std::nullopt;
}

// Each column's letters or items that are their own plain form (what the import reads after NFKC,
// trimming and, for ranks, upper case) and no number: a cell that says one of them as export
// writes it is that code, without the import's reading.
const QList<QList<bool>> &plainNames()
{
    static const QList<QList<bool>> all = [] {
        QList<QList<bool>> plain;
        for (const Column &column : columns()) {
            QList<bool> ofColumn;
            for (const QString &name : column.names) {
                const QString read = column.field.kind == FieldKind::Rank ? name.toUpper() : name;
                ofColumn.append(read.normalized(QString::NormalizationForm_KC).trimmed() == name
                    && !integerOf(name));
            }
            plain.append(ofColumn);
        }
        return plain;
    }();
    return all;
}

// The value of a field's cell as export writes it (plain digits the field takes, or one of its
// letters or items); -1 for any other text, left to the import's reading.
qint32 exportedField(qint16 index, const Column &column, const QString &text)
{
    const FieldKind kind = column.field.kind;
    if (kind == FieldKind::Number || kind == FieldKind::Flag) {
        const qsizetype size = text.size();
        if (size == 0 || size > 9)
            return -1;
        qint32 n = 0;
        for (const QChar c : text) {
            const unsigned digit = unsigned(c.unicode()) - '0';
            if (digit > 9)
                return -1;
            n = 10 * n + qint32(digit);
        }
        return fieldAccepts(column.field, n) ? n : -1;
    }
    const qsizetype code = column.names.indexOf(text);
    return code >= 0 && plainNames().at(index).at(code) ? qint32(code) : -1;
}

} // namespace

std::optional<QString> parse(const PatchItem &item, const QString &text, Value &value)
{
    value = Value {};
    value.read = true;
    value.text = text;
    if (text.isEmpty() || item.isMove())
        return std::nullopt;
    value.present = true;
    if (item.hiddenByte >= 0)
        return parseHiddenByte(item.hiddenByte, text, value);
    const Column &column = columns().at(item.column);
    if (column.kind == ColumnKind::Field) {
        if (const qint32 code = exportedField(item.column, column, text); code >= 0) {
            value.number = code;
            return std::nullopt;
        }
    }
    // The import's own reading of a typed cell, from an officer that holds nothing: the one rule
    // of what a cell may say.
    static const OfficerDetail blank {};
    OfficerDetail read = blank;
    QList<TableFault> faults;
    RowFaults rowFaults(0, faults);
    readCell(column, guardedCell(text).toUtf8(), blank, read, rowFaults);
    if (!faults.isEmpty()) {
        // A patch says what archives hold, and an archive may hold a value the window would not
        // take (政才 150, a code without a letter), which export writes as its number: diff must
        // write no patch that cannot be read back. Any number the field's bits hold is taken.
        if (column.kind == ColumnKind::Field) {
            const std::optional<qint32> n = integerOf(text);
            // No field holds more than a word; checked first, so that n - offset cannot overflow.
            if (n && *n >= column.field.offset && *n - column.field.offset <= 0xFFFF) {
                OfficerDetail held = blank;
                setFieldValue(column.field, recordsOf(held), *n);
                if (fieldValue(column.field, recordsOf(held)) == *n) {
                    value.number = *n;
                    return std::nullopt;
                }
            }
        }
        return faults.front().reason;
    }
    if (const NameCodeMembers *part = namePart(column)) {
        value.codes = nameCodesIn(read.NameData, *part);
        return std::nullopt;
    }
    value.number = fieldValue(column.field, recordsOf(read));
    return std::nullopt;
}

Value valueOf(const PatchItem &item, const QString &text, const Value &value)
{
    if (value.read && value.text == text)
        return value;
    Value read;
    parse(item, text, read);
    return read;
}

bool holds(const PatchItem &item, const Value &value, const OfficerDetail &officer,
    const RecordBytes &bytes)
{
    if (!value.present)
        return false;
    if (item.hiddenByte >= 0) {
        const auto k = std::size_t(item.hiddenByte);
        return (bytes[k] & ~shownBits[k]) == value.number;
    }
    const Column &column = columns().at(item.column);
    if (const NameCodeMembers *part = namePart(column)) {
        // Other codes may still read as the same text; the text is what the player sees.
        return nameCodesIn(officer.NameData, *part) == value.codes
            || nameText(officer.NameData, *part) == value.text;
    }
    return fieldValueIn(column.field, bytes) == value.number;
}

void store(const PatchItem &item, const Value &value, OfficerDetail &officer)
{
    if (!value.present)
        return;
    if (item.hiddenByte >= 0) {
        RecordBytes bytes = bytesOf(officer);
        const auto k = std::size_t(item.hiddenByte);
        bytes[k] = quint8((bytes[k] & shownBits[k]) | quint8(value.number));
        officer = officerOf(bytes);
        return;
    }
    const Column &column = columns().at(item.column);
    if (const NameCodeMembers *part = namePart(column)) {
        storeNameCodes(officer.NameData, *part, value.codes);
        return;
    }
    setFieldValue(column.field, recordsOf(officer), value.number);
}

QString textOf(const PatchItem &item, const OfficerDetail &officer)
{
    if (item.isMove())
        return {};
    if (item.hiddenByte >= 0) {
        const auto k = std::size_t(item.hiddenByte);
        return hiddenByteText(quint8(bytesOf(officer)[k] & ~shownBits[k]));
    }
    const Column &column = columns().at(item.column);
    if (const NameCodeMembers *part = namePart(column))
        return nameText(officer.NameData, *part);
    return unguardedCell(officerCell(column, officer));
}

const QList<PatchItem> &wholeOfficerItems()
{
    static const QList<PatchItem> items = [] {
        QList<PatchItem> all;
        const QList<Column> &ours = columns();
        for (qsizetype c = 0; c < ours.size(); ++c) {
            const ColumnKind kind = ours.at(c).kind;
            if (kind != ColumnKind::Scenario && kind != ColumnKind::Number
                && kind != ColumnKind::Hidden)
                all.append({qint16(c), -1});
        }
        for (const quint8 k : hiddenOffsets)
            all.append({-1, qint16(k)});
        return all;
    }();
    return items;
}

} // namespace PatchValue
