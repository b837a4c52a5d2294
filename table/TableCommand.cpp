#include "TableCommand.h"

#include "platform/Platform.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "table/Csv.h"
#include "table/RosterFile.h"
#include "table/RosterTable.h"
#include "table/TableArchive.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString programName = QStringLiteral("korivan-table");
constexpr int scenarioChoices = 6;

// The options; helpText() says what they do.
struct Options
{
    QCommandLineOption scenario {QStringLiteral("scenario"), QString(), QStringLiteral("N")};
    QCommandLineOption output {
        {QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("FILE")};
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version {{QStringLiteral("v"), QStringLiteral("version")}, QString()};
};

// The whole help in Japanese, as every text the player sees: Qt's own headings would come in
// English wherever its translations are not installed beside the program.
QString helpText()
{
    return QStringLiteral(
        "使い方:\n"
        "  korivan-table export [--scenario N] [-o FILE] [ARCHIVE]\n"
        "  korivan-table import FILE [ARCHIVE]\n"
        "\n"
        "taiki.kvx の武将を CSV に書き出し、表計算ソフトで編集した CSV を読み込んで taiki.kvx に\n"
        "書き込みます。\n"
        "\n"
        "  export           全シナリオ（または一つのシナリオ）の武将を CSV に書き出します。\n"
        "  import FILE      CSV ファイル FILE を読み込みます。全セルを検査し、誤りがあれば\n"
        "                   すべて表示して何も変更しません。\n"
        "  ARCHIVE          taiki.kvx。省略するとこのプログラムと同じフォルダーのもの。\n"
        "\n"
        "オプション:\n"
        "  --scenario N     書き出すシナリオ（1〜6、ウィンドウのシナリオ1〜6）。\n"
        "                   省略すると全シナリオ。\n"
        "  -o, --output FILE\n"
        "                   書き出す CSV ファイル。省略すると標準出力。\n"
        "  -h, --help       この説明を表示します。\n"
        "  -v, --version    バージョンを表示します。\n"
        "\n"
        "終了コード: 0 成功、1 入力の誤り（何も変更しません）、2 コマンドラインの誤り。\n");
}

// Why the parser refused the command line, in Japanese.
QString parseError(
    const QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return QStringLiteral("知らないオプションです: %1").arg(unknown.front());
    for (const QCommandLineOption *option : {&options.scenario, &options.output}) {
        for (const QString &name : option->names()) {
            const QString written = (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
            if (!arguments.isEmpty() && arguments.back() == written)
                return QStringLiteral("%1 の後に値を指定してください。").arg(written);
        }
    }
    return QStringLiteral("コマンドラインが正しくありません。(%1)").arg(parser.errorText());
}

int usageError(TableOutput &output, const QString &reason)
{
    output.printMessage(
        QStringLiteral("%1: %2\n使い方は「%1 --help」で表示されます。\n").arg(programName, reason));
    return ExitUsage;
}

int refused(TableOutput &output, const QString &reason)
{
    output.printMessage(QStringLiteral("%1: %2\n").arg(programName, reason));
    return ExitRefused;
}

QString archivePathOf(const QStringList &positional, qsizetype index)
{
    if (positional.size() > index)
        return positional.at(index);
    return programFilePath(QStringLiteral("taiki.kvx"));
}

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

int runExport(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output)
{
    if (positional.size() > 2)
        return usageError(output, QStringLiteral("余分な引数があります: %1").arg(positional.at(2)));
    std::optional<qsizetype> onlyScenario;
    if (parser.isSet(options.scenario)) {
        bool ok = false;
        const int number = parser.value(options.scenario).trimmed().toInt(&ok);
        if (!ok || number < 1 || number > scenarioChoices)
            return usageError(output,
                QStringLiteral("--scenario には 1 から 6 の数を指定してください: %1")
                    .arg(parser.value(options.scenario)));
        onlyScenario = number - 1;
    }
    const QString archivePath = archivePathOf(positional, 1);
    const QString target = parser.value(options.output);
    if (parser.isSet(options.output) && target.isEmpty())
        return usageError(output, QStringLiteral("-o には書き出すファイルを指定してください。"));
    if (!target.isEmpty() && isSameFile(target, archivePath))
        return refused(output,
            QStringLiteral(
                "書き出し先 %1 はアーカイブそのものです。別のファイルを指定してください。")
                .arg(QDir::toNativeSeparators(target)));

    if (const std::optional<QString> failure = loadArchive(archivePath))
        return refused(output, *failure);
    if (onlyScenario && *onlyScenario >= GVar_Scenario.size())
        return refused(output,
            QStringLiteral("シナリオ%1 はありません。%2 のシナリオは %3 個です。")
                .arg(*onlyScenario + 1)
                .arg(QDir::toNativeSeparators(archivePath))
                .arg(GVar_Scenario.size()));

    const QList<CsvRow> rows = exportRoster(GVar_Scenario, onlyScenario);
    const QByteArray csv = writeCsv(rows);
    if (target.isEmpty()) {
        output.printData(csv);
        return ExitSuccess;
    }
    QString errorDescription;
    if (!Platform::instance().replaceFile(target, csv, errorDescription))
        return refused(output,
            QStringLiteral("%1 に書き出せません。%2")
                .arg(QDir::toNativeSeparators(target), errorDescription));
    output.printMessage(QStringLiteral("%1 人の武将を %2 に書き出しました。\n")
                            .arg(rows.size() - 1)
                            .arg(QDir::toNativeSeparators(target)));
    return ExitSuccess;
}

QString scenarioList(const QList<qsizetype> &indexes)
{
    QStringList names;
    for (const qsizetype index : indexes)
        names.append(QStringLiteral("シナリオ%1").arg(index + 1));
    return names.join(QStringLiteral("、"));
}

int runImport(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output)
{
    if (parser.isSet(options.scenario) || parser.isSet(options.output))
        return usageError(output, QStringLiteral("--scenario と -o は export でだけ使えます。"));
    if (positional.size() < 2)
        return usageError(
            output, QStringLiteral("import には読み込む CSV ファイルを指定してください。"));
    if (positional.size() > 3)
        return usageError(output, QStringLiteral("余分な引数があります: %1").arg(positional.at(3)));
    const QString &csvPath = positional.at(1);
    const QString archivePath = archivePathOf(positional, 2);

    const std::variant<RosterImport, QString> read = importRosterFile(csvPath, archivePath);
    if (const QString *failure = std::get_if<QString>(&read))
        return refused(output, *failure);
    const RosterImport &imported = std::get<RosterImport>(read);
    if (!imported.faults.isEmpty()) {
        QString report;
        for (const TableFault &fault : imported.faults) {
            report += fault.column.isEmpty()
                ? QStringLiteral("%1 行目: %2\n").arg(fault.row).arg(fault.reason)
                : QStringLiteral("%1 行目「%2」: %3\n")
                      .arg(fault.row)
                      .arg(fault.column, fault.reason);
        }
        report += QStringLiteral("%1 件の誤りがあるため、%2 は変更していません。\n")
                      .arg(imported.faults.size())
                      .arg(QDir::toNativeSeparators(archivePath));
        output.printMessage(report);
        return ExitRefused;
    }
    const QList<ScenarioData> previous = GVar_Scenario;
    writableScenarios() = imported.scenarios;
    if (const std::optional<QString> failure = saveArchive(archivePath)) {
        writableScenarios() = previous;
        return refused(output, *failure);
    }
    output.printMessage(
        QStringLiteral("%1 に書き込みました（%2）。\n")
            .arg(QDir::toNativeSeparators(archivePath), scenarioList(imported.importedScenarios)));
    return ExitSuccess;
}

} // namespace

int runTableCommand(const QStringList &arguments, TableOutput &output)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions({options.scenario, options.output, options.help, options.version});

    if (!parser.parse(arguments))
        return usageError(output, parseError(parser, options, arguments));
    if (parser.isSet(options.help)) {
        output.printText(helpText());
        return ExitSuccess;
    }
    if (parser.isSet(options.version)) {
        output.printText(
            QStringLiteral("%1 %2\n").arg(programName, QStringLiteral(KORIVAN_VERSION)));
        return ExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(output, QStringLiteral("export か import を指定してください。"));
    const QString &command = positional.front();
    if (command == u"export")
        return runExport(parser, options, positional, output);
    if (command == u"import")
        return runImport(parser, options, positional, output);
    return usageError(output,
        QStringLiteral("知らないコマンドです: %1（export か import を指定してください）")
            .arg(command));
}
