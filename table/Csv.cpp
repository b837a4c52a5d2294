#include "Csv.h"

#include "platform/Cp932.h"

#include <QByteArrayView>
#include <QStringDecoder>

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

// Valid UTF-8 as text, a byte-order mark at its start kept as a character: the reader has
// already taken away the one that says the file is UTF-8.
QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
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
        const qsizetype bad = invalidUtf8At(body);
        if (bad >= 0)
            return error(lineAt(body, bad), u"UTF-8 として読めないバイトがあります。");
        return utf8Text(body);
    }
    if (view.startsWith(utf16LeBom) || view.startsWith(utf16BeBom))
        return error(1,
            u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。");
    if (invalidUtf8At(view) < 0)
        return utf8Text(view);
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

std::variant<QList<CsvRow>, CsvError> parseCsv(const QString &text)
{
    QList<CsvRow> rows;
    const qsizetype size = text.size();
    qsizetype i = 0;
    qsizetype line = 1;
    qsizetype cells = 0;
    while (i < size) {
        CsvRow row;
        for (;;) {
            QString cell;
            if (i < size && text.at(i) == u'"') {
                const qsizetype quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= size)
                        return error(quoteLine, u"引用符で始まるセルが閉じられていません。");
                    const QChar c = text.at(i++);
                    if (c == u'"') {
                        if (i < size && text.at(i) == u'"') {
                            cell += c;
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == u'\n')
                        ++line;
                    cell += c;
                }
                if (i < size && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n')
                    return error(line, u"閉じた引用符の後に文字があります。");
            } else {
                const qsizetype start = i;
                while (
                    i < size && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                    // A quote inside an unquoted cell means a file whose cells cannot be told
                    // apart with certainty.
                    if (text.at(i) == u'"')
                        return error(line, u"引用符で囲まれていないセルの中に引用符があります。");
                    ++i;
                }
                cell = text.mid(start, i - start);
            }
            if (++cells > maxCsvCells)
                return error(line, u"セルが多すぎます。");
            row.append(cell);
            if (i < size && text.at(i) == u',') {
                ++i;
                continue;
            }
            if (i < size) {
                if (text.at(i) == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                    ++i;
                ++i;
                ++line;
            }
            break;
        }
        rows.append(row);
    }
    return rows;
}

std::variant<QList<CsvRow>, CsvError> readCsv(const QByteArray &bytes)
{
    std::variant<QString, CsvError> text = decodeCsvText(bytes);
    if (const CsvError *failure = std::get_if<CsvError>(&text))
        return *failure;
    return parseCsv(std::get<QString>(text));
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
