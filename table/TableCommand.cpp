/*
 * Turns a command line into one of five commands on officer tables and patches, and returns the
 * process's exit code. runTableCommand parses the options, answers help and version, checks that
 * the options given fit the command, then calls that command's run function. Those functions check
 * their arguments before they read archives, work on the shared GVar_Scenario that loadArchive
 * fills, and report through TableOutput. Failures come back from helpers as text or as an exit
 * code, and the first one ends the command.
 */
#include "TableCommand.h"

#include "patch/Csv.h"
#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "patch/RosterTable.h"
#include "platform/Platform.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "table/PatchCommand.h"
#include "table/RosterChanges.h"
#include "table/RosterFile.h"
#include "table/TableArchive.h"
#include "table/TableText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The highest number --scenario accepts. The help and the refusal in runExport write the range out
// as text, so they have to change with it. How many scenarios an archive really holds is checked
// separately, after loading.
constexpr int scenarioChoices = 6;

// The options; helpText() says what they do.
struct Options
{
    // A third argument, the value's name, makes an option take a value; those without one are
    // plain switches. The descriptions stay empty because the parser's own help is not printed. A
    // new option also has to be passed to addOptions() in runTableCommand, and one that takes a
    // value belongs in the list in parseError too.
    QCommandLineOption scenario {QStringLiteral("scenario"), QString(), QStringLiteral("N")};
    QCommandLineOption output {
        {QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("FILE")};
    QCommandLineOption dryRun {QStringLiteral("dry-run"), QString()};
    QCommandLineOption deleteMissing {QStringLiteral("delete-missing"), QString()};
    QCommandLineOption force {QStringLiteral("force"), QString()};
    QCommandLineOption archive {QStringLiteral("archive"), QString(), QStringLiteral("FILE")};
    QCommandLineOption rejects {QStringLiteral("rejects"), QString(), QStringLiteral("FILE")};
    QCommandLineOption keep {QStringLiteral("keep"), QString(), QStringLiteral("PATCH")};
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version {{QStringLiteral("v"), QStringLiteral("version")}, QString()};

    // The options that only some commands take: each as the help writes it, and those commands.
    struct Limited
    {
        // Points into the Options object that limited() was called on, so the list must not
        // outlive it.
        const QCommandLineOption *option;
        const char16_t *written;
        QStringList commands;
    };
    // Help and version have no entry, since runTableCommand answers them before it looks at the
    // command. Another option without an entry would be accepted with every command, and silently
    // ignored by those that don't read it.
    QList<Limited> limited() const
    {
        const QStringList exportOnly {QStringLiteral("export")};
        const QStringList importOnly {QStringLiteral("import")};
        const QStringList patching {QStringLiteral("apply"), QStringLiteral("revert")};
        const QStringList writing {
            QStringLiteral("import"), QStringLiteral("apply"), QStringLiteral("revert")};
        return {
            {&scenario, u"--scenario", exportOnly},
            {&output, u"-o", {QStringLiteral("export"), QStringLiteral("diff")}},
            {&dryRun, u"--dry-run", writing},
            {&deleteMissing, u"--delete-missing", importOnly},
            {&force, u"--force", writing},
            {&archive, u"--archive", patching},
            {&rejects, u"--rejects", patching},
            {&keep, u"--keep", {QStringLiteral("revert")}},
        };
    }
};

// The whole help in Japanese, as every text the player sees: Qt's own headings would come in
// English wherever its translations are not installed beside the program.
QString helpText()
{
    // Kept by hand: the syntax, the scenario range and the exit codes repeat what limited(),
    // scenarioChoices and TableExit define, so a change there needs one here.
    return QStringLiteral(
        "使い方:\n"
        "  korivan-table export [--scenario N] [-o FILE] [ARCHIVE]\n"
        "  korivan-table import [--dry-run] [--delete-missing] [--force] FILE [ARCHIVE]\n"
        "  korivan-table diff OLD NEW [-o FILE]\n"
        "  korivan-table apply [--archive FILE] [--force] [--rejects FILE] [--dry-run] PATCH...\n"
        "  korivan-table revert [--archive FILE] [--keep PATCH]... [--force] [--rejects FILE]\n"
        "                       [--dry-run] PATCH...\n"
        "\n"
        "taiki.kvx の武将を CSV に書き出し、表計算ソフトで編集した CSV を読み込んで taiki.kvx に\n"
        "書き込みます。diff は二つの taiki.kvx の違いをパッチ（mod）にし、apply はパッチを当て、\n"
        "revert は当てたパッチを取り消します。\n"
        "\n"
        "  export           全シナリオ（または一つのシナリオ）の武将を CSV に書き出します。\n"
        "  import FILE      CSV ファイル FILE を読み込みます。全セルを検査し、誤りがあれば\n"
        "                   すべて表示して何も変更しません。変わったシナリオごとに、変更した\n"
        "                   武将とセル、追加と削除した武将の数を表示します。何も変わらなければ\n"
        "                   taiki.kvx を書き換えません。\n"
        "  diff OLD NEW     アーカイブ OLD を NEW にするパッチを書き出します（たとえば\n"
        "                   taiki.kvx.bak と taiki.kvx）。違うセルごとに一行で、セルの変更前と\n"
        "                   変更後の値が入ります。武将の追加、削除、移動も入ります。\n"
        "  apply PATCH...   パッチを指定した順に当てます。セルごとに、今の値がパッチの変更前の\n"
        "                   値なら変更後の値にし（適用）、もう変更後の値ならそのままにします\n"
        "                   （適用済み）。ほかの値のセルは競合、パッチの武将がいなければ\n"
        "                   見つからないとして、すべて表示して何も変更しません。同じパッチを\n"
        "                   もう一度当てても何も変わりません。\n"
        "  revert PATCH...  当てたパッチを、最後に指定したものから取り消します。今もパッチの値\n"
        "                   のセルをすべて変更前の値に戻し、パッチが追加した武将を削除し、削除\n"
        "                   した武将を元の位置に戻します。その後に変わったセルは競合です。\n"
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
        "  数字や「=」「-」などで始まる名前は、表計算ソフトが数や式にしないように先頭に「'」を\n"
        "  付けて書き出します。読み込むときは先頭の「'」を一つだけ取ります。\n"
        "\n"
        "列:\n"
        "  年は西暦、適性は文字、一覧から選ぶ値はその項目、チェックは 0 か 1 です。\n"
        "  「登場データ・居城」のように枠の名前が付いた列は、その枠の項目です。\n"
        "  「？」はウィンドウで「会見」「遺恨」「内応」「行動」と並ぶ「？」のチェックです。\n"
        "  「非表示データ」はウィンドウに表示されないバイトを「x:」と 16 進数で書いたもので、\n"
        "  そのままにしてください。\n"
        "  「変更前の姓」「変更前の名」のある CSV（以前の版の diff が書いたもの）は import で\n"
        "  読み込めます。番号の武将がこの名前でなければ誤りとし、何も変更しません。\n"
        "\n"
        "パッチ:\n"
        "  一行目の最初の見出しが「KORIVAN パッチ 形式2」の CSV です。武将は「シナリオ」と\n"
        "  「変更前の姓」「変更前の名」（と「番号」）で探すので、ほかの人の taiki.kvx で武将の\n"
        "  番号がずれていても当てられます。競合は「シナリオ1 番号10「湯見新馬」登場年: 現在\n"
        "  1472（mod2.csv）、変更前 1467 → 変更後 1480」のように、今の値を書いたパッチと一緒に\n"
        "  表示します。複数のパッチを重ねるときは、後のパッチが前のパッチの結果に当たります。\n"
        "\n"
        "オプション:\n"
        "  --scenario N     書き出すシナリオ（1〜6、ウィンドウのシナリオ1〜6）。\n"
        "                   省略すると全シナリオ。\n"
        "  -o, --output FILE\n"
        "                   書き出す CSV ファイル（export と diff）。省略すると標準出力。\n"
        "  --archive FILE   パッチを当てる、または取り消すアーカイブ（apply と revert）。\n"
        "                   省略するとこのプログラムと同じフォルダーの taiki.kvx。\n"
        "  --dry-run        検査と表示だけをして、何も書き込みません。変わるセルを一つずつ、\n"
        "                   シナリオ、番号、武将、項目と「今の値 → 新しい値」で、追加、削除、\n"
        "                   移動する武将を名前で表示します。終了コードは実際に書き込むときと\n"
        "                   同じです。\n"
        "  --delete-missing CSV に行のあるシナリオで、どの行にもない武将を削除します（import）。\n"
        "  --force          import: 「変更前の姓」「変更前の名」を確かめずに読み込みます。\n"
        "                   apply と revert: 競合するセルにもパッチの値を書き込みます。見つから\n"
        "                   ない武将と、変更された武将の削除は、それでも当てません。\n"
        "  --rejects FILE   当てられる武将だけを当て、当てられない武将（競合と見つからない\n"
        "                   武将）をすべてのセルごとパッチの形で FILE に書き出します。今の値と\n"
        "                   理由の列が付き、直してから apply で当てられます。FILE は\n"
        "                   アーカイブ、そのバックアップ、読み込むパッチにはできません。\n"
        "  --keep PATCH     revert で、取り消すパッチと同じセルを変えている残すパッチ。そのセル\n"
        "                   は残すパッチの値になります。何度でも指定できます。指定しなければ、\n"
        "                   revert は今もパッチの値のセルをすべて変更前に戻します。\n"
        "  -h, --help       この説明を表示します。\n"
        "  -v, --version    バージョンを表示します。\n"
        "\n"
        "書き込むとき、アーカイブの最初の書き込みの前に、同じフォルダーに元のままのコピー\n"
        "taiki.kvx.bak を作ります（すでにあれば作りません）。何も変わらなければ書き込みません。\n"
        "\n"
        "終了コード: 0 成功、1 入力の誤りか当てられない武将（何も変更しません）、\n"
        "2 コマンドラインの誤り、3 --rejects の FILE "
        "を書き出した（当てられる武将は当てました）。\n");
}

// Why the parser refused the command line, in Japanese.
QString parseError(
    const QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return QStringLiteral("知らないオプションです: %1").arg(unknown.front());
    // These options take a value, and the parser accepts the next argument as that value whatever
    // it is, so one can be missing only at the end of the line. For "export -o" the last argument
    // equals the written form "-o", and that is the option named.
    for (const QCommandLineOption *option :
        {&options.scenario, &options.output, &options.archive, &options.rejects, &options.keep}) {
        for (const QString &name : option->names()) {
            const QString written = (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
            if (!arguments.isEmpty() && arguments.back() == written)
                return QStringLiteral("%1 の後に値を指定してください。").arg(written);
        }
    }
    return QStringLiteral("コマンドラインが正しくありません。(%1)").arg(parser.errorText());
}

// Adds the hint to --help that refused() leaves out, and returns ExitUsage instead of ExitRefused.
int usageError(TableOutput &output, const QString &reason)
{
    output.printMessage(QStringLiteral("%1: %2\n使い方は「%1 --help」で表示されます。\n")
                            .arg(tableProgramName, reason));
    return ExitUsage;
}

// index is where the command's archive would stand among the positional arguments, the command
// itself being 0: 1 for export, 2 for import. "import a.csv" leaves two arguments, so index 2 is
// past the end and the archive beside the program is used.
QString archivePathOf(const QStringList &positional, qsizetype index)
{
    if (positional.size() > index)
        return positional.at(index);
    return besideProgram();
}

// The file that -o names, checked against the archives read; or the exit code of its refusal.
std::variant<QString, int> outputTarget(const QCommandLineParser &parser, const Options &options,
    const QStringList &archives, TableOutput &output)
{
    const QString target = parser.value(options.output);
    // An empty name given to -o would otherwise look like no -o at all and send the CSV to
    // standard output.
    if (parser.isSet(options.output) && target.isEmpty())
        return usageError(output, QStringLiteral("-o には書き出すファイルを指定してください。"));
    // Writing the CSV over an archive would destroy it, so such a target is refused before the
    // archives are even loaded. An empty target stands for standard output and skips the check.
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
    // replaceFile describes the failure in errorDescription when it returns false; the caller adds
    // the program's name and the exit code through refused().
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
        // toInt() sets ok to false for an empty value or text that isn't a whole number. The
        // player counts from 1 and the list from 0: " 3 " is trimmed, parsed as 3 and stored as 2,
        // while 0 and 7 are refused.
        const int number = parser.value(options.scenario).trimmed().toInt(&ok);
        if (!ok || number < 1 || number > scenarioChoices)
            return usageError(output,
                QStringLiteral("--scenario には 1 から 6 の数を指定してください: %1")
                    .arg(parser.value(options.scenario)));
        onlyScenario = number - 1;
    }
    const QString archivePath = archivePathOf(positional, 1);
    // Checked before loading, so a bad target is reported without reading the archive. The variant
    // holds either the target or the exit code of a refusal whose message is already printed.
    const std::variant<QString, int> target = outputTarget(parser, options, {archivePath}, output);
    if (const int *exitCode = std::get_if<int>(&target))
        return *exitCode;

    if (const std::optional<QString> failure = loadArchive(archivePath))
        return refused(output, *failure);
    // The range above is fixed, while an archive may hold fewer scenarios. With four of them,
    // --scenario 5 gives index 4, which is not below the size and is refused.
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
    // Nothing is said when the CSV went to standard output. One row holds the headings, so 101
    // rows are reported as 100 officers.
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
        // A fault without a column is printed with its row alone. In the other form the column and
        // the reason go in through one arg() call, so a "%3" inside the column's name is not taken
        // for a placeholder.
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

    // Nothing in this function calls loadArchive: the comparison below relies on importRosterFile,
    // which is given the archive's path, to have GVar_Scenario filled when it succeeds. The result
    // is the imported table with its faults, or the text of a failure.
    const std::variant<RosterImport, QString> read = importRosterFile(
        csvPath, archivePath, {parser.isSet(options.deleteMissing), parser.isSet(options.force)});
    if (const QString *failure = std::get_if<QString>(&read))
        return refused(output, *failure);
    const RosterImport &imported = std::get<RosterImport>(read);
    if (!imported.faults.isEmpty()) {
        output.printMessage(faultReport(imported.faults, archivePath));
        return ExitRefused;
    }

    // Compares the archive as loaded with the imported scenarios, so it has to run before
    // writableScenarios() is overwritten further down; afterwards both sides would be equal.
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
    // Placed after the fault and no-change checks, so a dry run gives the same exit code as a real
    // one up to the write itself.
    if (dryRun) {
        output.printMessage(report
            + QStringLiteral("--dry-run のため、%1 は変更していません。\n")
                  .arg(shown(archivePath)));
        return ExitSuccess;
    }
    // saveArchive writes what GVar_Scenario holds, so the imported scenarios have to go in first.
    // The copy puts the old ones back when the write fails, and memory again matches the unchanged
    // file.
    const QList<ScenarioData> previous = GVar_Scenario;
    writableScenarios() = imported.scenarios;
    if (const std::optional<QString> failure = saveArchive(archivePath)) {
        writableScenarios() = previous;
        return refused(output, *failure);
    }
    // The report waits until the write has succeeded, so a failed import does not list changes
    // that never reached the file.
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
    // A copy, not a reference: the second loadArchive replaces what GVar_Scenario holds, and with
    // a reference both sides would be NEW and the diff would come out empty. A reference is enough
    // for after, since nothing is loaded later.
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

    std::variant<Patch, QString> made = diffPatch(before, after);
    if (const QString *failure = std::get_if<QString>(&made))
        return refused(output, *failure);
    const Patch &patch = std::get<Patch>(made);
    const QString &file = std::get<QString>(target);
    // Written even when the patch is empty, so -o still yields a file, with just the headings; the
    // message below says so.
    if (const std::optional<QString> failure = writeTable(file, writePatch(patch), output))
        return refused(output, *failure);
    if (patch.isEmpty()) {
        output.printMessage(file.isEmpty()
                ? QStringLiteral("差分はありません。\n")
                : QStringLiteral("差分はありません。見出しだけの %1 を書き出しました。\n")
                      .arg(shown(file)));
    } else if (!file.isEmpty()) {
        const PatchCounts counts = countsOf(patch);
        output.printMessage(
            QStringLiteral("%1 人の変更（%2 か所）、%3 人の追加、%4 人の削除、%5 人の移動を %6 に"
                           "書き出しました。\n")
                .arg(QString::number(counts.changed), QString::number(counts.cells),
                    QString::number(counts.added), QString::number(counts.deleted),
                    QString::number(counts.moved), shown(file)));
    }
    return ExitSuccess;
}

// apply and revert: the patches are the arguments after the command.
int runPatching(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output, bool revert)
{
    if (positional.size() < 2)
        return usageError(output,
            revert ? QStringLiteral("revert には取り消すパッチを指定してください。")
                   : QStringLiteral("apply には当てるパッチを指定してください。"));
    PatchCommand command;
    command.revert = revert;
    command.archivePath
        = parser.isSet(options.archive) ? parser.value(options.archive) : besideProgram();
    // Drops the command and keeps the order given: "apply a.csv b.csv" gives a.csv, then b.csv.
    command.patchPaths = positional.sliced(1);
    command.keepPaths = parser.values(options.keep);
    command.force = parser.isSet(options.force);
    command.rejectsPath = parser.value(options.rejects);
    command.dryRun = parser.isSet(options.dryRun);
    for (const auto &[option, written] : {std::pair {&options.archive, u"--archive"},
             std::pair {&options.rejects, u"--rejects"}, std::pair {&options.keep, u"--keep"}}) {
        // An option given with an empty name is a usage error, while one left out has an empty
        // list of values and passes. values() also finds an empty name among repeated ones, which
        // value() would miss when it isn't the last. The check comes before runPatchCommand, so no
        // patch or archive has been read yet.
        if (parser.values(*option).contains(QString()))
            return usageError(output,
                QStringLiteral("%1 にはファイルを指定してください。")
                    .arg(QString::fromUtf16(written)));
    }
    return runPatchCommand(command, output);
}

// Fixes the direction, so that runPatching, with its extra parameter, fits the function type in
// runTableCommand's table. runRevert does the same.
int runApply(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output)
{
    return runPatching(parser, options, positional, output, false);
}

int runRevert(const QCommandLineParser &parser, const Options &options,
    const QStringList &positional, TableOutput &output)
{
    return runPatching(parser, options, positional, output, true);
}

} // namespace

// The order of the checks decides which message wins: parser errors, then help, version, a missing
// command, and last an unknown command or an option that doesn't fit. So "--help" works without a
// command but not beside an unknown option.
int runTableCommand(const QStringList &arguments, TableOutput &output)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(
        {options.scenario, options.output, options.dryRun, options.deleteMissing, options.force,
            options.archive, options.rejects, options.keep, options.help, options.version});

    // parse() leaves the reporting to the caller, whereas process() would print its own text and
    // end the process.
    if (!parser.parse(arguments))
        return usageError(output, parseError(parser, options, arguments));
    if (parser.isSet(options.help)) {
        output.printText(helpText());
        return ExitSuccess;
    }
    if (parser.isSet(options.version)) {
        output.printText(
            QStringLiteral("%1 %2\n").arg(tableProgramName, QStringLiteral(KORIVAN_VERSION)));
        return ExitSuccess;
    }
    // The program's name and the options are already taken out, so the command is at index 0 and
    // its arguments start at 1.
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(output,
            QStringLiteral("export、import、diff、apply、revert のどれかを指定してください。"));
    const QString &command = positional.front();
    using Run
        = int (*)(const QCommandLineParser &, const Options &, const QStringList &, TableOutput &);
    // A new command needs an entry here, and its name in the lists of limited() for options it
    // shares, in the help and in the two messages that name the commands.
    const std::pair<const char16_t *, Run> commands[] = {{u"export", runExport},
        {u"import", runImport}, {u"diff", runDiff}, {u"apply", runApply}, {u"revert", runRevert}};
    for (const auto &[name, run] : commands) {
        if (command != QStringView(name))
            continue;
        // Runs once the command is known, so "import --scenario 2 a.csv" is refused with the name
        // of the command that does take --scenario. Two commands are joined with "と", three with
        // "、".
        for (const Options::Limited &limited : options.limited()) {
            if (parser.isSet(*limited.option) && !limited.commands.contains(command))
                return usageError(output,
                    QStringLiteral("%1 は %2 でだけ使えます。")
                        .arg(QString::fromUtf16(limited.written),
                            limited.commands.join(limited.commands.size() == 2
                                    ? QStringLiteral(" と ")
                                    : QStringLiteral("、"))));
        }
        return run(parser, options, positional, output);
    }
    return usageError(output,
        QStringLiteral("知らないコマンドです: %1（export、import、diff、apply、revert "
                       "のどれかを指定してください）")
            .arg(command));
}
