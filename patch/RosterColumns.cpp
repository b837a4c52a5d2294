/*
 * Turns officers into spreadsheet cells and cells back into officers, a column at a time, and
 * finds the columns in which two officers differ. The column list is built once; nearly all the
 * rest takes a column and branches on its kind. Officers come in two forms, the structure and its
 * raw bytes, since fields share bytes and the bits no other column shows are reached only through
 * the bytes. Writing goes through officerCell. Reading goes through readCell, which compares a
 * cell with a base officer first, parses it only if it says something else, and reports what it
 * cannot take as a fault instead of storing it.
 */
#include "RosterColumns.h"

#include "platform/Cp932.h"
#include "scenario/NameCodes.h"
#include "scenario/RecordLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <variant>

namespace RosterColumns {

namespace {

// Upper case matters: isHiddenText compares a cell's bytes with these digits as they are.
constexpr char hexDigits[] = "0123456789ABCDEF";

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
    const OfficerField &field = column.field;
    switch (field.kind) {
    case FieldKind::Number: {
        const std::optional<qint32> n = integerOf(text);
        if (!n)
            return QStringLiteral("整数ではありません: 「%1」").arg(text);
        // The number is written out anew, so that "+7" and "007" both reach the field's check as
        // "7".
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
        // Both strings go in with one call, so that a "%2" in one of them is not taken for a place
        // to fill.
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

// A name part is three codes of two bytes, room for three full-width characters.
constexpr qsizetype nameBytes = 6;

// The three codes of a changed name part; or why the name cannot be stored as typed. The reason
// shows the text read: a spreadsheet may have rewritten a cell the player never touched.
std::variant<NameCodes, QString> parseName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("「%1」は空白だけです。空白だけの名前は付けられません。").arg(text);
    const NameCodes codes = nameCodesOf(text);
    // Stored only when the codes read back as exactly the text: a longer name would be cut.
    if (GFnc_ConvertNameStr(codes[0], codes[1], codes[2]) == text)
        return codes;
    // From here on the name is already refused; the walk below only finds the most precise reason.
    // A character outside the code page is reported before the length, as the length cannot be
    // counted without its bytes.
    const QString unusable = QStringLiteral("「%1」には名前に使えない文字があります。").arg(text);
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is stepped over as one character, so that the message quotes it whole
        // and not half of it.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, width);
        const std::optional<QByteArray> encoded = Cp932::encode(character);
        if (!encoded || encoded->isEmpty())
            return QStringLiteral(
                "「%1」には Shift_JIS（コードページ 932）にない文字「%2」があります。")
                .arg(text, character);
        if (encoded->contains('\0'))
            return unusable;
        length += encoded->size();
        i += width;
    }
    // 「湯見新馬」 typed as one part is four characters of two bytes: 8 is more than 6, and the message
    // names 8 bytes, the limit of 6 and its 3 full-width characters.
    if (length > nameBytes)
        return QStringLiteral("「%1」は長すぎます。Shift_JIS で %2 バイトあり、%3 バイト（全角 %4 "
                              "文字）までです。")
            // At once: the text may hold "%2" itself.
            .arg(text, QString::number(length), QString::number(nameBytes),
                QString::number(nameBytes / 2));
    // Every character can be encoded and the length fits, yet the codes do not read back as the
    // text.
    return unusable;
}

// The hidden bytes a cell gives; or why it gives none.
std::variant<QByteArray, QString> parseHidden(const QString &text)
{
    const qsizetype digits = 2 * qsizetype(hiddenOffsets.size());
    const QString expected = QStringLiteral("「x:」と 16 進数 %1 桁にしてください。").arg(digits);
    if (!text.startsWith(hiddenPrefix, Qt::CaseInsensitive) || text.size() != 2 + digits)
        return expected;
    const QStringView hex = QStringView(text).sliced(2);
    // Checked before decoding because fromHex skips characters that are no hex digits: it would
    // give fewer bytes, and the rest would land on the wrong offsets.
    for (const QChar c : hex) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return expected;
    }
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const quint8 offset = hiddenOffsets[std::size_t(k)];
        // Refused rather than masked away, so that a typed bit is not dropped unsaid. Where the
        // shown bits are F0, 0F is taken and 1F is not. The message counts the bytes of the cell
        // from 1; it does not give the offset in the record.
        if (quint8(bytes.at(k)) & shownBits[offset])
            return QStringLiteral("%1 バイト目に、ほかの列で表すビットが立っています。").arg(k + 1);
    }
    return bytes;
}

// A field's value as the window shows it; a code that has no letter or item is written as its
// number.
QString fieldCell(const Column &column, qint32 value)
{
    // With three names, 0 to 2 give a name while 3 and -1 give digits. A column without names
    // always gives digits.
    if (value >= 0 && value < column.names.size())
        return column.names.at(value);
    return QString::number(value);
}

// The offsets of a name part's bytes in an officer's 70, in the order of its codes.
constexpr std::array<quint8, 6> namePartOffsets(const NameCodeMembers &part)
{
    std::array<quint8, 6> offsets {};
    std::size_t next = 0;
    for (qint32 NameData::*code : part) {
        const MemberPlace &place = placeOf(code);
        // The widths of a part's codes must not add up to more than six. The constexpr arrays in
        // sameNamePart would then fail to compile, as a constant expression may not write past an
        // array.
        for (qsizetype k = 0; k < place.width; ++k)
            offsets[next++] = quint8(recordStart(FieldRecord::Name) + place.offset + k);
    }
    return offsets;
}

// The part is told by its address, not its contents: pass surnameCodes or givenNameCodes itself. A
// copy of surnameCodes would be compared as the given name.
bool sameNamePart(const NameCodeMembers &part, const RecordBytes &a, const RecordBytes &b)
{
    static constexpr std::array<quint8, 6> surname = namePartOffsets(surnameCodes);
    static constexpr std::array<quint8, 6> givenName = namePartOffsets(givenNameCodes);
    for (const quint8 k : &part == &surnameCodes ? surname : givenName) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

// Whether two officers hold the same value in a column.
bool sameValue(const Column &column, const RecordBytes &a, const RecordBytes &b)
{
    switch (column.kind) {
    case ColumnKind::Scenario:
    case ColumnKind::Number:
        // The record's bytes hold neither the scenario nor the number, so two records cannot
        // differ in them.
        return true;
    case ColumnKind::Surname:
        return sameNamePart(surnameCodes, a, b);
    case ColumnKind::GivenName:
        return sameNamePart(givenNameCodes, a, b);
    case ColumnKind::Field:
        return fieldValueIn(column.field, a) == fieldValueIn(column.field, b);
    case ColumnKind::Hidden:
        for (const quint8 k : hiddenOffsets) {
            // The xor leaves the bits that differ and the mask drops those another column shows.
            // Where the shown bits are F0, 12 and 32 count as the same and 12 and 13 do not.
            if ((a[k] ^ b[k]) & ~shownBits[k])
                return false;
        }
        return true;
    }
    return false;
}

// Replaces the hidden bits and keeps the shown ones as the officer has them now, so fields already
// read from the same row survive. The new bits are or-ed in unmasked, which relies on parseHidden
// having refused shown bits. With shown bits F0, a byte A5 given 03 becomes A3.
void applyHidden(OfficerDetail &officer, const QByteArray &hidden)
{
    RecordBytes bytes = bytesOf(officer);
    for (qsizetype k = 0; k < hidden.size(); ++k) {
        const quint8 offset = hiddenOffsets[std::size_t(k)];
        bytes[offset] = quint8((bytes[offset] & shownBits[offset]) | quint8(hidden.at(k)));
    }
    officer = officerOf(bytes);
}

// The columns in the order they are written. A caption that two frames share gets its frame's
// name before it, so that every caption names one column.
QList<Column> buildColumns()
{
    QList<Column> columns {
        {ColumnKind::Scenario, QStringLiteral("シナリオ"), {}, {}, {}},
        {ColumnKind::Number, QStringLiteral("番号"), {}, {}, {}},
        {ColumnKind::Surname, QStringLiteral("姓"), {}, {}, {}},
        {ColumnKind::GivenName, QStringLiteral("名"), {}, {}, {}},
    };
    // Counted in a pass of its own, because the first use of a shared caption needs its frame's
    // name as much as the later ones.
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
                field, fieldNames(field), {}};
            // Kept parallel to names: the cell at an index is the name at that index in UTF-8.
            for (const QString &name : std::as_const(column.names))
                column.cells.append(name.toUtf8());
            columns.append(column);
        }
    }
    // Has to stay the last column: hiddenByteCaption takes its caption from the end of the list.
    columns.append({ColumnKind::Hidden, QStringLiteral("非表示データ"), {}, {}, {}});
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

QString hiddenText(const RecordBytes &bytes)
{
    QString text = hiddenPrefix;
    for (const quint8 k : hiddenOffsets) {
        // Only the hidden bits are written, so editing a shown field leaves this cell alone. A
        // byte 5A with shown bits F0 is written 0A.
        const quint8 hidden = bytes[k] & ~shownBits[k];
        text += QLatin1Char(hexDigits[hidden >> 4]);
        text += QLatin1Char(hexDigits[hidden & 0xF]);
    }
    return text;
}

// Compares without building the text. It knows only the exact form hiddenText writes: false for
// lower-case digits does not mean a change, and readCell still takes such a cell as the same.
bool isHiddenText(QByteArrayView cell, const RecordBytes &bytes)
{
    // Each byte's two digits as the cell holds them, to be compared in one go.
    static const std::array<quint16, 256> pairs = [] {
        // Two digits packed into one 16-bit number per byte value. The cell's digits are copied
        // the same way, so the machine's byte order makes no difference.
        std::array<quint16, 256> all {};
        for (std::size_t byte = 0; byte < all.size(); ++byte) {
            const char digits[2] = {hexDigits[byte >> 4], hexDigits[byte & 0xF]};
            std::memcpy(&all[byte], digits, sizeof digits);
        }
        return all;
    }();
    // The size is checked first; the indexing here and the two-byte steps below depend on it.
    if (cell.size() != hiddenPrefix.size() + 2 * qsizetype(hiddenOffsets.size()) || cell[0] != 'x'
        || cell[1] != ':')
        return false;
    const char *digits = cell.data() + hiddenPrefix.size();
    for (const quint8 k : hiddenOffsets) {
        quint16 pair = 0;
        std::memcpy(&pair, digits, sizeof pair);
        if (pair != pairs[bytes[k] & ~shownBits[k]])
            return false;
        digits += 2;
    }
    return true;
}

// The offset is padded to two decimal digits: 5 gives 05.
QString hiddenByteCaption(qsizetype offset)
{
    return columns().back().caption + hiddenByteSeparator.toString()
        + QStringLiteral("%1").arg(offset, 2, 10, QLatin1Char('0'));
}

// Writes all eight bits it is given, so the caller masks the shown ones away first, as
// PatchValue::textOf does.
QString hiddenByteText(quint8 hiddenBits)
{
    QString text = hiddenPrefix;
    text += QLatin1Char(hexDigits[hiddenBits >> 4]);
    text += QLatin1Char(hexDigits[hiddenBits & 0xF]);
    return text;
}

CsvRow exportHeader()
{
    CsvRow header;
    for (const Column &column : columns())
        header.append(column.caption);
    return header;
}

QString officerCell(const Column &column, const OfficerDetail &officer)
{
    switch (column.kind) {
    case ColumnKind::Scenario:
    case ColumnKind::Number:
        // An officer does not know its own scenario or number, so whoever writes the row has to
        // fill these in.
        return {};
    case ColumnKind::Surname:
        // Names are free text and get the guard; readCell takes it off again before comparing.
        return guardedCell(surnameText(officer.NameData));
    case ColumnKind::GivenName:
        return guardedCell(givenNameText(officer.NameData));
    case ColumnKind::Field:
        return fieldCell(column, fieldValue(column.field, recordsOf(officer)));
    case ColumnKind::Hidden:
        return hiddenText(bytesOf(officer));
    }
    return {};
}

// Works in two steps: the bytes that differ name the candidate columns, then sameValue decides
// each one. The answer is in increasing column order.
QVarLengthArray<qsizetype, 8> differingColumns(const RecordBytes &a, const RecordBytes &b)
{
    constexpr std::size_t most = 128;
    // For each byte of an officer, the columns whose values it holds bits of.
    static const std::array<QVarLengthArray<quint8, 4>, recordBytes> holding = [] {
        std::array<QVarLengthArray<quint8, 4>, recordBytes> of;
        const QList<Column> &all = columns();
        // A higher index would fall outside the two 64-bit words of candidates.
        if (all.size() > qsizetype(most))
            qFatal("more columns than differingColumns can tell apart");
        for (qsizetype c = 0; c < all.size(); ++c) {
            RecordBytes bits {};
            const Column &column = all.at(c);
            switch (column.kind) {
            case ColumnKind::Scenario:
            case ColumnKind::Number:
                break;
            case ColumnKind::Surname:
            case ColumnKind::GivenName:
                for (const quint8 k : namePartOffsets(
                         column.kind == ColumnKind::Surname ? surnameCodes : givenNameCodes))
                    bits[k] = 0xFF;
                break;
            case ColumnKind::Field: {
                const FieldBits &field = column.field.bits;
                // A field's bits may straddle two bytes. A mask of 7 shifted by 6 is 1C0: C0 goes
                // to the low byte and 01 to the high one. Or-ing keeps the low part even if both
                // offsets name the same byte.
                const quint32 mask = quint32(field.mask) << field.shift;
                bits[field.low] |= quint8(mask);
                bits[field.high] |= quint8(mask >> 8);
                break;
            }
            case ColumnKind::Hidden:
                for (const quint8 k : hiddenOffsets)
                    bits[k] = quint8(~shownBits[k]);
                break;
            }
            // Turns the table round, from the bytes of a column to the columns of a byte; a byte
            // shared by several fields lists them all.
            for (std::size_t k = 0; k < bits.size(); ++k) {
                if (bits[k] != 0)
                    of[k].append(quint8(c));
            }
        }
        return of;
    }();
    // The columns to look at, a bit each; compared eight bytes at a time, as most are the same.
    std::array<quint64, most / 64> candidates {};
    for (std::size_t k = 0; k < recordBytes; k += sizeof(quint64)) {
        quint64 left = 0;
        quint64 right = 0;
        // The last step may be shorter: 70 bytes are eight steps of 8 and one of 6. Both words
        // start at zero, so the bytes not copied compare equal.
        const std::size_t length = std::min<std::size_t>(sizeof(quint64), recordBytes - k);
        std::memcpy(&left, a.data() + k, length);
        std::memcpy(&right, b.data() + k, length);
        if (left == right)
            continue;
        for (std::size_t byte = k; byte < k + length; ++byte) {
            if (a[byte] != b[byte]) {
                for (const quint8 c : holding[byte])
                    candidates[c / 64] |= quint64(1) << (c % 64);
            }
        }
    }
    QVarLengthArray<qsizetype, 8> differing;
    const QList<Column> &all = columns();
    for (std::size_t word = 0; word < candidates.size(); ++word) {
        // Each round clears the lowest set bit. Bits 2 and 4 of the first word give columns 2 and
        // 4; bit 3 of the second gives column 67.
        for (quint64 bits = candidates[word]; bits != 0; bits &= bits - 1) {
            const qsizetype c = qsizetype(64 * word) + std::countr_zero(bits);
            // A candidate only shares a byte with the difference. When one of two fields packed in
            // a byte changes, both are candidates and only the changed one is kept.
            if (!sameValue(all.at(c), a, b))
                differing.append(c);
        }
    }
    return differing;
}

// Built at the first call and not changed afterwards, so column indices, such as those a PatchItem
// holds, keep their meaning. buildColumns must not call this, as the list would still be under
// construction.
const QList<Column> &columns()
{
    static const QList<Column> list = buildColumns();
    return list;
}

// Full-width digits become plain ones here: １４７２ reads as 1472. Name cells do not come this way,
// since normalizing would change the characters the player typed.
QString plainCell(QByteArrayView cell)
{
    return unguardedCell(csvCellText(cell)).normalized(QString::NormalizationForm_KC).trimmed();
}

// Empty text and numbers beyond 32 bits give nothing, as does text that is no number.
std::optional<qint32> integerOf(const QString &text)
{
    bool ok = false;
    const qint32 n = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// base and bytes must be the same officer: names are checked against the one, fields and hidden
// bits against the other.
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
    case ColumnKind::Field:
        return fieldUnchanged(column, cell, bytes);
    case ColumnKind::Hidden:
        return isHiddenText(cell, bytes);
    }
    return false;
}

// Cells are compared with base but written to officer, and a cell that equals base writes nothing.
// So officer must come in holding base's values, or a cell saying the old value would leave
// another one standing. A fault leaves officer as it was in that column.
void readCell(const Column &column, QByteArrayView cell, const OfficerDetail &base,
    OfficerDetail &officer, RowFaults &faults)
{
    switch (column.kind) {
    case ColumnKind::Scenario:
    case ColumnKind::Number:
        return;
    case ColumnKind::Surname:
    case ColumnKind::GivenName: {
        // Neither normalized nor trimmed, unlike the other cells: spaces and character widths are
        // part of a name.
        const QString text = unguardedCell(csvCellText(cell));
        const bool surname = column.kind == ColumnKind::Surname;
        // An empty cell means no change, so a name cannot be cleared this way. The current name
        // also passes unparsed, even if parseName would refuse it.
        if (text.isEmpty()
            || text == (surname ? surnameText(base.NameData) : givenNameText(base.NameData)))
            return;
        const auto codes = parseName(text);
        if (const QString *reason = std::get_if<QString>(&codes)) {
            faults.add(column.caption, *reason);
            return;
        }
        storeNameCodes(
            officer.NameData, surname ? surnameCodes : givenNameCodes, std::get<NameCodes>(codes));
        return;
    }
    case ColumnKind::Field: {
        const OfficerField &field = column.field;
        const qint32 stored = fieldValue(field, recordsOf(base));
        // Plain digits that the box takes need none of the forms a spreadsheet may add undone: the
        // edit a whole column of a roster gets.
        if (field.kind == FieldKind::Number) {
            const qint32 typed = plainDigits(cell);
            // A number outside the field's range is not refused yet. If 150 is stored where the
            // limit is 100, a cell saying 150 falls through to the comparison below and counts as
            // unchanged.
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
        // Ignoring case lets through digits that were put in lower case; an empty cell again means
        // no change.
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

} // namespace RosterColumns
