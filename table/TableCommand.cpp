#include "TableCommand.h"

#include "patch/Csv.h"
#include "patch/RosterDiff.h"
#include "patch/RosterTable.h"
#include "platform/Platform.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "table/RosterChanges.h"
#include "table/RosterFile.h"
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
    QCommandLineOption dryRun {QStringLiteral("dry-run"), QString()};
    QCommandLineOption deleteMissing {QStringLiteral("delete-missing"), QString()};
    QCommandLineOption force {QStringLiteral("force"), QString()};
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version {{QStringLiteral("v"), QStringLiteral("version")}, QString()};

    // The options that only some commands take: each as the help writes it, and those commands.
    struct Limited
    {
        const QCommandLineOption *option;
        const char16_t *written;
        QStringList commands;
    };
    QList<Limited> limited() const
    {
        const QStringList exportOnly {QStringLiteral("export")};
        const QStringList importOnly {QStringLiteral("import")};
        return {
            {&scenario, u"--scenario", exportOnly},
            {&output, u"-o", {QStringLiteral("export"), QStringLiteral("diff")}},
            {&dryRun, u"--dry-run", importOnly},
            {&deleteMissing, u"--delete-missing", importOnly},
            {&force, u"--force", importOnly},
        };
    }
};

// The whole help in Japanese, as every text the player sees: Qt's own headings would come in
// English wherever its translations are not installed beside the program.
QString helpText()
{
    return QStringLiteral(
        "使い方:\n"
        "  korivan-table export [--scenario N] [-o FILE] [ARCHIVE]\n"
        "  korivan-table import [--dry-run] [--delete-missing] [--force] FILE [ARCHIVE]\n"
        "  korivan-table diff OLD NEW [-o FILE]\n"
        "\n"
        "taiki.kvx の武将を CSV に書き出し、表計算ソフトで編集した CSV を読み込んで taiki.kvx に\n"
        "書き込みます。diff は二つの taiki.kvx の違いを、ほかの人が読み込める CSV にします。\n"
        "\n"
        "  export           全シナリオ（または一つのシナリオ）の武将を CSV に書き出します。\n"
        "  import FILE      CSV ファイル FILE を読み込みます。全セルを検査し、誤りがあれば\n"
        "                   すべて表示して何も変更しません。変わったシナリオごとに、変更した\n"
        "                   武将とセル、追加と削除した武将の数を表示します。何も変わらなければ\n"
        "                   taiki.kvx を書き換えません。\n"
        "  diff OLD NEW     アーカイブ OLD を NEW にする CSV を書き出します（たとえば\n"
        "                   taiki.kvx.bak と taiki.kvx）。違う武将ごとに一行で、違うセルだけが\n"
        "                   入ります。NEW で増えた武将は「番号」が空の行です。NEW で武将の減った\n"
        "                   シナリオがあると書き出しません。\n"
        "  ARCHIVE          taiki.kvx。省略するとこのプログラムと同じフォルダーのもの。\n"
        "\n"
        "読み込む CSV:\n"
        "  文字コードは UTF-8（BOM はあってもなくてもかまいません）か Shift_JIS、区切り文字は\n"
        "  カンマです。セルは引用符で囲んでも囲まなくてもかまいません。\n"
        "  行は「シナリオ」と「番号」で武将に対応します。CSV に行のない武将は変わりません。\n"
        "  空のセルはその値を変えません。\n"
        "  「番号」が空の行は新しい武将として追加します。シナリオの一部の行だけなら末尾に、\n"
        "  全員の行があればその行の位置に入ります。\n"
        "  シナリオの全員の行があれば、武将を行の順に並べます。一部だけなら順は変わりません。\n"
        "  武将は --delete-missing を付けたときだけ削除します。\n"
        "\n"
        "列:\n"
        "  年は西暦、適性は文字、一覧から選ぶ値はその項目、チェックは 0 か 1 です。\n"
        "  「登場データ・居城」のように枠の名前が付いた列は、その枠の項目です。\n"
        "  「？」はウィンドウで「会見」「遺恨」「内応」「行動」と並ぶ「？」のチェックです。\n"
        "  「非表示データ」はウィンドウに表示されないバイトを「x:」と 16 進数で書いたもので、\n"
        "  そのままにしてください。\n"
        "  「変更前の姓」「変更前の名」は diff が書く列で、その行の番号の武将の OLD での名前\n"
        "  です。読み込むとき、番号の武将がこの名前でなければ誤りとし、何も変更しません。\n"
        "\n"
        "オプション:\n"
        "  --scenario N     書き出すシナリオ（1〜6、ウィンドウのシナリオ1〜6）。\n"
        "                   省略すると全シナリオ。\n"
        "  -o, --output FILE\n"
        "                   書き出す CSV ファイル（export と diff）。省略すると標準出力。\n"
        "  --dry-run        検査と表示だけをして、何も書き込みません。変わるセルを一つずつ\n"
        "                   「変更前 → 変更後」で、追加と削除する武将を名前で表示します。\n"
        "  --delete-missing CSV に行のあるシナリオで、どの行にもない武将を削除します。\n"
        "  --force          「変更前の姓」「変更前の名」を確かめずに読み込みます。\n"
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

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString archivePathOf(const QStringList &positional, qsizetype index)
{
    if (positional.size() > index)
        return positional.at(index);
    return besideProgram();
}

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// The file that -o names, checked against the archives read; or the exit code of its refusal.
std::variant<QString, int> outputTarget(const QCommandLineParser &parser, const Options &options,
    const QStringList &archives, TableOutput &output)
{
    const QString target = parser.value(options.output);
    if (parser.isSet(options.output) && target.isEmpty())
        return usageError(output, QStringLiteral("-o には書き出すファイルを指定してください。"));
    for (const QString &archive : archives) {
        if (!target.isEmpty() && isSameFile(target, archive))
            return refused(output,
                QStringLiteral(
                    "書き出し先 %1 はアーカイブそのものです。別のファイルを指定してください。")
                    .arg(shown(target)));
    }
    return target;
}

// A CSV written to target, or to standard output when there is none; why not, when it fails.
std::optional<QString> writeTable(const QString &target, const QByteArray &csv, TableOutput &output)
{
    if (target.isEmpty()) {
        output.printData(csv);
        return std::nullopt;
    }
    QString errorDescription;
    if (!Platform::instance().replaceFile(target, csv, errorDescription))
        return QStringLiteral("%1 に書き出せません。%2").arg(shown(target), errorDescription);
    return std::nullopt;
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
    const std::variant<QString, int> target = outputTarget(parser, options, {archivePath}, output);
    if (const int *exitCode = std::get_if<int>(&target))
        return *exitCode;

    if (const std::optional<QString> failure = loadArchive(archivePath))
        return refused(output, *failure);
    if (onlyScenario && *onlyScenario >= GVar_Scenario.size())
        return refused(output,
            QStringLiteral("シナリオ%1 はありません。%2 のシナリオは %3 個です。")
                .arg(*onlyScenario + 1)
                .arg(shown(archivePath))
                .arg(GVar_Scenario.size()));

    const QList<CsvRow> rows = exportRoster(GVar_Scenario, onlyScenario);
    const QString &file = std::get<QString>(target);
    if (const std::optional<QString> failure = writeTable(file, writeCsv(rows), output))
        return refused(output, *failure);
    if (!file.isEmpty())
        output.printMessage(QStringLiteral("%1 人の武将を %2 に書き出しました。\n")
                                .arg(rows.size() - 1)
                                .arg(shown(file)));
    return ExitSuccess;
}

QString faultReport(const QList<TableFault> &faults, const QString &archivePath)
{
    QString report;
    for (const TableFault &fault : faults) {
        report += fault.column.isEmpty()
            ? QStringLiteral("%1 行目: %2\n").arg(fault.row).arg(fault.reason)
            : QStringLiteral("%1 行目「%2」: %3\n").arg(fault.row).arg(fault.column, fault.reason);
    }
    return report
        + QStringLiteral("%1 件の誤りがあるため、%2 は変更していません。\n")
              .arg(faults.size())
              .arg(shown(archivePath));
}

int runImport(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output)
{
    if (positional.size() < 2)
        return usageError(
            output, QStringLiteral("import には読み込む CSV ファイルを指定してください。"));
    if (positional.size() > 3)
        return usageError(output, QStringLiteral("余分な引数があります: %1").arg(positional.at(3)));
    const QString &csvPath = positional.at(1);
    const QString archivePath = archivePathOf(positional, 2);
    const bool dryRun = parser.isSet(options.dryRun);

    const std::variant<RosterImport, QString> read = importRosterFile(
        csvPath, archivePath, {parser.isSet(options.deleteMissing), parser.isSet(options.force)});
    if (const QString *failure = std::get_if<QString>(&read))
        return refused(output, *failure);
    const RosterImport &imported = std::get<RosterImport>(read);
    if (!imported.faults.isEmpty()) {
        output.printMessage(faultReport(imported.faults, archivePath));
        return ExitRefused;
    }

    const RosterChanges changes = rosterChanges(GVar_Scenario, imported, dryRun);
    QString report;
    for (const QString &line : changes.lines)
        report += line + u'\n';
    for (const ScenarioChanges &scenario : changes.scenarios)
        report += scenario.summary() + u'\n';
    // Nothing to write: the archive keeps its bytes and its time, and gets no backup.
    if (changes.scenarios.isEmpty()) {
        output.printMessage(QStringLiteral("変更はありません。%1 は書き換えていません。\n")
                                .arg(shown(archivePath)));
        return ExitSuccess;
    }
    if (dryRun) {
        output.printMessage(report
            + QStringLiteral("--dry-run のため、%1 は変更していません。\n")
                  .arg(shown(archivePath)));
        return ExitSuccess;
    }
    const QList<ScenarioData> previous = GVar_Scenario;
    writableScenarios() = imported.scenarios;
    if (const std::optional<QString> failure = saveArchive(archivePath)) {
        writableScenarios() = previous;
        return refused(output, *failure);
    }
    output.printMessage(report + QStringLiteral("%1 に書き込みました。\n").arg(shown(archivePath)));
    return ExitSuccess;
}

int runDiff(const QCommandLineParser &parser, const Options &options, const QStringList &positional,
    TableOutput &output)
{
    if (positional.size() < 3)
        return usageError(output,
            QStringLiteral("diff には比べる二つのアーカイブ（OLD と NEW）を指定してください。"));
    if (positional.size() > 3)
        return usageError(output, QStringLiteral("余分な引数があります: %1").arg(positional.at(3)));
    const QString &oldPath = positional.at(1);
    const QString &newPath = positional.at(2);
    const std::variant<QString, int> target
        = outputTarget(parser, options, {oldPath, newPath}, output);
    if (const int *exitCode = std::get_if<int>(&target))
        return *exitCode;

    if (const std::optional<QString> failure = loadArchive(oldPath))
        return refused(output, *failure);
    const QList<ScenarioData> before = GVar_Scenario;
    if (const std::optional<QString> failure = loadArchive(newPath))
        return refused(output, *failure);
    const QList<ScenarioData> &after = GVar_Scenario;
    if (after.size() != before.size())
        return refused(output,
            QStringLiteral("%1 のシナリオは %2 個、%3 のシナリオは %4 個です。シナリオの数が同じ"
                           "アーカイブでなければ差分は作れません。")
                .arg(shown(oldPath), QString::number(before.size()), shown(newPath),
                    QString::number(after.size())));

    const RosterDiff diff = diffRosters(before, after);
    if (!diff.shorter.isEmpty()) {
        QString reason;
        for (const qsizetype s : diff.shorter)
            reason += QStringLiteral(
                "シナリオ%1 の武将が %2 の %3 人から %4 の %5 人に減っています。\n")
                          .arg(QString::number(s + 1), shown(oldPath),
                              QString::number(before.at(s).NameData.size()), shown(newPath),
                              QString::number(after.at(s).NameData.size()));
        return refused(output,
            reason
                + QStringLiteral("差分では武将を削除できません。NEW を export で書き出し、"
                                 "import --delete-missing で読み込んでください。"));
    }
    const QString &file = std::get<QString>(target);
    if (const std::optional<QString> failure = writeTable(file, writeCsv(diff.rows), output))
        return refused(output, *failure);
    if (diff.changed == 0 && diff.added == 0)
        output.printMessage(file.isEmpty()
                ? QStringLiteral("差分はありません。\n")
                : QStringLiteral("差分はありません。見出しだけの %1 を書き出しました。\n")
                      .arg(shown(file)));
    else if (!file.isEmpty())
        output.printMessage(
            QStringLiteral("%1 人の変更と %2 人の追加を %3 に書き出しました。\n")
                .arg(QString::number(diff.changed), QString::number(diff.added), shown(file)));
    return ExitSuccess;
}

} // namespace

int runTableCommand(const QStringList &arguments, TableOutput &output)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions({options.scenario, options.output, options.dryRun, options.deleteMissing,
        options.force, options.help, options.version});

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
        return usageError(
            output, QStringLiteral("export、import、diff のどれかを指定してください。"));
    const QString &command = positional.front();
    using Run
        = int (*)(const QCommandLineParser &, const Options &, const QStringList &, TableOutput &);
    const std::pair<const char16_t *, Run> commands[]
        = {{u"export", runExport}, {u"import", runImport}, {u"diff", runDiff}};
    for (const auto &[name, run] : commands) {
        if (command != QStringView(name))
            continue;
        for (const Options::Limited &limited : options.limited()) {
            if (parser.isSet(*limited.option) && !limited.commands.contains(command))
                return usageError(output,
                    QStringLiteral("%1 は %2 でだけ使えます。")
                        .arg(QString::fromUtf16(limited.written),
                            limited.commands.join(QStringLiteral(" と "))));
        }
        return run(parser, options, positional, output);
    }
    return usageError(output,
        QStringLiteral(
            "知らないコマンドです: %1（export、import、diff のどれかを指定してください）")
            .arg(command));
}
