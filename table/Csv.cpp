/*
 * Reads CSV bytes into a table of cells and writes rows back as CSV. For reading, decodeCsvText
 * settles the encoding and yields UTF-8, then parseCsv cuts it into spans that point into the one
 * text the table owns; CsvSeparators finds the next byte that can end an unquoted cell. Failures
 * travel as a CsvError with a line number, not as exceptions. Writing quotes where needed, and
 * guardedCell and unguardedCell are a pair for text that a spreadsheet could take for a formula.
 */
#include "Csv.h"

#include "platform/Cp932.h"

#include <QByteArrayView>
#include <QStringDecoder>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

namespace {

constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView utf16LeBom("\xFF\xFE");
constexpr QByteArrayView utf16BeBom("\xFE\xFF");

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
        // The smallest code point that needs this length. A smaller result is an overlong form: C0
        // 80 decodes to 0, below 0x80.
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
            // Each continuation byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < lowest || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

bool isCp932Lead(quint8 byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Trail bytes overlap ASCII letters and the lead range, so a byte can be classified only by
// scanning from the start of the text, two bytes at a time for a pair.
bool isCp932Trail(quint8 byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// ASCII and the half-width katakana. 0x80, 0xA0 and 0xFD to 0xFF are neither single nor lead, so
// the scan stops at them.
bool isCp932Single(quint8 byte)
{
    return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF);
}

// The offset of the first byte that is no code page 932 character by its form, or -1. The
// converter alone would turn such bytes into replacement characters, differently on each system.
qsizetype invalidCp932At(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const quint8 byte = quint8(bytes[i]);
        if (isCp932Single(byte)) {
            ++i;
        } else if (isCp932Lead(byte) && i + 1 < size && isCp932Trail(quint8(bytes[i + 1]))) {
            i += 2;
        } else {
            return i;
        }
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

} // namespace

// Marks the separators of the block starting at from: bit k of m_marks stands for byte from + k,
// so "ab,c" at the end of the text gives the value 4. The quote counts as one so that parseCsv can
// refuse it inside an unquoted cell.
void CsvSeparators::load(qsizetype from)
{
    const auto isSeparator = [](char c) { return c == ',' || c == '\r' || c == '\n' || c == '"'; };
    m_blockStart = from;
    m_marks = 0;
    const char *block = m_data + from;
    // The last, short block is read byte by byte, since the 16-byte loads below would run past the
    // end of the text.
    if (m_size - from < blockSize) {
        for (qsizetype k = 0; k < m_size - from; ++k) {
            if (isSeparator(block[k]))
                m_marks |= quint64(1) << k;
        }
        return;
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
        // Each part yields 16 bits, shifted to its place in the block: a comma at byte 20 is bit 4
        // of part 1 and ends as bit 20.
        m_marks |= quint64(quint16(_mm_movemask_epi8(found))) << (16 * part);
    }
#else
    for (qsizetype k = 0; k < blockSize; ++k) {
        if (isSeparator(block[k]))
            m_marks |= quint64(1) << k;
    }
#endif
}

std::variant<CsvText, CsvError> decodeCsvText(const QByteArray &bytes)
{
    if (bytes.size() > maxCsvBytes)
        return error(0, u"ファイルが大きすぎます（16 MB まで）。");
    const QByteArrayView view(bytes);
    if (view.startsWith(utf8Bom)) {
        const QByteArrayView body = view.sliced(utf8Bom.size());
        // The bytes are kept with their mark, and the start offset makes the parser skip it.
        if (isUtf8(body))
            return CsvText {bytes, utf8Bom.size(), false};
        const qsizetype bad = invalidUtf8At(body);
        return error(bad >= 0 ? lineAt(body, bad) : 1, u"UTF-8 として読めないバイトがあります。");
    }
    if (view.startsWith(utf16LeBom) || view.startsWith(utf16BeBom))
        return error(1,
            u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。");
    // UTF-8 has to be tried before code page 932, because UTF-8 text can also pass the form check
    // below: E3 81 82 E3 81 84 reads there as three valid pairs.
    if (isUtf8(view))
        return CsvText {bytes, 0, false};
    const qsizetype bad = invalidCp932At(view);
    if (bad >= 0)
        return error(
            lineAt(view, bad), u"UTF-8 としても Shift_JIS としても読めない文字があります。");
    const QString text = Cp932::decode(bytes);
    // A pair can be well formed and still have no character assigned; that shows only after
    // conversion, as a replacement character. Its line is therefore counted in the converted text.
    const qsizetype unassigned = text.indexOf(QChar::ReplacementCharacter);
    if (unassigned >= 0)
        return CsvError {QStringView(text).first(unassigned).count(u'\n') + 1,
            QStringLiteral("Shift_JIS に割り当てのない文字コードがあります。")};
    return CsvText {text.toUtf8(), 0, true};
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

// Packs the cells end to end without separators or quotes. The rows {"ab", ""} and {"c"} give the
// text "abc", the spans (0,2), (2,0), (2,1) and the row ends 2 and 3.
CsvTable::CsvTable(const QList<CsvRow> &rows)
{
    for (const CsvRow &row : rows) {
        for (const QString &cell : row) {
            const QByteArray bytes = cell.toUtf8();
            m_cells.append({qint32(m_text.size()), qint32(bytes.size())});
            m_text += bytes;
        }
        m_rowStarts.append(m_cells.size());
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

// Each pass of the outer loop reads one row, each pass of the inner loop one cell. A line break at
// the end of the text starts no further row, while an empty line gives a row with one empty cell.
// Offsets are held as qint32, so the text with the unquoted cells added must stay below 2 GB.
std::variant<CsvTable, CsvError> parseCsv(QByteArray text, qsizetype from)
{
    CsvTable table;
    const qsizetype size = text.size();
    table.m_cells.reserve((size - from) / 4);
    qsizetype i = from;
    qsizetype line = 1;
    // The text stays as it is until the end, so its bytes can be read directly.
    const char *const data = text.constData();
    const auto endsCell = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    CsvSeparators separators(data, size);
    // Cells whose doubled quotes are undone go after the text read, which the loop never reaches:
    // it reads by index up to the original size.
    QByteArray unquoted;
    QList<std::pair<qsizetype, qsizetype>> unquotedCells; // cell index, start in unquoted
    while (i < size) {
        for (;;) {
            CsvTable::Span span {qint32(i), 0};
            if (i < size && data[i] == '"') {
                // Kept because line moves on inside the cell: an unclosed quote is reported where
                // it opens, not at the end of the text.
                const qsizetype quoteLine = line;
                ++i;
                span.start = qint32(i);
                bool doubled = false;
                for (;;) {
                    if (i >= size)
                        return error(quoteLine, u"引用符で始まるセルが閉じられていません。");
                    const char c = data[i];
                    if (c == '"') {
                        // Looked for before the quote is taken as closing: in "a""b" the middle
                        // pair belongs to the cell.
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
                span.length = qint32(i - span.start);
                ++i; // the closing quote
                if (i < size && !endsCell(data[i]))
                    return error(line, u"閉じた引用符の後に文字があります。");
                if (doubled) {
                    QByteArray cell = text.sliced(span.start, span.length);
                    cell.replace("\"\"", "\"");
                    // The span is appended further down, so the current size is the index it will
                    // get. Its start is still relative to unquoted and is corrected after the
                    // loop.
                    unquotedCells.append({table.m_cells.size(), unquoted.size()});
                    span.length = qint32(cell.size());
                    unquoted += cell;
                }
            } else {
                i = separators.next(i);
                // A quote inside an unquoted cell means a file whose cells cannot be told apart
                // with certainty.
                if (i < size && data[i] == '"')
                    return error(line, u"引用符で囲まれていないセルの中に引用符があります。");
                span.length = qint32(i - span.start);
            }
            if (table.m_cells.size() >= maxCsvCells)
                return error(line, u"セルが多すぎます。");
            table.m_cells.append(span);
            if (i < size && data[i] == ',') {
                ++i;
                continue;
            }
            if (i < size) {
                // CR LF is one line end; a CR or an LF alone also ends the row.
                if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
                    ++i;
                ++i;
                ++line;
            }
            break;
        }
        table.m_rowStarts.append(table.m_cells.size());
    }
    // The unquoted cells land right behind the original text, so their starts move by its size.
    // For the six bytes "a""b" the cell a"b starts at 6 with length 3.
    for (const auto &[cell, start] : std::as_const(unquotedCells))
        table.m_cells[cell].start = qint32(size + start);
    // Appending to the file's own bytes would copy them; most files have no such cell.
    if (!unquoted.isEmpty())
        text += unquoted;
    table.m_text = std::move(text);
    return table;
}

std::variant<CsvTable, CsvError> readCsv(const QByteArray &bytes)
{
    std::variant<CsvText, CsvError> text = decodeCsvText(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&text))
        return *failure;
    CsvText &decoded = std::get<CsvText>(text);
    return parseCsv(std::move(decoded.text), decoded.from);
}

// Every row ends with CR LF, the last one too. The leading mark lets decodeCsvText recognise the
// result as UTF-8 without guessing.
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

// Spreadsheet programs can take a cell beginning with one of these signs for a formula; an
// apostrophe in front makes it text. Text that already begins with an apostrophe gets a second
// one, so that unguardedCell restores it: -5 becomes '-5, and 'x becomes ''x.
QString guardedCell(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\'')
        return u'\'' + text;
    return text;
}

// Takes off one apostrophe at most. A cell that never went through guardedCell loses a leading
// apostrophe of its own.
QString unguardedCell(const QString &cell)
{
    return cell.startsWith(u'\'') ? cell.mid(1) : cell;
}
