#include "Csv.h"

#include "platform/Cp932.h"

#include <QByteArrayView>
#include <QStringDecoder>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <string_view>

namespace {

constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView utf16LeBom("\xFF\xFE");
constexpr QByteArrayView utf16BeBom("\xFE\xFF");
// U+FFFD in UTF-8.
constexpr std::string_view replacementCharacter("\xEF\xBF\xBD");

qsizetype lineAt(QByteArrayView bytes, qsizetype offset)
{
    return bytes.first(offset).count('\n') + 1;
}

bool isContinuation(quint8 byte)
{
    return (byte & 0xC0) == 0x80;
}

// The offset of the first byte that starts no well-formed UTF-8 sequence (overlong forms,
// surrogates and code points past U+10FFFF are not), or -1 when every byte does.
qsizetype invalidUtf8At(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const quint8 lead = quint8(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        char32_t codePoint = 0;
        char32_t lowest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            lowest = 0x10000;
        } else {
            return i;
        }
        if (size - i < length)
            return i;
        for (qsizetype k = 1; k < length; ++k) {
            const quint8 next = quint8(bytes[i + k]);
            if (!isContinuation(next))
                return i;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < lowest || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Whether every byte is part of a well-formed UTF-8 sequence, as Qt's strict decoder takes it.
bool isUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}

CsvError error(qsizetype line, const char16_t *reason)
{
    return CsvError {line, QString::fromUtf16(reason)};
}

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u'"' || c == u',' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// The places of the bytes that end or quote a cell (',', CR, LF, '"') among length bytes from
// block on, at most 64: bit k for byte k. Cells of a roster are a few bytes each, so a scan that
// stopped at a different place in every cell would mispredict its branch in each; instead each
// cell takes the next mark of a word.
quint64 separatorMarks(const char *block, qsizetype length)
{
    constexpr qsizetype blockSize = 64;
    const auto isSeparator = [](char c) { return c == ',' || c == '\r' || c == '\n' || c == '"'; };
    quint64 marks = 0;
    if (length < blockSize) {
        for (qsizetype k = 0; k < length; ++k) {
            if (isSeparator(block[k]))
                marks |= quint64(1) << k;
        }
        return marks;
    }
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
        const __m128i found
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, cr)),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, quote)));
        marks |= quint64(quint16(_mm_movemask_epi8(found))) << (16 * part);
    }
#else
    for (qsizetype k = 0; k < blockSize; ++k) {
        if (isSeparator(block[k]))
            marks |= quint64(1) << k;
    }
#endif
    return marks;
}

} // namespace

std::variant<CsvText, CsvError> decodeCsvText(const QByteArray &bytes, const CsvLimits &limits)
{
    if (bytes.size() > limits.bytes)
        return CsvError {0,
            QStringLiteral("ファイルが大きすぎます（%1 MB まで）。")
                .arg(limits.bytes / (1024 * 1024))};
    const QByteArrayView view(bytes);
    if (view.startsWith(utf8Bom)) {
        const QByteArrayView body = view.sliced(utf8Bom.size());
        if (isUtf8(body))
            return CsvText {bytes, utf8Bom.size(), false};
        const qsizetype bad = invalidUtf8At(body);
        return error(bad >= 0 ? lineAt(body, bad) : 1, u"UTF-8 として読めないバイトがあります。");
    }
    if (view.startsWith(utf16LeBom) || view.startsWith(utf16BeBom))
        return error(1,
            u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。");
    if (isUtf8(view))
        return CsvText {bytes, 0, false};
    const qsizetype bad = Cp932::malformedAt(view);
    if (bad >= 0)
        return error(
            lineAt(view, bad), u"UTF-8 としても Shift_JIS としても読めない文字があります。");
    QByteArray text = Cp932::toUtf8(view);
    // Code page 932 has no code for U+FFFD itself: it stands only for a code without a character.
    const std::size_t unassigned
        = std::string_view(text.constData(), std::size_t(text.size())).find(replacementCharacter);
    if (unassigned != std::string_view::npos)
        return error(lineAt(text, qsizetype(unassigned)),
            u"Shift_JIS に割り当てのない文字コードがあります。");
    return CsvText {std::move(text), 0, true};
}

QString csvCellText(QByteArrayView cell)
{
    // QString::fromUtf8 would drop a mark at the start of the cell.
    if (cell.startsWith(utf8Bom)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(cell);
    }
    return QString::fromUtf8(cell);
}

CsvTable::CsvTable(const QList<CsvRow> &rows)
{
    qsizetype cells = 0;
    for (const CsvRow &row : rows)
        cells += row.size();
    m_cells = std::make_unique_for_overwrite<Span[]>(std::size_t(cells));
    qsizetype count = 0;
    for (const CsvRow &row : rows) {
        for (const QString &cell : row) {
            const QByteArray bytes = cell.toUtf8();
            m_cells[count++] = {qint32(m_text.size()), qint32(bytes.size())};
            m_text += bytes;
        }
        m_rowStarts.push_back(count);
    }
}

QList<CsvRow> CsvTable::rows() const
{
    QList<CsvRow> rows;
    rows.reserve(rowCount());
    for (qsizetype r = 0; r < rowCount(); ++r) {
        CsvRow row;
        row.reserve(cellCount(r));
        for (qsizetype c = 0; c < cellCount(r); ++c)
            row.append(csvCellText(cell(r, c)));
        rows.append(row);
    }
    return rows;
}

namespace {

// A quoted cell read from its opening quote at `at`: its text (the quotes inside still doubled),
// where its closing quote ends, and whether it holds a doubled quote; or why it cannot be read.
// line is moved past the line feeds inside it.
struct QuotedCell
{
    qsizetype start;
    qsizetype length;
    qsizetype end; // past the closing quote
    bool doubled;
};

std::variant<QuotedCell, CsvError> readQuotedCell(
    const char *data, qsizetype size, qsizetype at, qsizetype &line)
{
    const qsizetype quoteLine = line;
    qsizetype i = at + 1;
    bool doubled = false;
    for (;;) {
        if (i >= size)
            return error(quoteLine, u"引用符で始まるセルが閉じられていません。");
        const char c = data[i];
        if (c == '"') {
            if (i + 1 < size && data[i + 1] == '"') {
                doubled = true;
                i += 2;
                continue;
            }
            break;
        }
        if (c == '\n')
            ++line;
        ++i;
    }
    const qsizetype end = i + 1;
    if (end < size && data[end] != ',' && data[end] != '\r' && data[end] != '\n')
        return error(line, u"閉じた引用符の後に文字があります。");
    return QuotedCell {at + 1, i - at - 1, end, doubled};
}

} // namespace

std::variant<CsvTable, CsvError> parseCsv(QByteArray text, qsizetype from, const CsvLimits &limits)
{
    const qsizetype maxCells = limits.cells;
    CsvTable table;
    const qsizetype size = text.size();
    // Every cell but the last ends in a byte of its own: room for all of them at once.
    table.m_cells
        = std::make_unique_for_overwrite<CsvTable::Span[]>(std::min(size - from, maxCells) + 1);
    CsvTable::Span *const cells = table.m_cells.get();
    qsizetype cellCount = 0;
    qsizetype line = 1;
    // The text stays as it is until the end, so its bytes can be read directly.
    const char *const data = text.constData();
    // Cells whose doubled quotes are undone go after the text read, which the loop never reaches:
    // it reads by index up to the original size.
    QByteArray unquoted;
    QList<std::pair<qsizetype, qsizetype>> unquotedCells; // cell index, start in unquoted

    // The cell being read starts at cellStart and ends at the next mark from there on; marks
    // before it lie in what is read already (the line feed of CR LF, a quoted cell).
    qsizetype cellStart = from;
    constexpr qsizetype blockSize = 64;
    for (qsizetype block = from; block < size; block += blockSize) {
        quint64 marks = separatorMarks(data + block, std::min(blockSize, size - block));
        while (marks != 0) {
            const qsizetype at = block + std::countr_zero(marks);
            marks &= marks - 1;
            if (at < cellStart)
                continue;
            qsizetype end = at; // the separator after the cell, or the text's end
            if (data[at] != '"') {
                if (cellCount >= maxCells)
                    return error(line, u"セルが多すぎます。");
                cells[cellCount++] = {qint32(cellStart), qint32(at - cellStart)};
            } else {
                // A quote inside an unquoted cell means a file whose cells cannot be told apart
                // with certainty.
                if (at != cellStart)
                    return error(line, u"引用符で囲まれていないセルの中に引用符があります。");
                const std::variant<QuotedCell, CsvError> read
                    = readQuotedCell(data, size, at, line);
                if (const CsvError *failure = std::get_if<CsvError>(&read))
                    return *failure;
                const QuotedCell &quoted = std::get<QuotedCell>(read);
                CsvTable::Span span {qint32(quoted.start), qint32(quoted.length)};
                if (quoted.doubled) {
                    QByteArray cell = text.sliced(quoted.start, quoted.length);
                    cell.replace("\"\"", "\"");
                    unquotedCells.append({cellCount, unquoted.size()});
                    span.length = qint32(cell.size());
                    unquoted += cell;
                }
                if (cellCount >= maxCells)
                    return error(line, u"セルが多すぎます。");
                cells[cellCount++] = span;
                end = quoted.end;
                if (end >= size) {
                    table.m_rowStarts.push_back(cellCount);
                    cellStart = size;
                    continue;
                }
            }
            const char separator = data[end];
            cellStart = end + 1;
            if (separator == ',')
                continue;
            if (separator == '\r' && cellStart < size && data[cellStart] == '\n')
                ++cellStart;
            ++line;
            table.m_rowStarts.push_back(cellCount);
        }
    }
    // The last record's last cell, when no line break ends it: the cell after a last comma, too.
    if (cellStart < size || (cellStart > from && data[cellStart - 1] == ',')) {
        if (cellCount >= maxCells)
            return error(line, u"セルが多すぎます。");
        cells[cellCount++] = {qint32(cellStart), qint32(size - cellStart)};
        table.m_rowStarts.push_back(cellCount);
    }
    for (const auto &[cell, start] : std::as_const(unquotedCells))
        cells[cell].start = qint32(size + start);
    // Appending to the file's own bytes would copy them; most files have no such cell.
    if (!unquoted.isEmpty())
        text += unquoted;
    table.m_text = std::move(text);
    return table;
}

std::variant<CsvTable, CsvError> readCsv(const QByteArray &bytes, const CsvLimits &limits)
{
    std::variant<CsvText, CsvError> text = decodeCsvText(bytes, limits);
    if (const CsvError *failure = std::get_if<CsvError>(&text))
        return *failure;
    CsvText &decoded = std::get<CsvText>(text);
    return parseCsv(std::move(decoded.text), decoded.from, limits);
}

QByteArray writeCsv(const QList<CsvRow> &rows)
{
    QString text;
    for (const CsvRow &row : rows) {
        for (qsizetype k = 0; k < row.size(); ++k) {
            if (k > 0)
                text += u',';
            const QString &cell = row.at(k);
            if (needsQuotes(cell)) {
                text += u'"';
                text += QString(cell).replace(u'"', QStringLiteral("\"\""));
                text += u'"';
            } else {
                text += cell;
            }
        }
        text += QStringLiteral("\r\n");
    }
    return utf8Bom.toByteArray() + text.toUtf8();
}

namespace {

// Whether a spreadsheet would take a cell that starts with this character for something other
// than text: a number, a date or a time (a digit, a sign, a decimal point, a parenthesised
// negative, an amount of money), a formula, or text already guarded.
bool startsNonText(QChar first)
{
    switch (first.unicode()) {
    case u'+':
    case u'-':
    case u'=':
    case u'@':
    case u'.':
    case u'(':
    case u'\'':
        return true;
    default:
        return first.isDigit() || first.category() == QChar::Symbol_Currency;
    }
}

bool isTruthValue(const QString &text)
{
    return text.compare(u"TRUE", Qt::CaseInsensitive) == 0
        || text.compare(u"FALSE", Qt::CaseInsensitive) == 0;
}

bool needsGuard(const QString &text)
{
    const QChar first = text.front();
    // Most names start with a character that compatibility forms cannot turn into one of the
    // above, and a letter other than t or f cannot begin a truth value.
    if (first.unicode() < 0x80 && first.toLower() != u't' && first.toLower() != u'f')
        return startsNonText(first);
    // Nor can they turn a kana or a kanji into anything but one: most names need no reading
    // after compatibility forms.
    const char16_t c = first.unicode();
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF))
        return false;
    const QString compatible = text.normalized(QString::NormalizationForm_KC);
    return !compatible.isEmpty() && (startsNonText(compatible.front()) || isTruthValue(compatible));
}

} // namespace

QString guardedCell(const QString &text)
{
    if (text.isEmpty() || !needsGuard(text))
        return text;
    return u'\'' + text;
}

QString unguardedCell(const QString &cell)
{
    return cell.startsWith(u'\'') ? cell.mid(1) : cell;
}
