#include "Csv.h"

#include "platform/Cp932.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <bit>
#include <cstring>
#include <optional>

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

bool isCp932Lead(quint8 byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isCp932Trail(quint8 byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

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

// UTF-8 as text, a byte-order mark at its start kept as a character (the reader has already
// taken away the one that says the file is UTF-8); nullopt unless every byte is well-formed.
std::optional<QString> utf8Text(QByteArrayView bytes)
{
    // The quick conversion replaces what is not UTF-8 and drops a leading byte-order mark; where
    // it gave no replacement character and there was no mark, it read every byte as it is.
    if (!bytes.startsWith(utf8Bom)) {
        QString text = QString::fromUtf8(bytes);
        if (!text.contains(QChar::ReplacementCharacter))
            return text;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The index of the first character from `from` on that comes before '-', or size: the characters
// that end or quote a cell (',', CR, LF, '"') are among them, digits, letters and everything past
// ASCII are not. Four characters at a time, since the cells of a roster are a few characters each
// and a scan that stops at a different place in every cell mispredicts its branch in each.
qsizetype belowDashAt(const char16_t *data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 ones = 0x0001'0001'0001'0001;
        constexpr quint64 highBits = 0x8000'8000'8000'8000;
        while (size - i >= 4) {
            quint64 word = 0;
            std::memcpy(&word, data + i, sizeof word);
            // A character below '-' sets its high bit when '-' is taken away; one whose high bit
            // was set already is far above '-'. Only the lowest marked character is certain,
            // since a borrow runs on into the characters above it.
            const quint64 below = (word - ones * u'-') & ~word & highBits;
            if (below != 0)
                return i + std::countr_zero(below) / 16;
            i += 4;
        }
    }
    while (i < size && data[i] >= u'-')
        ++i;
    return i;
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

std::variant<QString, CsvError> decodeCsvText(const QByteArray &bytes)
{
    if (bytes.size() > maxCsvBytes)
        return error(0, u"ファイルが大きすぎます（16 MB まで）。");
    const QByteArrayView view(bytes);
    if (view.startsWith(utf8Bom)) {
        const QByteArrayView body = view.sliced(utf8Bom.size());
        if (std::optional<QString> text = utf8Text(body))
            return *std::move(text);
        const qsizetype bad = invalidUtf8At(body);
        return error(bad >= 0 ? lineAt(body, bad) : 1, u"UTF-8 として読めないバイトがあります。");
    }
    if (view.startsWith(utf16LeBom) || view.startsWith(utf16BeBom))
        return error(1,
            u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。");
    if (std::optional<QString> text = utf8Text(view))
        return *std::move(text);
    const qsizetype bad = invalidCp932At(view);
    if (bad >= 0)
        return error(
            lineAt(view, bad), u"UTF-8 としても Shift_JIS としても読めない文字があります。");
    QString text = Cp932::decode(bytes);
    const qsizetype unassigned = text.indexOf(QChar::ReplacementCharacter);
    if (unassigned >= 0)
        return CsvError {QStringView(text).first(unassigned).count(u'\n') + 1,
            QStringLiteral("Shift_JIS に割り当てのない文字コードがあります。")};
    return text;
}

CsvTable::CsvTable(const QList<CsvRow> &rows)
{
    for (const CsvRow &row : rows) {
        for (const QString &cell : row) {
            m_cells.append({qint32(m_text.size()), qint32(cell.size())});
            m_text += cell;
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
            row.append(cell(r, c).toString());
        rows.append(row);
    }
    return rows;
}

std::variant<CsvTable, CsvError> parseCsv(QString text)
{
    CsvTable table;
    const qsizetype size = text.size();
    table.m_cells.reserve(size / 4);
    qsizetype i = 0;
    qsizetype line = 1;
    // The text stays as it is until the end, so its characters can be read directly.
    const char16_t *const data = reinterpret_cast<const char16_t *>(text.utf16());
    const auto at = [data](qsizetype k) { return data[k]; };
    const auto endsCell = [](char16_t c) { return c == u',' || c == u'\r' || c == u'\n'; };
    // Cells whose doubled quotes are undone go after the text read, which the loop never reaches:
    // it reads by index up to the original size.
    QString unquoted;
    QList<std::pair<qsizetype, qsizetype>> unquotedCells; // cell index, start in unquoted
    while (i < size) {
        for (;;) {
            CsvTable::Span span {qint32(i), 0};
            if (i < size && at(i) == u'"') {
                const qsizetype quoteLine = line;
                ++i;
                span.start = qint32(i);
                bool doubled = false;
                for (;;) {
                    if (i >= size)
                        return error(quoteLine, u"引用符で始まるセルが閉じられていません。");
                    const char16_t c = at(i);
                    if (c == u'"') {
                        if (i + 1 < size && at(i + 1) == u'"') {
                            doubled = true;
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    if (c == u'\n')
                        ++line;
                    ++i;
                }
                span.length = qint32(i - span.start);
                ++i; // the closing quote
                if (i < size && !endsCell(at(i)))
                    return error(line, u"閉じた引用符の後に文字があります。");
                if (doubled) {
                    QString cell = text.sliced(span.start, span.length);
                    cell.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    unquotedCells.append({table.m_cells.size(), unquoted.size()});
                    span.length = qint32(cell.size());
                    unquoted += cell;
                }
            } else {
                for (;;) {
                    i = belowDashAt(data, i, size);
                    if (i >= size || endsCell(at(i)))
                        break;
                    // A quote inside an unquoted cell means a file whose cells cannot be told
                    // apart with certainty.
                    if (at(i) == u'"')
                        return error(line, u"引用符で囲まれていないセルの中に引用符があります。");
                    ++i;
                }
                span.length = qint32(i - span.start);
            }
            if (table.m_cells.size() >= maxCsvCells)
                return error(line, u"セルが多すぎます。");
            table.m_cells.append(span);
            if (i < size && at(i) == u',') {
                ++i;
                continue;
            }
            if (i < size) {
                if (at(i) == u'\r' && i + 1 < size && at(i + 1) == u'\n')
                    ++i;
                ++i;
                ++line;
            }
            break;
        }
        table.m_rowStarts.append(table.m_cells.size());
    }
    for (const auto &[cell, start] : std::as_const(unquotedCells))
        table.m_cells[cell].start = qint32(size + start);
    text += unquoted;
    table.m_text = std::move(text);
    return table;
}

std::variant<CsvTable, CsvError> readCsv(const QByteArray &bytes)
{
    std::variant<QString, CsvError> text = decodeCsvText(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&text))
        return *failure;
    return parseCsv(std::move(std::get<QString>(text)));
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

QString guardedCell(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\'')
        return u'\'' + text;
    return text;
}

QString unguardedCell(const QString &cell)
{
    return cell.startsWith(u'\'') ? cell.mid(1) : cell;
}
