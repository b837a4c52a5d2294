#include "RosterFile.h"

#include "scenario/Globals.h"
#include "table/Csv.h"
#include "table/TableArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The whole file, or why it cannot be read.
std::variant<QByteArray, QString> readFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("CSV ファイル %1 がありません。").arg(shown);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("CSV ファイル %1 を開けません。(%2)").arg(shown, file.errorString());
    if (file.size() > maxCsvBytes)
        return QStringLiteral("CSV ファイル %1 が大きすぎます。").arg(shown);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("CSV ファイル %1 を読み込めません。(%2)")
            .arg(shown, file.errorString());
    return bytes;
}

QString csvRefusal(const QString &path, const CsvError &failure)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (failure.line > 0)
        return QStringLiteral("%1 の %2 行目: %3").arg(shown).arg(failure.line).arg(failure.reason);
    return QStringLiteral("%1: %2").arg(shown, failure.reason);
}

} // namespace

std::variant<RosterImport, QString> importRosterFile(
    const QString &csvPath, const QString &archivePath)
{
    std::variant<QByteArray, QString> bytes = readFile(csvPath);
    if (QString *failure = std::get_if<QString>(&bytes))
        return std::move(*failure);
    const std::variant<CsvTable, CsvError> table = readCsv(std::get<QByteArray>(bytes));
    if (const CsvError *failure = std::get_if<CsvError>(&table))
        return csvRefusal(csvPath, *failure);
    if (std::optional<QString> failure = loadArchive(archivePath))
        return std::move(*failure);
    return importRoster(std::get<CsvTable>(table), GVar_Scenario);
}
