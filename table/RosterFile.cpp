/*
 * Turns a path into bytes, then cells, then an imported roster, each stage handing back either its
 * result or a finished Japanese sentence saying why it stopped. Each function calls the one before
 * it and passes its refusal on unchanged, so the first failure is the one the player reads. The
 * last stage also relies on shared state: the archive has to be loaded into GVar_Scenario before
 * the rows are read against it.
 */
#include "RosterFile.h"

#include "patch/Csv.h"
#include "patch/PatchFile.h"
#include "platform/FileErrorText.h"
#include "scenario/Globals.h"
#include "table/TableArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString csvRefusal(const QString &path, const CsvError &failure)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (failure.line > 0)
        return QStringLiteral("%1 の %2 行目: %3").arg(shown).arg(failure.line).arg(failure.reason);
    return QStringLiteral("%1: %2").arg(shown, failure.reason);
}

// The bytes of a text's first line, where a file of another separator shows it: a quoted
// caption followed by ";" cannot be split at commas. A header is far shorter than the bound.
QByteArray firstLine(const CsvText &text)
{
    constexpr qsizetype bound = 64 * 1024;
    const QByteArrayView rest = QByteArrayView(text.text).sliced(text.from);
    // With no newline within the bound, indexOf gives -1 and everything up to the bound counts as
    // the line. A CRLF file leaves its carriage return at the end, which the caller trims.
    const qsizetype end = rest.first(std::min(rest.size(), bound)).indexOf('\n');
    return rest.first(end < 0 ? std::min(rest.size(), bound) : end).toByteArray();
}

// A workbook saved in a spreadsheet's own format rather than as CSV: a ZIP (.xlsx, .ods) or an
// older compound file (.xls).
bool isWorkbook(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

} // namespace

std::variant<QByteArray, QString> readTableBytes(const QString &path, qsizetype maxBytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // Asked before isFile, which is false for a folder too and would report it as missing.
    if (info.isDir())
        return QStringLiteral("%1 はフォルダーです。CSV ファイルを指定してください。").arg(shown);
    if (!info.isFile())
        return QStringLiteral("CSV ファイル %1 がありません。").arg(shown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("CSV ファイル %1 を開けません。(%2)").arg(shown, fileErrorText(file));
    // Checked before readAll, so an oversized file is never loaded into memory; a file of exactly
    // maxBytes passes.
    if (file.size() > maxBytes)
        return QStringLiteral("CSV ファイル %1 が大きすぎます（%2 MB まで）。")
            .arg(shown, QString::number(maxBytes / (1024 * 1024)));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got and signals no failure itself, so a partial read shows only
    // here.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("CSV ファイル %1 を読み込めません。(%2)")
            .arg(shown, fileErrorText(file));
    if (isWorkbook(bytes))
        return QStringLiteral("%1 は表計算ソフトの形式（.xlsx や .ods）で保存されたファイルの"
                              "ため読めません。表計算ソフトの「名前を付けて保存」で「CSV」形式、"
                              "区切り文字はカンマ「,」、文字コードは UTF-8 を選んで保存し直して"
                              "ください。")
            .arg(shown);
    return bytes;
}

std::variant<CsvTable, QString> readTableFile(const QString &path)
{
    std::variant<QByteArray, QString> bytes = readTableBytes(path, maxCsvBytes);
    if (QString *failure = std::get_if<QString>(&bytes))
        return std::move(*failure);
    std::variant<CsvText, CsvError> text = decodeCsvText(std::get<QByteArray>(bytes));
    if (const CsvError *failure = std::get_if<CsvError>(&text))
        return csvRefusal(path, *failure);
    CsvText &decoded = std::get<CsvText>(text);
    // Copied out now, because the next statement moves the text into the parser and the hint below
    // still needs the header.
    const QByteArray header = firstLine(decoded);
    std::variant<CsvTable, CsvError> table = parseCsv(std::move(decoded.text), decoded.from);
    if (const CsvError *failure = std::get_if<CsvError>(&table)) {
        QString refusal = csvRefusal(path, *failure);
        // A wrong separator is suspected only when the header line itself fails to parse; later
        // lines get the plain refusal.
        if (failure->line == 1) {
            if (const std::optional<QString> hint = separatorHint(csvCellText(header).trimmed()))
                refusal += u'\n' + *hint;
        }
        return refusal;
    }
    return std::move(std::get<CsvTable>(table));
}

std::variant<RosterImport, QString> importRosterFile(
    const QString &csvPath, const QString &archivePath, const ImportOptions &options)
{
    std::variant<CsvTable, QString> table = readTableFile(csvPath);
    if (QString *failure = std::get_if<QString>(&table))
        return std::move(*failure);
    // Decided before the archive is loaded, so refusing a patch leaves GVar_Scenario untouched.
    if (tableKindOf(std::get<CsvTable>(table)) == TableKind::Patch)
        return QStringLiteral("%1: パッチです。korivan-table apply で当ててください。")
            .arg(QDir::toNativeSeparators(csvPath));
    if (std::optional<QString> failure = loadArchive(archivePath))
        return std::move(*failure);
    // Faults of cells travel inside the RosterImport, so holding one does not mean the rows were
    // accepted. Nothing here stores the result back into GVar_Scenario.
    return importRoster(std::get<CsvTable>(table), GVar_Scenario, options);
}
