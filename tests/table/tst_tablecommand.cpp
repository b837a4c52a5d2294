/*
 * Drives the korivan-table command in-process through runTableCommand() and checks its exit code,
 * its three output channels and the bytes of the archive it worked on. Each test builds a
 * TestPlatform, writes demo archives into its folder, and usually exports the roster to CSV, edits
 * the rows and hands the file back to import, diff, apply or revert. Commands that name no archive
 * work on taiki.kvx in that folder, so helpers and commands share state through this one file and
 * the order of writes and runs matters. Refusals are table-driven: a _data slot supplies arguments
 * with @ markers for files, and the test swaps in real paths before running.
 */
#include "support/TestPlatform.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "patch/Csv.h"
#include "patch/PatchFile.h"
#include "patch/RosterTable.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "table/TableCommand.h"
#include "tests/codec/ArchiveBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// text with each file that name matches ("@roster.csv", its name the first capture) put in the
// platform's folder, written as the system writes paths where native.
QString placedFiles(
    const TestPlatform &platform, QString text, const QRegularExpression &name, bool native)
{
    // The search starts from the beginning after each replacement, because the text has changed
    // length and old offsets no longer hold. The loop ends only if an inserted path never matches
    // name itself, so a pattern should insist on the leading @ that the replacement removes.
    QRegularExpressionMatch match;
    while ((match = name.match(text)).hasMatch()) {
        // Taken before the replacement, while the match still describes the text as it stands.
        const QString path = platform.path(match.captured(1));
        text.replace(match.capturedStart(), match.capturedLength(),
            native ? QDir::toNativeSeparators(path) : path);
    }
    return text;
}

// Keeps the three channels apart so that a test can demand, for example, that a refused export put
// nothing at all into data while the reason went to messages. Each call appends, so a test sees
// the whole output of a run in order.
struct RecordingOutput : TableOutput
{
    // The parameter hides the member of the same name, hence this->.
    void printText(const QString &text) override { this->text += text; }
    void printData(const QByteArray &bytes) override { data += bytes; }
    void printMessage(const QString &text) override { messages += text; }

    QString text;
    QByteArray data;
    QString messages;
};

const QString archiveName = QStringLiteral("taiki.kvx");

// What one run of the command left behind. The output is held by value, so the results of several
// runs can be compared side by side.
struct Run
{
    // Differs from the exit codes 0 to 3 that the tests expect, so a result never filled in cannot
    // pass for a finished run.
    int exitCode = -1;
    RecordingOutput output;
};

// Puts the program's name in front, since runTableCommand() takes the list as a program receives
// it, with its own name first. Tests therefore pass only what a user would type after the name.
Run run(const QStringList &arguments)
{
    Run result;
    result.exitCode = runTableCommand(QStringList {u"korivan-table"_qs} + arguments, result.output);
    return result;
}

// Officers within every limit of the window, as the demo tool makes them.
BlockList demoScenarios(const QList<int> &counts = {4, 7, 3, 5, 2, 6})
{
    // The second argument is the same on each call and tests rely on equal counts giving equal
    // blocks: they compare an archive with a freshly made one. With the default counts the export
    // has 27 officers after header row 0: scenario 1 in rows 1 to 4, scenario 2 in 5 to 11,
    // scenario 3 in 12 to 14, scenario 4 in 15 to 19, scenario 5 in 20 and 21, scenario 6 in 22 to
    // 27. Row indexes throughout the tests depend on this layout.
    return demoBlocks(counts, 42);
}

QByteArray encoded(const BlockList &blocks)
{
    // A new codec object for each call, so that no state passes from one archive to the next.
    return clsLS11().EncodeLS11(blocks);
}

BlockList decoded(const QByteArray &archive)
{
    return clsLS11().DecodeLS11(archive);
}

// An archive of the same blocks that another program could have written: every byte a literal
// code, no copies.
QByteArray literalArchive(const BlockList &blocks)
{
    // One entry per block: its code bits together with the length of the plain data, which cannot
    // be told from the number of bits.
    QList<Coded> entries;
    for (const BlockData &block : blocks) {
        QString pattern;
        // char may be signed, so the cast to quint8 keeps a byte such as 0xFF at 255 instead of -1
        // when its code is looked up.
        for (const char byte : block.Data)
            pattern += code(quint8(byte));
        entries.append({bits(pattern), block.Data.size()});
    }
    return archiveOf(entries);
}

QList<CsvRow> rowsOfFile(const TestPlatform &platform, const QString &name)
{
    // readCsv() gives either a table or an error. An error here means that the fixture itself is
    // broken, so qFatal() ends the whole program: a QVERIFY could not leave the calling test from
    // inside a helper that returns a value.
    const auto read = readCsv(platform.readFile(name));
    if (const CsvError *failure = std::get_if<CsvError>(&read))
        qFatal("unreadable export: %s", qPrintable(failure->reason));
    return std::get<CsvTable>(read).rows();
}

// A change to the exported rows of a file before it is imported.
using RowsEdit = std::function<void(QList<CsvRow> &)>;

// The roster of the program folder's archive exported into the file name there, as a player
// edits it: changed by edit and saved again. Its path.
QString editedExport(const TestPlatform &platform, const QString &name, const RowsEdit &edit,
    const QStringList &exportArguments = {})
{
    // Works on whatever taiki.kvx holds at the time of the call, so the archive has to be written
    // first, and calling again with the same name starts over from a new export instead of adding
    // to the last edit.
    QString csv = platform.path(name);
    // Extra arguments go at the end. With --scenario 3 the file holds that scenario alone, and row
    // indexes in edit then count from its first officer instead of scenario 1's.
    const Run exported = run(QStringList {u"export"_qs, u"-o"_qs, csv} + exportArguments);
    if (exported.exitCode != ExitSuccess)
        qFatal("cannot export: %s", qPrintable(exported.output.messages));
    QList<CsvRow> rows = rowsOfFile(platform, name);
    // The rows are the file's cells as they stand, any guard included; only exportedCell() takes
    // the guard off.
    edit(rows);
    platform.writeFile(name, writeCsv(rows));
    return csv;
}

// The edit of one cell: a caption's cell in the row with this index (the header is 0).
RowsEdit setCell(qsizetype row, const QString &caption, const QString &value)
{
    // Captures by value, because the returned function outlives this call: it is stored in data
    // tables and run later. The column is looked up in the header at the time of the edit, so the
    // caption must be spelled exactly as exported. The row index also counts at that time, so an
    // edit that removes rows should set its cells first or allow for the shift.
    return [=](QList<CsvRow> &rows) { rows[row][rows.front().indexOf(caption)] = value; };
}

// An archive's time stamp set back, so that a rewrite shows however soon it follows.
QDateTime setBack(const QString &path)
{
    // Three days is far more than the coarsest time stamp a file system keeps, so a rewrite within
    // the same second as the test's own write still shows.
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    QFile file(path);
    // Setting a time needs an open file. ReadWrite opens it without cutting off its contents.
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(past, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
    // Returns the time read back from the file system, not past itself, since the system may have
    // rounded it. Tests compare this value with a later reading, and both have then been rounded
    // alike.
    return QFileInfo(path).lastModified();
}

// The archive that an edit of old's export makes, left as the program folder's archive.
QByteArray editedArchive(const TestPlatform &platform, const QByteArray &old, const RowsEdit &edit)
{
    // Overwrites taiki.kvx and leaves behind edit.csv and, if the import wrote, a backup. A caller
    // that checks for the absence of a backup must delete it first, as ModFixture does.
    platform.writeFile(archiveName, old);
    const QString csv = editedExport(platform, u"edit.csv"_qs, edit);
    // --delete-missing makes a row removed by edit remove its officer. Without it the import would
    // keep that officer, and the edit would have no effect on it.
    if (run({u"import"_qs, u"--delete-missing"_qs, csv}).exitCode != ExitSuccess)
        qFatal("cannot edit the archive");
    return platform.readFile(archiveName);
}

// A cell of the program folder's archive as export writes it (without its guard): the row with
// this index (the header is 0) and the caption's column.
QString exportedCell(qsizetype row, const QString &caption)
{
    // Names no archive and takes no platform, so it reads the taiki.kvx that the command finds by
    // default. Each call runs a whole export, which means that it shows what is stored in the file
    // now, not what an earlier run loaded.
    const Run exported = run({u"export"_qs});
    const auto read = readCsv(exported.output.data);
    if (!std::holds_alternative<CsvTable>(read))
        qFatal("no export: %s", qPrintable(exported.output.messages));
    const QList<CsvRow> rows = std::get<CsvTable>(read).rows();
    return unguardedCell(rows.at(row).at(rows.front().indexOf(caption)));
}

// Three mods of the demo roster, each a patch from it made by diff: mod1 sets scenario 1's
// second officer's 登場年 to 1480 and renames scenario 2's fourth officer 川村; mod2 sets the same
// year to 1490; mod3 sets it to 1480 as mod1 does, and nothing else. The program folder's
// archive is the demo roster.
struct ModFixture
{
    // Builds the patches with the program's own export, import and diff, so a fault in one of
    // these shows up in each test that uses the fixture. The platform has to exist already and its
    // folder is changed by this constructor.
    explicit ModFixture(const TestPlatform &platform)
        : old(encoded(demoScenarios()))
    {
        platform.writeFile(archiveName, old);
        // The original values are read before the first edit, while taiki.kvx still holds the demo
        // roster. Tests use them as the expected "before" values, so no generated name or year is
        // written into the tests.
        year = exportedCell(yearRow, u"登場年"_qs);
        name = exportedCell(yearRow, u"姓"_qs) + exportedCell(yearRow, u"名"_qs);
        surname = exportedCell(renamedRow, u"姓"_qs);
        // diff needs the unedited roster as a file of its own, because editedArchive() overwrites
        // taiki.kvx.
        platform.writeFile(u"old.kvx"_qs, old);
        const auto mod = [&](const QString &file, const RowsEdit &edit) {
            // editedArchive() starts from old each time, so every mod holds only its own change
            // and not those of the mods made before it. new.kvx is reused and ends up as the last
            // mod's archive.
            platform.writeFile(u"new.kvx"_qs, editedArchive(platform, old, edit));
            const Run diff = run({u"diff"_qs, platform.path(u"old.kvx"_qs),
                platform.path(u"new.kvx"_qs), u"-o"_qs, platform.path(file)});
            if (diff.exitCode != ExitSuccess)
                qFatal("cannot diff: %s", qPrintable(diff.output.messages));
        };
        mod(u"mod1.csv"_qs, [](QList<CsvRow> &rows) {
            setCell(yearRow, u"登場年"_qs, u"1480"_qs)(rows);
            setCell(renamedRow, u"姓"_qs, u"川村"_qs)(rows);
        });
        mod(u"mod2.csv"_qs, setCell(yearRow, u"登場年"_qs, u"1490"_qs));
        mod(u"mod3.csv"_qs, setCell(yearRow, u"登場年"_qs, u"1480"_qs));
        // Making the mods left mod3's archive in place, so the demo roster is put back for the
        // test to start from.
        platform.writeFile(archiveName, old);
        // The imports above also made a backup. It is removed so that a test can take the presence
        // of taiki.kvx.bak as proof that its own command wrote something.
        QFile::remove(ArchiveBackup::pathFor(platform.path(archiveName)));
    }

    // Indexes into a full export, where the header is row 0. Scenario 1 fills rows 1 to 4, so its
    // number 2 is row 2; scenario 2 starts at row 5, so its number 4 is row 5 + 3 = 8. Another set
    // of counts in demoScenarios() would move them.
    static constexpr qsizetype yearRow = 2; // scenario 1, number 2
    static constexpr qsizetype renamedRow = 8; // scenario 2, number 4
    QByteArray old;
    QString year; // the 登場年 of yearRow's officer in old
    QString name; // its name
    QString surname; // the surname of renamedRow's officer in old
};

} // namespace

// Lets QTest::addColumn and QFETCH carry these function types. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace. The second type is spelled out because its
// alias Setup is declared only further down.
Q_DECLARE_METATYPE(RowsEdit)
Q_DECLARE_METATYPE(std::function<void(TestPlatform &)>)

class TestTableCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row. Export loads
    // the roster into globals, so emptying them keeps one row's scenarios from being seen by the
    // next.
    void init() { writableScenarios().clear(); }
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the ending runs once for each row. Renaming one without the other would leave its QFETCH
    // calls without data.
    void commandLine_data();
    void commandLine();
    void exportWritesRows();
    void exportRefusals_data();
    void exportRefusals();
    void exportThenImportKeepsTheArchive_data();
    void exportThenImportKeepsTheArchive();
    void importStoresEdits();
    void dryRunWritesNothing();
    void importRefusals_data();
    void importRefusals();
    void failedWriteKeepsTheArchive();
    void diffThenApplyGivesTheNewArchive();
    void patchFilesRefused_data();
    void patchFilesRefused();
    void conflictingPatches_data();
    void conflictingPatches();
    void revertKeepsAnotherPatch();
    void applyDryRunListsEachCell();
    void applyFindsOfficersElsewhere();
    void diffRefusals_data();
    void diffRefusals();
    void importKeepsTheArchiveAsItWas();
    void archiveFaultsSayWhatIsWrong_data();
    void archiveFaultsSayWhatIsWrong();
    void formerPatchFileImports();
};

// printed has to occur somewhere in the printed text, and message has to end the messages. An
// empty string matches anything, so a row that leaves one empty makes no claim about that channel.
void TestTableCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("message");

    // Ends each usage error. Rows that give only this as their message check that the command line
    // was refused, but leave the wording of the reason open.
    const QString usage = u"使い方は「korivan-table --help」で表示されます。\n"_qs;
    QTest::newRow("help") << QStringList {u"--help"_qs} << 0
                          << u"korivan-table export [--scenario N] [-o FILE] [ARCHIVE]"_qs
                          << QString();
    // Built from the KORIVAN_VERSION macro, so the row follows the version of the build and needs
    // no edit at a release.
    QTest::newRow("version") << QStringList {u"--version"_qs} << 0
                             << QStringLiteral("korivan-table " KORIVAN_VERSION "\n") << QString();
    QTest::newRow("no command")
        << QStringList {} << 2 << QString()
        << u"korivan-table: export、import、diff、apply、revert のどれかを指定してください。\n"_qs
            + usage;
    QTest::newRow("unknown command")
        << QStringList {u"convert"_qs} << 2 << QString()
        << u"korivan-table: 知らないコマンドです: convert（export、"
           "import、diff、apply、revert のどれかを指定してください）\n"_qs
            + usage;
    QTest::newRow("unknown option") << QStringList {u"export"_qs, u"--all"_qs} << 2 << QString()
                                    << u"korivan-table: 知らないオプションです: all\n"_qs + usage;
    QTest::newRow("scenario without its number")
        << QStringList {u"export"_qs, u"--scenario"_qs} << 2 << QString()
        << u"korivan-table: --scenario の後に値を指定してください。\n"_qs + usage;
    QTest::newRow("output without its file")
        << QStringList {u"export"_qs, u"-o"_qs} << 2 << QString()
        << u"korivan-table: -o の後に値を指定してください。\n"_qs + usage;
    QTest::newRow("value for a flag")
        << QStringList {u"export"_qs, u"--help=yes"_qs} << 2 << QString() << usage;
    // Scenarios run from 1 to 6, and this row and the next take the numbers just outside at either
    // end. They also use both ways to write a value, as a separate argument and after an equals
    // sign.
    QTest::newRow("scenario 0")
        << QStringList {u"export"_qs, u"--scenario"_qs, u"0"_qs} << 2 << QString()
        << u"korivan-table: --scenario には 1 から 6 の数を指定してください: 0\n"_qs + usage;
    QTest::newRow("scenario 7") << QStringList {u"export"_qs, u"--scenario=7"_qs} << 2 << QString()
                                << usage;
    QTest::newRow("scenario not a number")
        << QStringList {u"export"_qs, u"--scenario"_qs, u"one"_qs} << 2 << QString() << usage;
    // Export takes at most one archive, so the second one is the argument reported. The test
    // creates neither file: exit code 2 shows that arguments are judged before anything is opened.
    QTest::newRow("export with two archives")
        << QStringList {u"export"_qs, u"a.kvx"_qs, u"b.kvx"_qs} << 2 << QString()
        << u"korivan-table: 余分な引数があります: b.kvx\n"_qs + usage;
    // Unlike the archive, which falls back to the one in the program's folder, the CSV file has no
    // default.
    QTest::newRow("import without a file")
        << QStringList {u"import"_qs} << 2 << QString()
        << u"korivan-table: import には読み込む CSV ファイルを指定してください。\n"_qs + usage;
    QTest::newRow("import with too much")
        << QStringList {u"import"_qs, u"a.csv"_qs, u"a.kvx"_qs, u"b.kvx"_qs} << 2 << QString()
        << u"korivan-table: 余分な引数があります: b.kvx\n"_qs + usage;
    // The option is known but belongs to another command. Such rows expect a message naming the
    // commands that take it, distinct from the one for an unknown option.
    QTest::newRow("import with a scenario")
        << QStringList {u"import"_qs, u"a.csv"_qs, u"--scenario"_qs, u"1"_qs} << 2 << QString()
        << u"korivan-table: --scenario は export でだけ使えます。\n"_qs + usage;
    // -o takes b.csv as its value, which leaves a.csv as the file to import. The refusal is
    // therefore about the option and not about a file left out.
    QTest::newRow("import with an output")
        << QStringList {u"import"_qs, u"-o"_qs, u"b.csv"_qs, u"a.csv"_qs} << 2 << QString()
        << u"korivan-table: -o は export と diff でだけ使えます。\n"_qs + usage;
    QTest::newRow("export with a dry run")
        << QStringList {u"export"_qs, u"--dry-run"_qs} << 2 << QString()
        << u"korivan-table: --dry-run は import、apply、revert でだけ使えます。\n"_qs + usage;
    QTest::newRow("diff deleting")
        << QStringList {u"diff"_qs, u"a.kvx"_qs, u"b.kvx"_qs, u"--delete-missing"_qs} << 2
        << QString() << u"korivan-table: --delete-missing は import でだけ使えます。\n"_qs + usage;
    QTest::newRow("diff forced")
        << QStringList {u"diff"_qs, u"--force"_qs, u"a.kvx"_qs, u"b.kvx"_qs} << 2 << QString()
        << u"korivan-table: --force は import、apply、revert でだけ使えます。\n"_qs + usage;
    QTest::newRow("diff of one archive")
        << QStringList {u"diff"_qs, u"a.kvx"_qs} << 2 << QString()
        << u"korivan-table: diff には比べる二つのアーカイブ（OLD と NEW）を指定してください。\n"_qs
            + usage;
    QTest::newRow("diff of three archives")
        << QStringList {u"diff"_qs, u"a.kvx"_qs, u"b.kvx"_qs, u"c.kvx"_qs} << 2 << QString()
        << u"korivan-table: 余分な引数があります: c.kvx\n"_qs + usage;
    QTest::newRow("apply without a patch")
        << QStringList {u"apply"_qs} << 2 << QString()
        << u"korivan-table: apply には当てるパッチを指定してください。\n"_qs + usage;
    // --keep takes a.csv as its value, so no patch to take back is left, although a file name was
    // given.
    QTest::newRow("revert without a patch")
        << QStringList {u"revert"_qs, u"--keep"_qs, u"a.csv"_qs} << 2 << QString()
        << u"korivan-table: revert には取り消すパッチを指定してください。\n"_qs + usage;
    QTest::newRow("archive without its file")
        << QStringList {u"apply"_qs, u"a.csv"_qs, u"--archive"_qs} << 2 << QString()
        << u"korivan-table: --archive の後に値を指定してください。\n"_qs + usage;
    // A value is present here but empty, which is a different fault from an option at the end of
    // the line with nothing after it, and has its own message.
    QTest::newRow("rejects with an empty file")
        << QStringList {u"apply"_qs, u"--rejects="_qs, u"a.csv"_qs} << 2 << QString()
        << u"korivan-table: --rejects にはファイルを指定してください。\n"_qs + usage;
    QTest::newRow("keep for apply")
        << QStringList {u"apply"_qs, u"--keep"_qs, u"b.csv"_qs, u"a.csv"_qs} << 2 << QString()
        << u"korivan-table: --keep は revert でだけ使えます。\n"_qs + usage;
    QTest::newRow("rejects for import")
        << QStringList {u"import"_qs, u"--rejects"_qs, u"r.csv"_qs, u"a.csv"_qs} << 2 << QString()
        << u"korivan-table: --rejects は apply と revert でだけ使えます。\n"_qs + usage;
    QTest::newRow("archive option for export")
        << QStringList {u"export"_qs, u"--archive"_qs, u"a.kvx"_qs} << 2 << QString()
        << u"korivan-table: --archive は apply と revert でだけ使えます。\n"_qs + usage;
    // The help text is checked in pieces, one row per piece, so that a change to one paragraph
    // fails only the row concerned.
    QTest::newRow("help of apply and revert")
        << QStringList {u"--help"_qs} << 0
        << u"  korivan-table apply [--archive FILE] [--force] [--rejects FILE] [--dry-run] "
           u"PATCH...\n"
           "  korivan-table revert [--archive FILE] [--keep PATCH]... [--force] [--rejects FILE]\n"_qs
        << QString();
    QTest::newRow("help of revert without keep")
        << QStringList {u"--help"_qs} << 0
        << u"指定しなければ、\n                   revert は今もパッチの値のセルをすべて変更前に戻します。"_qs
        << QString();
    QTest::newRow("help of exit code 3")
        << QStringList {u"--help"_qs} << 0 << u"3 --rejects の FILE を書き出した"_qs << QString();
    QTest::newRow("help of every command")
        << QStringList {u"-h"_qs} << 0
        << u"korivan-table import [--dry-run] [--delete-missing] [--force] FILE [ARCHIVE]\n"
           "  korivan-table diff OLD NEW [-o FILE]\n"_qs
        << QString();
}

void TestTableCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QFETCH(QString, message);
    const TestPlatform platform;
    // A readable archive is in place for each row, so a refusal can only come from the arguments.
    platform.writeFile(archiveName, encoded(demoScenarios()));
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.output.text.contains(printed), qPrintable(result.output.text));
    QVERIFY2(result.output.messages.endsWith(message), qPrintable(result.output.messages));
    // Checks the start of the message as well, since the comparison above looks only at its end
    // and some rows give no more than the usage line.
    if (exitCode == ExitUsage)
        QVERIFY(result.output.messages.startsWith(u"korivan-table: "_qs));
    QVERIFY(result.output.data.isEmpty());
    // Compares with an archive encoded anew, which works because the demo roster and its encoding
    // come out the same each time.
    QCOMPARE(platform.readFile(archiveName), encoded(demoScenarios()));
}

void TestTableCommand::exportWritesRows()
{
    const TestPlatform platform;
    platform.writeFile(archiveName, encoded(demoScenarios()));

    // The whole roster on standard output, the header first.
    const Run all = run({u"export"_qs});
    QCOMPARE(all.exitCode, 0);
    QVERIFY(all.output.data.startsWith("\xEF\xBB\xBF"));
    // The run has loaded the archive into GVar_Scenario, so the expected file can be built from
    // the same roster that the command exported.
    QCOMPARE(all.output.data, writeCsv(exportRoster(GVar_Scenario)));
    // One line end for the header and one for each of the 27 officers, 28 in all. The count also
    // shows that the last row is closed with a line end and that no cell brings one of its own.
    QCOMPARE(all.output.data.count("\r\n"), 1 + 4 + 7 + 3 + 5 + 2 + 6);

    // One scenario, into a file named on the command line, with the archive named too.
    const QString archive = platform.path(archiveName);
    // The file name is not ASCII on purpose: it has to pass from the arguments to the file system
    // and back unharmed.
    const Run one = run(
        {u"export"_qs, u"--scenario"_qs, u"2"_qs, u"-o"_qs, platform.path(u"二.csv"_qs), archive});
    QCOMPARE(one.exitCode, 0);
    QVERIFY(one.output.data.isEmpty());
    QVERIFY2(one.output.messages.startsWith(u"7 人の武将を "_qs), qPrintable(one.output.messages));
    const QList<CsvRow> rows = rowsOfFile(platform, u"二.csv"_qs);
    // Scenario 2 has 7 officers by default. With one scenario exported, row r is its officer
    // number r, so the second column has to count 1 to 7 while the first stays at 2.
    QCOMPARE(rows.size(), 1 + 7);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QCOMPARE(rows.at(r).front(), u"2"_qs);
        QCOMPARE(rows.at(r).at(1), QString::number(r));
    }
}

// An empty archive column means that the test writes no archive. The messages are compared only at
// their start, which leaves room for advice that follows them.
void TestTableCommand::exportRefusals_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Three scenarios instead of six, so that --scenario 4 is a number the command line accepts
    // but this archive does not hold. That is refused with exit code 1 after loading, not as a
    // usage error.
    const QByteArray three = encoded(demoScenarios({2, 2, 2}));
    QTest::newRow("no archive") << QByteArray() << QStringList {u"export"_qs}
                                << u"korivan-table: アーカイブ @archive がありません。\n"_qs;
    QTest::newRow("damaged archive")
        << three.first(200) << QStringList {u"export"_qs}
        << u"korivan-table: アーカイブ @archive は壊れているため読み込めません。\n"_qs;
    QTest::newRow("scenario the archive lacks")
        << three << QStringList {u"export"_qs, u"--scenario"_qs, u"4"_qs}
        << u"korivan-table: シナリオ4 はありません。@archive のシナリオは 3 個です。\n"_qs;
    QTest::newRow("output over the archive")
        << three << QStringList {u"export"_qs, u"-o"_qs, u"@archive"_qs}
        << u"korivan-table: 書き出し先 @archive はアーカイブそのものです。別のファイルを指定してください。\n"_qs;
    // No folder named none is made in the platform's folder, so the file cannot be created there.
    QTest::newRow("output into a missing folder")
        << three << QStringList {u"export"_qs, u"-o"_qs, u"@folder/none/x.csv"_qs}
        << u"korivan-table: @folder/none/x.csv に書き出せません。ファイルを作成できません。"_qs;
}

void TestTableCommand::exportRefusals()
{
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const TestPlatform platform;
    const QString archivePath = platform.path(archiveName);
    if (!archive.isEmpty())
        platform.writeFile(archiveName, archive);
    // Paths on the command line as given, in messages in the system's own form.
    const auto placed = [&](QString text, bool native) {
        // The separators of the whole text are turned at once, which is possible because slashes
        // occur in these messages only inside paths.
        text.replace(u"@folder/"_qs, platform.path(QString()));
        text.replace(u"@archive"_qs, archivePath);
        return native ? QDir::toNativeSeparators(text) : text;
    };
    // The arguments are changed in place before the run. The expected message goes through the
    // same function, so both name the same files.
    for (QString &argument : arguments)
        argument = placed(argument, false);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    const QString expected = placed(message, true);
    QVERIFY2(result.output.messages.startsWith(expected), qPrintable(result.output.messages));
    QVERIFY(result.output.data.isEmpty());
    if (!archive.isEmpty())
        QCOMPARE(platform.readFile(archiveName), archive);
}

void TestTableCommand::exportThenImportKeepsTheArchive_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("flags");

    const QByteArray saved = encoded(demoScenarios());
    QTest::newRow("saved by this program") << saved << QStringList();
    // Three-digit counts in each of the six scenarios, 5994 officers in total, to show that the
    // round trip also holds for large blocks.
    QTest::newRow("six full scenarios")
        << encoded(demoScenarios({999, 999, 999, 999, 999, 999})) << QStringList();
    // Re-encoding it would change its bytes.
    QTest::newRow("written by another program") << literalArchive(demoScenarios()) << QStringList();
    QTest::newRow("deleting the missing ones") << saved << QStringList {u"--delete-missing"_qs};
    // Without changes a dry run is expected to say the same as a real import: nothing to change,
    // with no word about --dry-run.
    QTest::newRow("a dry run") << saved << QStringList {u"--dry-run"_qs};
}

// A file that changes nothing writes nothing: the archive keeps its bytes and its time stamp,
// and gets no backup.
void TestTableCommand::exportThenImportKeepsTheArchive()
{
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, flags);
    const TestPlatform platform;
    platform.writeFile(archiveName, archive);
    const QString archivePath = platform.path(archiveName);
    const QString csv = platform.path(u"roster.csv"_qs);
    QCOMPARE(run({u"export"_qs, u"-o"_qs, csv}).exitCode, 0);
    // Done after the export and just before the import, so that only the import could give the
    // archive a newer time.
    const QDateTime written = setBack(archivePath);
    const Run imported = run(QStringList {u"import"_qs, csv} + flags);
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.output.messages,
        u"変更はありません。%1 は書き換えていません。\n"_qs.arg(
            QDir::toNativeSeparators(archivePath)));
    QCOMPARE(platform.readFile(archiveName), archive);
    QCOMPARE(QFileInfo(archivePath).lastModified(), written);
    QVERIFY(!QFile::exists(ArchiveBackup::pathFor(archivePath)));
    // The platform lists the files that the program replaced. Only the export's own output may be
    // there; an archive rewritten with identical bytes would show up here even though its contents
    // compare equal.
    QCOMPARE(platform.replacedFiles, QStringList {u"roster.csv"_qs});
}

// A file of some rows changes those officers and keeps every other; deleting is asked for.
void TestTableCommand::importStoresEdits()
{
    const TestPlatform platform;
    const BlockList blocks = demoScenarios();
    platform.writeFile(archiveName, encoded(blocks));
    const QString shown = QDir::toNativeSeparators(platform.path(archiveName));
    // The export holds scenario 3 alone, so row 2 is its second officer and row 3 its third. The
    // third is left out of the file to see what import makes of an absent row.
    const auto edit = [](QList<CsvRow> &rows) {
        setCell(2, u"登場年"_qs, u"1600"_qs)(rows);
        rows.removeAt(3); // the third officer
    };
    const QString csv = editedExport(platform, u"s3.csv"_qs, edit, {u"--scenario"_qs, u"3"_qs});

    const Run result = run({u"import"_qs, csv});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output.messages,
        u"シナリオ3: 1 人の 1 か所を変更、0 人を追加、0 人を削除\n%1 に書き込みました。\n"_qs.arg(
            shown));
    // Read from the file again and decoded, so the checks concern what was stored and not what the
    // command holds in memory.
    BlockList after = decoded(platform.readFile(archiveName));
    // Indexes of the other five blocks; scenario 3 is index 2. None of them appeared in the file,
    // so they have to stay the same byte for byte.
    for (const qsizetype s : {0, 1, 3, 4, 5})
        QCOMPARE(after.at(s), blocks.at(s));
    // An officer takes 70 bytes, so three officers make 210. The row left out of the file has not
    // removed its officer.
    QCOMPARE(after.at(2).Data.size(), 3 * 70);
    // A year is stored in one byte as its distance from 1454: 1600 becomes 146. That is above 127,
    // so the cast to quint8 is needed where char is signed.
    QCOMPARE(quint8(after.at(2).Data.at(5)), quint8(1600 - 1454)); // the second officer's year

    // The same file again. The year is already stored, so no cell counts as changed, and the only
    // difference left is the third officer, now deleted because the flag asks for it.
    const Run deleting = run({u"import"_qs, u"--delete-missing"_qs, csv});
    QCOMPARE(deleting.exitCode, 0);
    QCOMPARE(deleting.output.messages,
        u"シナリオ3: 0 人の 0 か所を変更、0 人を追加、1 人を削除\n%1 に書き込みました。\n"_qs.arg(
            shown));
    after = decoded(platform.readFile(archiveName));
    // Two officers of 70 bytes, 140 in all, with the edited year still in place.
    QCOMPARE(after.at(2).Data.size(), 2 * 70);
    QCOMPARE(quint8(after.at(2).Data.at(5)), quint8(1600 - 1454));
}

// A dry run checks and tells everything an import would, and writes nothing.
void TestTableCommand::dryRunWritesNothing()
{
    const TestPlatform platform;
    const QByteArray archive = encoded(demoScenarios());
    platform.writeFile(archiveName, archive);
    const QString archivePath = platform.path(archiveName);
    const QString shown = QDir::toNativeSeparators(archivePath);
    // Rows 1 to 4 are scenario 1, rows 5 to 11 scenario 2.
    QList<CsvRow> stored;
    const QString csv = editedExport(platform, u"roster.csv"_qs, [&](QList<CsvRow> &rows) {
        // Copied before the edits, so that the expected messages can quote the old names and year.
        stored = rows;
        const qsizetype year = rows.front().indexOf(u"登場年"_qs);
        // One more than the stored year, which makes it a change whatever year the demo roster
        // holds.
        rows[2][year] = QString::number(rows[2][year].toInt() + 1);
        rows[6][rows.front().indexOf(u"姓"_qs)] = u"川村"_qs;
        // A row of empty cells but for its scenario. It goes in after rows 5 to 8, scenario 2's
        // numbers 1 to 4, and so becomes number 5; the officers behind it move down one place,
        // which the summary reports as a changed order.
        rows.insert(9, CsvRow(rows.front().size()));
        rows[9][0] = u"2"_qs;
        rows.removeAt(1);
    });
    const auto cell = [&](qsizetype row, const QString &caption) {
        return stored[row][stored.front().indexOf(caption)];
    };
    const QString year = cell(2, u"登場年"_qs);
    const QDateTime written = setBack(archivePath);

    // The same file with and without deleting. The row taken out is scenario 1's first officer, so
    // the two runs differ in one line and in one count of the summary.
    for (const bool deleting : {false, true}) {
        QStringList arguments {u"import"_qs, u"--dry-run"_qs, csv};
        if (deleting)
            arguments.append(u"--delete-missing"_qs);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QString expected = u"2 行目: シナリオ1 番号2「%1」登場年: %2 → %3\n"_qs.arg(
            cell(2, u"姓"_qs) + cell(2, u"名"_qs), year, QString::number(year.toInt() + 1));
        // The deletion has no line number, because its officer has no row in the file. It is
        // expected after the changes of its own scenario and before those of the next.
        if (deleting)
            expected
                += u"シナリオ1 番号1「%1」を削除\n"_qs.arg(cell(1, u"姓"_qs) + cell(1, u"名"_qs));
        expected += u"6 行目: シナリオ2 番号2「%1」姓: %2 → 川村\n"_qs.arg(
                        cell(6, u"姓"_qs) + cell(6, u"名"_qs), cell(6, u"姓"_qs))
            + u"9 行目: シナリオ2 番号5「新規武将」を追加\n"_qs
            + u"シナリオ1: 1 人の 1 か所を変更、0 人を追加、%1 人を削除\n"_qs.arg(deleting ? 1 : 0)
            + u"シナリオ2: 1 人の 1 か所を変更、1 人を追加、0 人を削除、並び順を変更\n"_qs
            + u"--dry-run のため、%1 は変更していません。\n"_qs.arg(shown);
        // Compared as a whole, so that an extra line or another order fails as well.
        QCOMPARE(result.output.messages, expected);
        QCOMPARE(platform.readFile(archiveName), archive);
        QCOMPARE(QFileInfo(archivePath).lastModified(), written);
        QVERIFY(!QFile::exists(ArchiveBackup::pathFor(archivePath)));
    }

    // Faults end a dry run as they end an import.
    editedExport(platform, u"roster.csv"_qs, setCell(1, u"政才"_qs, u"111"_qs));
    const Run refused = run({u"import"_qs, u"--dry-run"_qs, csv});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.output.messages,
        u"2 行目「政才」: 1 から 110 までの数にしてください: 111\n"
        "1 件の誤りがあるため、%1 は変更していません。\n"_qs.arg(shown));
}

// csv holds the raw bytes of the file, edit a change to a real export; a row gives one of them, or
// neither when the file is not to exist. In messages %1 is the path of the CSV file and %2 that of
// the archive.
void TestTableCommand::importRefusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<RowsEdit>("edit");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QString>("message");

    // An empty function, which the test recognises and skips. It must not be called.
    const RowsEdit none;
    const QString missingArchive = u"korivan-table: アーカイブ %2 がありません。\n"_qs;
    QTest::newRow("no such file") << QByteArray() << none << true
                                  << u"korivan-table: CSV ファイル %1 がありません。\n"_qs;
    QTest::newRow("unclosed quote")
        << QByteArray("\xEF\xBB\xBF"
                      "シナリオ\r\n\"1\r\n")
        << none << true
        << u"korivan-table: %1 の 2 行目: 引用符で始まるセルが閉じられていません。\n"_qs;
    // The byte 0xFF is valid in neither encoding, so both attempts at reading have to fail, and
    // the line named is the one where it stands.
    QTest::newRow("neither UTF-8 nor code page 932")
        << QByteArray("a\r\n\xFF\r\n") << none << true
        << u"korivan-table: %1 の 2 行目: UTF-8 としても Shift_JIS としても読めない文字があります。\n"_qs;
    QTest::newRow("every fault listed")
        << QByteArray() << RowsEdit([](QList<CsvRow> &rows) {
               rows[1][rows.front().indexOf(u"政才"_qs)] = u"111"_qs;
               rows[2][0] = u"9"_qs;
               rows[4][rows.front().indexOf(u"名"_qs)] = u"山田川村"_qs;
           })
        << true
        << u"2 行目「政才」: 1 から 110 までの数にしてください: 111\n"
           "3 行目「シナリオ」: 1 から 6 までのシナリオの番号にしてください: 「9」\n"
           "5 行目「名」: 「山田川村」は長すぎます。Shift_JIS で 8 バイトあり、6 バイト（全角 3 "
           "文字）までです。\n"
           "3 件の誤りがあるため、"_qs;
    // Rows that name no scenario are told, not placed.
    QTest::newRow("scenario 0 and empty")
        << QByteArray() << RowsEdit([](QList<CsvRow> &rows) {
               rows[3][0] = u"0"_qs;
               rows[5][0] = QString();
           })
        << true
        << u"4 行目「シナリオ」: 1 から 6 までのシナリオの番号にしてください: 「0」\n"
           "6 行目「シナリオ」: 1 から 6 までのシナリオの番号にしてください: 「」\n"
           "2 件の誤りがあるため、"_qs;
    // With semicolons as separators the closing quote of the first cell is followed by a character
    // that is not a comma. The reader therefore fails on the quotes, and the message still has to
    // lead on to the separator as the likely cause.
    QTest::newRow("quoted captions and semicolons")
        << QByteArray("\"シナリオ\";\"番号\";\"姓\"\r\n\"1\";\"1\";\"森\"\r\n") << none << true
        << u"korivan-table: %1 の 1 行目: 閉じた引用符の後に文字があります。\n"
           "見出しの行から列を読み取れません。区切り文字にセミコロン「;」が使われているようです。"
           "表計算ソフトで「CSV」形式、区切り文字はカンマ「,」、文字コードは UTF-8 か Shift_JIS "
           "を選んで保存し直してください。\n"_qs;
    // A workbook saved in the spreadsheet's own format: a ZIP of XML (.xlsx, .ods) or an older
    // compound file (.xls).
    const QString workbook
        = u"korivan-table: %1 は表計算ソフトの形式（.xlsx や .ods）で保存されたファイルのため"
          "読めません。表計算ソフトの「名前を付けて保存」で「CSV」形式、区切り文字はカンマ「,」、"
          "文字コードは UTF-8 を選んで保存し直してください。\n"_qs;
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end: 8 bytes and then a name of 19 make 27.
    QTest::newRow("xlsx") << QByteArray("PK\x03\x04\x14\x00\x06\x00[Content_Types].xml", 27) << none
                          << true << workbook;
    QTest::newRow("ods") << QByteArray("PK\x03\x04\x14\x00\x00\x08\x00\x00mimetype"
                                       "application/vnd.oasis.opendocument.spreadsheet")
                         << none << true << workbook;
    QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) << none << true
                         << workbook;
    // What is wrong with the file is told before what is wrong with the archive.
    QTest::newRow("a file that cannot be read, and no archive")
        << QByteArray("a,\"b\r\n") << none << false
        << u"korivan-table: %1 の 1 行目: 引用符で始まるセルが閉じられていません。\n"_qs;
    // A correct CSV file, though with a single column, so that the absent archive is the only
    // thing left to report.
    QTest::newRow("a file that can be read, and no archive") << QByteArray("\xEF\xBB\xBF"
                                                                           "シナリオ\r\n1\r\n")
                                                             << none << false << missingArchive;
    // Cells are judged against the roster, so this fault is not reached: the command stops at the
    // absent archive and mentions nothing about the 9.
    QTest::newRow("faults of cells, and no archive")
        << QByteArray() << RowsEdit([](QList<CsvRow> &rows) { rows[1][0] = u"9"_qs; }) << false
        << missingArchive;
}

// The archive is written even for rows that want none, because the edited CSV is made by exporting
// it. It is removed just before the import.
void TestTableCommand::importRefusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(RowsEdit, edit);
    QFETCH(bool, archive);
    QFETCH(QString, message);
    const TestPlatform platform;
    const QByteArray archiveBytes = encoded(demoScenarios());
    platform.writeFile(archiveName, archiveBytes);
    const QString csvPath = platform.path(u"edit.csv"_qs);
    if (edit)
        editedExport(platform, u"edit.csv"_qs, edit);
    if (!csv.isEmpty())
        platform.writeFile(u"edit.csv"_qs, csv);
    if (!archive)
        QVERIFY(QFile::remove(platform.path(archiveName)));
    const Run result = run({u"import"_qs, csvPath});
    QCOMPARE(result.exitCode, 1);
    QString expected = message;
    // arg() fills the lowest-numbered marker in the text. Once %1 is filled, or was never there,
    // the second call reaches %2. The checks are needed because arg() warns when it finds no
    // marker.
    if (expected.contains(u"%1"_qs))
        expected = expected.arg(QDir::toNativeSeparators(csvPath));
    if (expected.contains(u"%2"_qs))
        expected = expected.arg(QDir::toNativeSeparators(platform.path(archiveName)));
    QVERIFY2(result.output.messages.startsWith(expected), qPrintable(result.output.messages));
    // Where there is an archive, a refusal has to leave its bytes untouched.
    if (archive)
        QCOMPARE(platform.readFile(archiveName), archiveBytes);
}

void TestTableCommand::failedWriteKeepsTheArchive()
{
    TestPlatform platform;
    const QByteArray archive = encoded(demoScenarios());
    platform.writeFile(archiveName, archive);
    // Exported and edited before the fault is set, so that the export does not meet the fault and
    // the import is the command that fails.
    const QString csv = editedExport(platform, u"roster.csv"_qs, setCell(1, u"政才"_qs, u"99"_qs));

    platform.writeFault = TestPlatform::WriteFault::NoRoom;
    const Run result = run({u"import"_qs, csv});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.messages.contains(u"ディスクの空き容量が足りないため"_qs),
        qPrintable(result.output.messages));
    QVERIFY2(result.output.messages.contains(u"は変更していません。\n"_qs),
        qPrintable(result.output.messages));
    QCOMPARE(platform.readFile(archiveName), archive);

    // Once there is room again the same file imports.
    platform.writeFault = TestPlatform::WriteFault::None;
    // The same CSV file now succeeds, which proves that the failure above came from the full disk
    // and that the failed attempt left nothing in the way of a second one.
    QCOMPARE(run({u"import"_qs, csv}).exitCode, 0);
    QVERIFY(platform.readFile(archiveName) != archive);
}

void TestTableCommand::importKeepsTheArchiveAsItWas()
{
    TestPlatform platform;
    const QByteArray archive = encoded(demoScenarios());
    platform.writeFile(archiveName, archive);
    // Spelled out instead of asking ArchiveBackup::pathFor(), so that the test holds the backup to
    // the name that the messages give to the player.
    const QString backupName = archiveName + u".bak"_qs;

    // A refused file writes nothing: no backup either.
    const QString csv = editedExport(platform, u"roster.csv"_qs, setCell(1, u"政才"_qs, u"999"_qs));
    QCOMPARE(run({u"import"_qs, csv}).exitCode, 1);
    QVERIFY(!QFile::exists(platform.path(backupName)));

    // Two imports in a row that both change the archive. After the second the backup must still be
    // the roster from before the first: a backup taken on each write would by then hold the one
    // with 99.
    for (const QString &value : {u"99"_qs, u"98"_qs}) {
        editedExport(platform, u"roster.csv"_qs, setCell(1, u"政才"_qs, value));
        QCOMPARE(run({u"import"_qs, csv}).exitCode, 0);
        QVERIFY(platform.readFile(archiveName) != archive);
        QCOMPARE(platform.readFile(backupName), archive);
    }
}

// How the program folder is prepared before a command meets a faulty archive.
using Setup = std::function<void(TestPlatform &)>;

// setup prepares the folder, said lists texts that the messages must contain and unsaid texts they
// must not. An @ before a file name stands for its path in the platform's folder.
void TestTableCommand::archiveFaultsSayWhatIsWrong_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("unsaid");

    const QByteArray archive = encoded(demoScenarios());
    // The program as the player sees it in the folder.
#ifdef Q_OS_WIN
    const QString program = u"korivan-table.exe"_qs;
#else
    const QString program = u"korivan-table"_qs;
#endif
    // Advice about where to put the program helps only when the archive was looked for beside it.
    // The next row, with an archive named by the user, lists it as unsaid.
    const QString gameFolderAdvice = program
        + u" をゲームのフォルダー（taiki.kvx のあるフォルダー）に置いて実行するか、"
          "アーカイブのファイルを指定してください。"_qs;
    const QString backupAdvice = u"同じフォルダーの taiki.kvx.bak は、最初に書き込む前の "
                                 "taiki.kvx です。"_qs;
    // A function that does nothing, not an empty one: the test calls setup for each row, and
    // calling an empty std::function throws.
    const Setup none = [](TestPlatform &) {};
    // Leaves an archive and a CSV file with one real change, so that the import gets as far as
    // writing, where these faults occur. The bytes are captured by value because the function runs
    // after this slot has returned.
    const Setup withCsv = [archive](TestPlatform &platform) {
        platform.writeFile(archiveName, archive);
        editedExport(platform, u"roster.csv"_qs, setCell(1, u"政才"_qs, u"99"_qs));
    };

    QTest::newRow("the archive beside the program missing")
        << none << QStringList {u"export"_qs}
        << QStringList {u"アーカイブ @taiki.kvx がありません。\n"_qs + gameFolderAdvice}
        << QStringList();
    QTest::newRow("an archive named missing")
        << none << QStringList {u"export"_qs, u"@other.kvx"_qs}
        << QStringList {u"アーカイブ @other.kvx がありません。ファイルの名前と場所を確かめて"
                        "ください。"_qs}
        << QStringList {gameFolderAdvice};
    QTest::newRow("a folder named")
        << Setup([](TestPlatform &platform) { QDir(platform.path({})).mkdir(u"mods"_qs); })
        << QStringList {u"export"_qs, u"@mods"_qs}
        << QStringList {u"@mods はフォルダーです。アーカイブ（taiki.kvx）のファイルを指定して"
                        "ください。"_qs}
        << QStringList {u"がありません"_qs};
    QTest::newRow("a folder beside the program")
        << Setup([](TestPlatform &platform) { QDir(platform.path({})).mkdir(archiveName); })
        << QStringList {u"export"_qs} << QStringList {u"@taiki.kvx はフォルダーです。"_qs}
        << QStringList {u"がありません"_qs};
    QTest::newRow("not an archive")
        << Setup([](TestPlatform &platform) {
               platform.writeFile(u"roster.kvx"_qs,
                   "\xEF\xBB\xBF"
                   "シナリオ,番号\r\n"_qba);
           })
        << QStringList {u"export"_qs, u"@roster.kvx"_qs}
        << QStringList {u"@roster.kvx は LS11 形式のアーカイブではありません。"_qs}
        << QStringList();
    QTest::newRow("an empty file")
        << Setup([](TestPlatform &platform) { platform.writeFile(archiveName, {}); })
        << QStringList {u"export"_qs} << QStringList {u"アーカイブ @taiki.kvx は空です"_qs}
        << QStringList();
    // Only the first 200 bytes of the archive, with a whole copy under the backup's name. The
    // advice about the backup is expected here and has to be absent in the next row, where there
    // is no backup to point to.
    QTest::newRow("damaged, with a backup")
        << Setup([archive](TestPlatform &platform) {
               platform.writeFile(archiveName, archive.first(200));
               platform.writeFile(archiveName + u".bak"_qs, archive);
           })
        << QStringList {u"export"_qs}
        << QStringList {u"アーカイブ @taiki.kvx は壊れているため読み込めません。\n"_qs
               + backupAdvice}
        << QStringList();
    QTest::newRow("damaged, without a backup")
        << Setup([archive](TestPlatform &platform) {
               platform.writeFile(u"damaged.kvx"_qs, archive.first(archive.size() - 9));
           })
        << QStringList {u"export"_qs, u"@damaged.kvx"_qs}
        << QStringList {u"アーカイブ @damaged.kvx は壊れているため読み込めません。\n"_qs}
        << QStringList {backupAdvice};
    // The permission is taken away after the export, as the last step. Reading still works, so the
    // import fails only when it comes to store the result.
    QTest::newRow("read-only when written")
        << Setup([withCsv](TestPlatform &platform) {
               withCsv(platform);
               QVERIFY(QFile::setPermissions(platform.path(archiveName), QFileDevice::ReadOwner));
           })
        << QStringList {u"import"_qs, u"@roster.csv"_qs}
        << QStringList {u"アーカイブ @taiki.kvx は読み取り専用です。ファイルのプロパティで"
                        "「読み取り専用」を外してから、もう一度実行してください。@taiki.kvx は"
                        "変更していません。"_qs}
        << QStringList();
    // The fault is simulated by the platform and set after withCsv, whose own export has to be
    // able to write its file.
    QTest::newRow("held open by the game when written")
        << Setup([withCsv](TestPlatform &platform) {
               withCsv(platform);
               platform.writeFault = TestPlatform::WriteFault::HeldOpen;
           })
        << QStringList {u"import"_qs, u"@roster.csv"_qs}
        << QStringList {u"アーカイブ @taiki.kvx はゲームなどほかのプログラムが開いているため"_qs,
               u"@taiki.kvx は変更していません。"_qs}
        << QStringList();
    QTest::newRow("a folder that takes no new file")
        << Setup([withCsv](TestPlatform &platform) {
               withCsv(platform);
               platform.writeFault = TestPlatform::WriteFault::AccessDenied;
           })
        << QStringList {u"import"_qs, u"@roster.csv"_qs}
        << QStringList {u"アーカイブ @taiki.kvx のフォルダーに書き込む権限がない"_qs,
               u"@taiki.kvx は変更していません。"_qs}
        << QStringList();
}

// A fault of the archive names the file and what is wrong with it, as a console's own sentence:
// never the editor's unexpected-error message or a procedure's name, and the game folder only
// for the archive looked for beside the program.
void TestTableCommand::archiveFaultsSayWhatIsWrong()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    TestPlatform platform;
    setup(platform);
    const auto placed = [&](const QString &text, bool native) {
        // A marker runs up to a space, a Japanese full stop or a line break, so the texts above
        // need one of these after each file name. It is static because the pattern is the same for
        // each call.
        static const QRegularExpression name(u"@([^ 。\n]+)"_qs);
        return placedFiles(platform, text, name, native);
    };
    for (QString &argument : arguments)
        argument = placed(argument, false);
    const QString archivePath = platform.path(archiveName);
    // In some rows there is no archive, and in one a folder has its name, so the bytes are read
    // only if it is a file.
    const QByteArray before
        = QFileInfo(archivePath).isFile() ? platform.readFile(archiveName) : QByteArray();
    const Run result = run(arguments);
    // Makes a read-only archive writable again before the first check: a failing check returns at
    // once, and the file would otherwise stay protected when the folder is cleared away.
    QFile::setPermissions(archivePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(result.exitCode, 1);
    const QString &messages = result.output.messages;
    QVERIFY2(messages.startsWith(u"korivan-table: "_qs), qPrintable(messages));
    for (const QString &text : said)
        QVERIFY2(messages.contains(placed(text, true)), qPrintable(messages));
    for (const QString &text : unsaid)
        QVERIFY2(!messages.contains(text), qPrintable(messages));
    // Names from inside the program that would tell a player nothing. They are checked for each
    // row, whatever the fault.
    for (const QString &text : {u"予期せぬエラー"_qs, u"Sub_"_qs, u"GSub_"_qs, u"Fnc_"_qs,
             u"loadArchive"_qs, u"saveArchive"_qs, u"LS11("_qs})
        QVERIFY2(!messages.contains(text), qPrintable(messages));
    if (QFileInfo(archivePath).isFile())
        QCOMPARE(platform.readFile(archiveName), before);
    // A backup may exist only in the row that put one there, which is the row whose expected text
    // mentions it. For the write faults this shows that a failed import leaves no backup behind.
    QVERIFY(!QFileInfo::exists(ArchiveBackup::pathFor(archivePath))
        || said.join(u' ').contains(u".bak"_qs));
}

// The modder's way to share: a patch from the backup to the edited archive, applied to another
// player's roster, applied again, and taken back.
void TestTableCommand::diffThenApplyGivesTheNewArchive()
{
    const TestPlatform platform;
    const QByteArray old = encoded(demoScenarios());
    platform.writeFile(u"old.kvx"_qs, old);
    // Rows 1 to 4 are scenario 1, 5 to 11 scenario 2, 15 to 19 scenario 4.
    const QByteArray modded = editedArchive(platform, old, [](QList<CsvRow> &rows) {
        setCell(2, u"登場年"_qs, u"1600"_qs)(rows);
        setCell(7, u"姓"_qs, u"川村"_qs)(rows);
        setCell(8, u"名"_qs, u"000123"_qs)(rows);
        // The new row stands after scenario 6's rows, but its first cell says 4, and that is what
        // decides where the officer belongs.
        rows.append(CsvRow(rows.front().size()));
        rows.back()[0] = u"4"_qs;
        rows.back()[rows.front().indexOf(u"名"_qs)] = u"新"_qs;
        // Row 16 is scenario 4's second officer. Removing it last keeps the indexes used above
        // valid.
        rows.removeAt(16);
    });
    platform.writeFile(u"new.kvx"_qs, modded);
    const QString oldPath = platform.path(u"old.kvx"_qs);
    const QString newPath = platform.path(u"new.kvx"_qs);
    const QString patch = platform.path(u"改造.csv"_qs);

    const Run diff = run({u"diff"_qs, oldPath, newPath, u"-o"_qs, patch});
    QCOMPARE(diff.exitCode, 0);
    QVERIFY2(diff.output.messages.endsWith(
                 u"を %1 に書き出しました。\n"_qs.arg(QDir::toNativeSeparators(patch))),
        qPrintable(diff.output.messages));
    const QList<CsvRow> rows = rowsOfFile(platform, u"改造.csv"_qs);
    QCOMPARE(rows.front(), patchFileHeader());
    // The name a spreadsheet would make a number keeps its apostrophe in the file.
    QVERIFY(platform.readFile(u"改造.csv"_qs).contains(",'000123,"));
    // To standard output: the same file, and nothing said.
    const Run printed = run({u"diff"_qs, oldPath, newPath});
    QCOMPARE(printed.exitCode, 0);
    // Equal to the file byte for byte, so redirecting the output gives the same patch as -o.
    QCOMPARE(printed.output.data, platform.readFile(u"改造.csv"_qs));
    QCOMPARE(printed.output.messages, QString());

    const QString other = platform.path(u"other.kvx"_qs);
    const QString shownOther = QDir::toNativeSeparators(other);
    // The other player's archive starts out equal to the patch's old side. Applying can then be
    // held to the strictest result: exactly the bytes of the edited archive, the added and the
    // removed officer included.
    platform.writeFile(u"other.kvx"_qs, old);
    const Run applied = run({u"apply"_qs, u"--archive"_qs, other, patch});
    QCOMPARE(applied.exitCode, 0);
    QVERIFY2(applied.output.messages.endsWith(u"%1 に書き込みました。\n"_qs.arg(shownOther)),
        qPrintable(applied.output.messages));
    QCOMPARE(platform.readFile(u"other.kvx"_qs), modded);
    // The backup stands beside the archive that was changed and is named after it, not after
    // taiki.kvx.
    QCOMPARE(platform.readFile(u"other.kvx.bak"_qs), old);

    // Again: everything is already there, and nothing is written.
    const QDateTime written = setBack(other);
    const Run again = run({u"apply"_qs, u"--archive"_qs, other, patch});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.output.messages.endsWith(
                 u"変更はありません。%1 は書き換えていません。\n"_qs.arg(shownOther)),
        qPrintable(again.output.messages));
    QCOMPARE(QFileInfo(other).lastModified(), written);

    const Run reverted = run({u"revert"_qs, u"--archive"_qs, other, patch});
    QCOMPARE(reverted.exitCode, 0);
    // Taking the patch back restores the original bytes: the added officer is gone, and the
    // removed one is back in its old place.
    QCOMPARE(platform.readFile(u"other.kvx"_qs), old);
    // Reverting twice is harmless in the same way as applying twice: cells that already hold the
    // old values count as done, not as conflicts.
    const Run revertedAgain = run({u"revert"_qs, u"--archive"_qs, other, patch});
    QCOMPARE(revertedAgain.exitCode, 0);
    QVERIFY2(revertedAgain.output.messages.endsWith(
                 u"変更はありません。%1 は書き換えていません。\n"_qs.arg(shownOther)),
        qPrintable(revertedAgain.output.messages));
    QCOMPARE(platform.readFile(u"other.kvx"_qs), old);

    const QString none = platform.path(u"none.csv"_qs);
    // An archive compared with itself. With -o the file is still written, holding just the header,
    // so that a script finds the file it asked for; without it only the message appears.
    const Run same = run({u"diff"_qs, newPath, newPath, u"-o"_qs, none});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.output.messages,
        u"差分はありません。見出しだけの %1 を書き出しました。\n"_qs.arg(
            QDir::toNativeSeparators(none)));
    QCOMPARE(platform.readFile(u"none.csv"_qs), writeCsv({patchFileHeader()}));
    QCOMPARE(run({u"diff"_qs, newPath, newPath}).output.messages, u"差分はありません。\n"_qs);
}

// The files behind the @ markers are made by the test: three mods, a plain roster, the first
// release's patch, a workbook's first bytes and a patch of a later format.
void TestTableCommand::patchFilesRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("a patch to import")
        << QStringList {u"import"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: @mod1.csv: パッチです。korivan-table apply で当ててください。\n"_qs;
    QTest::newRow("a roster to apply")
        << QStringList {u"apply"_qs, u"@roster.csv"_qs}
        << u"korivan-table: @roster.csv: パッチではなく、武将一覧の CSV です。武将一覧は "
           "korivan-table import で読み込んでください。\n"_qs;
    // A patch given with --keep has to pass the same examination as one to be applied, even though
    // it is itself not taken back.
    QTest::newRow("a roster to keep") << QStringList {u"revert"_qs, u"--keep"_qs, u"@roster.csv"_qs,
        u"@mod1.csv"_qs} << u"korivan-table: @roster.csv: パッチではなく、武将一覧の CSV です。"_qs;
    QTest::newRow("the first release's patch to apply") << QStringList {u"apply"_qs,
        u"@old.csv"_qs} << u"korivan-table: @old.csv: パッチではなく、武将一覧の CSV です。"_qs;
    QTest::newRow("a workbook to apply")
        << QStringList {u"apply"_qs, u"@mod.xlsx"_qs}
        << u"korivan-table: @mod.xlsx は表計算ソフトの形式（.xlsx や .ods）で保存されたファイル"_qs;
    // The message gives the bare file name here, not its path, so there is no marker in front of
    // it.
    QTest::newRow("a newer format") << QStringList {u"apply"_qs,
        u"@newer.csv"_qs} << u"korivan-table: newer.csv は新しい版のパッチ（形式3）です。"_qs;
    // The first patch is in order, but nothing of it may be applied when the second cannot be
    // read: all patches are read before the archive is touched.
    QTest::newRow("a missing patch, and one that reads")
        << QStringList {u"apply"_qs, u"@mod1.csv"_qs, u"@none.csv"_qs}
        << u"korivan-table: CSV ファイル @none.csv がありません。\n"_qs;
    QTest::newRow("rejects over the archive")
        << QStringList {u"apply"_qs, u"--rejects"_qs, u"@taiki.kvx"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: --rejects の書き出し先 @taiki.kvx はアーカイブそのものです。"
           "別のファイルを指定してください。\n"_qs;
    // No backup exists at this moment, yet the name is refused. Otherwise the rejects would take
    // the place where the next write keeps the original roster.
    QTest::newRow("rejects over the backup")
        << QStringList {u"revert"_qs, u"--rejects"_qs, u"@taiki.kvx.bak"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: --rejects の書き出し先 @taiki.kvx.bak はアーカイブのバックアップ"
           "です。"_qs;
    QTest::newRow("rejects over a patch")
        << QStringList {u"apply"_qs, u"--rejects"_qs, u"@mod1.csv"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: --rejects の書き出し先 @mod1.csv は読み込むパッチです。"_qs;
    // A patch named with --keep is an input as well, and writing the rejects over it would destroy
    // it.
    QTest::newRow("rejects over a kept patch")
        << QStringList {u"revert"_qs, u"--rejects"_qs, u"@mod2.csv"_qs, u"--keep"_qs,
               u"@mod2.csv"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: --rejects の書き出し先 @mod2.csv は読み込むパッチです。"_qs;
    QTest::newRow("an archive named that is missing")
        << QStringList {u"apply"_qs, u"--archive"_qs, u"@none.kvx"_qs, u"@mod1.csv"_qs}
        << u"korivan-table: アーカイブ @none.kvx がありません。"_qs;
}

// A file the command cannot take is refused before anything is written, with what to do.
void TestTableCommand::patchFilesRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const TestPlatform platform;
    const ModFixture mods(platform);
    platform.writeFile(u"mod.xlsx"_qs, QByteArray("PK\x03\x04\x14\0\0\0", 8));
    QByteArray newer = platform.readFile(u"mod1.csv"_qs);
    // Turns a sound patch into one of a later format by changing nothing but the format's number,
    // so the refusal can only be due to that number.
    newer.replace("形式2", "形式3");
    platform.writeFile(u"newer.csv"_qs, newer);
    QFile fixture(u":/tests/table/patch-1.0.0.csv"_qs);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    platform.writeFile(u"old.csv"_qs, fixture.readAll());
    // An edit that does nothing, which leaves a plain export of the roster.
    editedExport(platform, u"roster.csv"_qs, [](QList<CsvRow> &) {});
    const auto placed = [&](const QString &text, bool native) {
        // The longer ending with .bak comes before .kvx because alternatives are tried in order,
        // and the whole name is to be captured. A colon ends a name too, as these messages put one
        // right after the file.
        static const QRegularExpression name(u"@([^ :\n]+\\.(csv|kvx\\.bak|kvx|xlsx))"_qs);
        return placedFiles(platform, text, name, native);
    };
    for (QString &argument : arguments)
        argument = placed(argument, false);
    const QDateTime written = setBack(platform.path(archiveName));
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.messages.startsWith(placed(message, true)),
        qPrintable(result.output.messages));
    QCOMPARE(platform.readFile(archiveName), mods.old);
    QCOMPARE(QFileInfo(platform.path(archiveName)).lastModified(), written);
    // Meaningful because ModFixture deleted the backup that its own imports had made.
    QVERIFY(!QFile::exists(platform.path(u"taiki.kvx.bak"_qs)));
}

// mod1 sets the year to 1480 and mod2, applied after it, to 1490. Each row fixes how the flags
// settle this one conflict: refuse everything, let the later patch win, or keep the earlier value
// and put the refused change aside.
void TestTableCommand::conflictingPatches_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("exitCode");
    // The year that scenario 1's second officer ends with; 0: the archive is not written.
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("rejectsFile");

    QTest::newRow("refused") << QStringList() << 1 << 0 << false;
    QTest::newRow("refused, a dry run") << QStringList {u"--dry-run"_qs} << 1 << 0 << false;
    QTest::newRow("forced") << QStringList {u"--force"_qs} << 0 << 1490 << false;
    QTest::newRow("forced, a dry run")
        << QStringList {u"--force"_qs, u"--dry-run"_qs} << 0 << 0 << false;
    // Exit code 3 reports a partial success: 1480 from mod1 stays, and mod2's change goes into the
    // rejects file.
    QTest::newRow("rejects") << QStringList {u"--rejects"_qs, u"@rejects.csv"_qs} << 3 << 1480
                             << true;
    // The exit code is the one the real run would give, but neither the archive nor the rejects
    // file is written.
    QTest::newRow("rejects, a dry run")
        << QStringList {u"--rejects"_qs, u"@rejects.csv"_qs, u"--dry-run"_qs} << 3 << 0 << false;
    // Forcing resolves the conflict in favour of mod2. No change is left over, so no rejects file
    // is made and the exit code is 0.
    QTest::newRow("rejects with nothing to reject")
        << QStringList {u"--rejects"_qs, u"@rejects.csv"_qs, u"--force"_qs} << 0 << 1490 << false;
}

// Two mods made from the same roster that set one cell to different values: the later one is
// checked against what the earlier leaves, and the conflict names the mod that set the value.
void TestTableCommand::conflictingPatches()
{
    QFETCH(QStringList, flags);
    QFETCH(int, exitCode);
    QFETCH(int, year);
    QFETCH(bool, rejectsFile);
    const TestPlatform platform;
    const ModFixture mods(platform);
    const QString rejects = platform.path(u"rejects.csv"_qs);
    for (QString &flag : flags)
        flag.replace(u"@rejects.csv"_qs, rejects);
    const Run result = run(QStringList {u"apply"_qs} + flags
        + QStringList {platform.path(u"mod1.csv"_qs), platform.path(u"mod2.csv"_qs)});
    QCOMPARE(result.exitCode, exitCode);
    const QString &messages = result.output.messages;
    // Expected for each row, forced ones included, so an overruled conflict is still reported. The
    // value found is 1480 with the patch that set it, the patch's own "before" is the demo
    // roster's year, and its "after" is 1490.
    QVERIFY2(messages.contains(u"シナリオ1 番号2「%1」登場年: 現在 1480（mod1.csv）、変更前 "
                               "%2 → 変更後 1490"_qs.arg(mods.name, mods.year)),
        qPrintable(messages));
    QCOMPARE(QFile::exists(rejects), rejectsFile);
    // Nothing was written, so the archive has to equal the one the fixture left, and there are no
    // new cells to look at.
    if (year == 0) {
        QCOMPARE(platform.readFile(archiveName), mods.old);
        return;
    }
    QCOMPARE(exportedCell(mods.yearRow, u"登場年"_qs), QString::number(year));
    // The other officer of the first mod is in, whatever happened to the conflict.
    QCOMPARE(exportedCell(mods.renamedRow, u"姓"_qs), u"川村"_qs);
    if (!rejectsFile)
        return;
    // The refused officer is in the rejects file whole, and applies from there once forced.
    const Run again = run({u"apply"_qs, u"--force"_qs, rejects});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(exportedCell(mods.yearRow, u"登場年"_qs), u"1490"_qs);
}

// Two mods that set the same cell to the same value: taken back alone, the first restores every
// cell that still holds its value; with the second kept, the shared cell keeps the second's.
void TestTableCommand::revertKeepsAnotherPatch()
{
    const TestPlatform platform;
    const ModFixture mods(platform);
    const QString mod1 = platform.path(u"mod1.csv"_qs);
    const QString mod3 = platform.path(u"mod3.csv"_qs);
    // Both patches set 1480, so the second finds its value already there. That is no conflict, and
    // no --force is needed.
    const Run applied = run({u"apply"_qs, mod1, mod3});
    QCOMPARE(applied.exitCode, 0);
    // Kept so that the second half can start from the same archive after the first revert has
    // changed it.
    const QByteArray both = platform.readFile(archiveName);
    QCOMPARE(exportedCell(mods.yearRow, u"登場年"_qs), u"1480"_qs);

    const Run alone = run({u"revert"_qs, mod1});
    QCOMPARE(alone.exitCode, 0);
    // The cell goes back to the demo roster's year although mod3 set it too: without --keep the
    // command is not told about mod3.
    QCOMPARE(exportedCell(mods.yearRow, u"登場年"_qs), mods.year);
    QCOMPARE(exportedCell(mods.renamedRow, u"姓"_qs), mods.surname);

    platform.writeFile(archiveName, both);
    // --keep takes mod3 as its value, which leaves mod1 as the patch to take back. Only the year
    // is shared, so the surname is restored and the year stays at 1480.
    const Run kept = run({u"revert"_qs, u"--keep"_qs, mod3, mod1});
    QCOMPARE(kept.exitCode, 0);
    QCOMPARE(exportedCell(mods.yearRow, u"登場年"_qs), u"1480"_qs);
    QCOMPARE(exportedCell(mods.renamedRow, u"姓"_qs), mods.surname);
    QVERIFY2(kept.output.messages.contains(u"mod3.csv"_qs), qPrintable(kept.output.messages));

    // A cell changed since the mod was applied is a conflict when taking it back, and nothing
    // is written.
    const QByteArray changed
        = editedArchive(platform, both, setCell(mods.yearRow, u"登場年"_qs, u"1500"_qs));
    const Run changedSince = run({u"revert"_qs, mod1});
    QCOMPARE(changedSince.exitCode, 1);
    QVERIFY2(changedSince.output.messages.contains(u"登場年: 現在 1500"_qs),
        qPrintable(changedSince.output.messages));
    QCOMPARE(platform.readFile(archiveName), changed);
}

// A dry run tells each cell with its scenario, number, officer, caption and both values.
void TestTableCommand::applyDryRunListsEachCell()
{
    const TestPlatform platform;
    const ModFixture mods(platform);
    const Run result = run({u"apply"_qs, u"--dry-run"_qs, platform.path(u"mod1.csv"_qs)});
    QCOMPARE(result.exitCode, 0);
    // The line shows the value in the archive and the one the patch brings, in the same form as a
    // dry run of import but without a line number of a file.
    QVERIFY2(result.output.messages.contains(
                 u"シナリオ1 番号2「%1」登場年: %2 → 1480\n"_qs.arg(mods.name, mods.year)),
        qPrintable(result.output.messages));
    QVERIFY2(result.output.messages.endsWith(u"--dry-run のため、%1 は変更していません。\n"_qs.arg(
                 QDir::toNativeSeparators(platform.path(archiveName)))),
        qPrintable(result.output.messages));
    QCOMPARE(platform.readFile(archiveName), mods.old);
}

// newArchive is written as new.kvx unless it is empty, and more is added to the end of the command
// line.
void TestTableCommand::diffRefusals_data()
{
    QTest::addColumn<QByteArray>("newArchive");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("message");

    // Three scenarios against the usual six. Scenarios are compared by position, so archives with
    // different counts have no common ground for a patch.
    QTest::newRow("another number of scenarios")
        << encoded(demoScenarios({4, 7, 3})) << QStringList()
        << u"korivan-table: @old のシナリオは 6 個、@new のシナリオは 3 個です。シナリオの数が同じ"
           "アーカイブでなければ差分は作れません。\n"_qs;
    QTest::newRow("no new archive")
        << QByteArray() << QStringList()
        << u"korivan-table: アーカイブ @new がありません。ファイルの名前と場所を確かめてください。\n"_qs;
    // The output would overwrite one of the two archives being compared, so it has to be refused
    // before anything is written.
    QTest::newRow("output over an archive")
        << encoded(demoScenarios()) << QStringList {u"-o"_qs, u"@new"_qs}
        << u"korivan-table: 書き出し先 @new はアーカイブそのものです。別のファイルを指定してください。\n"_qs;
}

void TestTableCommand::diffRefusals()
{
    QFETCH(QByteArray, newArchive);
    QFETCH(QStringList, more);
    QFETCH(QString, message);
    const TestPlatform platform;
    platform.writeFile(u"old.kvx"_qs, encoded(demoScenarios()));
    if (!newArchive.isEmpty())
        platform.writeFile(u"new.kvx"_qs, newArchive);
    const auto placed = [&](QString text, bool native) {
        // Only the paths are put into the system's form, and the rest of the text stays as it is.
        const auto path = [&](const QString &name) {
            const QString file = platform.path(name);
            return native ? QDir::toNativeSeparators(file) : file;
        };
        return text.replace(u"@old"_qs, path(u"old.kvx"_qs))
            .replace(u"@new"_qs, path(u"new.kvx"_qs));
    };
    QStringList arguments {u"diff"_qs, u"@old"_qs, u"@new"_qs};
    // The << appends more to arguments itself and gives back the same list, so the loop places the
    // extra arguments too, and the run below receives them all.
    for (QString &argument : arguments << more)
        argument = placed(argument, false);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.messages.startsWith(placed(message, true)),
        qPrintable(result.output.messages));
    QVERIFY(result.output.data.isEmpty());
    // In the row without a new archive both sides are empty; in the others the refused command
    // must not have altered its input.
    QCOMPARE(platform.readFile(u"new.kvx"_qs), newArchive);
}

// A patch that the first release's diff wrote (tests/table/patch-1.0.0.csv: the officers of
// demoScenarios() with a year, two names, one of them a guarded formula, and one ability changed,
// and an officer added to scenario 4) keeps importing as it did then.
void TestTableCommand::formerPatchFileImports()
{
    QFile fixture(u":/tests/table/patch-1.0.0.csv"_qs);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const TestPlatform platform;
    const QByteArray old = encoded(demoScenarios());
    platform.writeFile(archiveName, old);
    // The same edits made by hand, rows 1 to 4 being scenario 1, 5 to 11 scenario 2.
    const QString edited = editedExport(platform, u"edit.csv"_qs, [](QList<CsvRow> &rows) {
        setCell(2, u"登場年"_qs, u"1600"_qs)(rows);
        setCell(7, u"姓"_qs, u"川村"_qs)(rows);
        setCell(9, u"名"_qs, u"=A1"_qs)(rows);
        setCell(14, u"政才"_qs, u"99"_qs)(rows);
        rows.append(CsvRow(rows.front().size()));
        rows.back()[0] = u"4"_qs;
        rows.back()[rows.front().indexOf(u"名"_qs)] = u"新"_qs;
    });
    QCOMPARE(run({u"import"_qs, edited}).exitCode, 0);
    // The result of the ordinary import serves as the reference. The old patch file has to lead to
    // the same bytes from the same starting point, so the archive is put back before it is
    // imported.
    const QByteArray modded = platform.readFile(archiveName);

    platform.writeFile(archiveName, old);
    platform.writeFile(u"patch.csv"_qs, fixture.readAll());
    const Run imported = run({u"import"_qs, platform.path(u"patch.csv"_qs)});
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.output.messages,
        u"シナリオ1: 1 人の 1 か所を変更、0 人を追加、0 人を削除\n"
        "シナリオ2: 2 人の 2 か所を変更、0 人を追加、0 人を削除\n"
        "シナリオ3: 1 人の 1 か所を変更、0 人を追加、0 人を削除\n"
        "シナリオ4: 0 人の 0 か所を変更、1 人を追加、0 人を削除\n"
        "%1 に書き込みました。\n"_qs.arg(QDir::toNativeSeparators(platform.path(archiveName))));
    QCOMPARE(platform.readFile(archiveName), modded);
}

// On a roster that is not the mod's OLD (scenario 1's first officer deleted, so every other one
// stands a place earlier), the mod's officers are found by name and changed there.
void TestTableCommand::applyFindsOfficersElsewhere()
{
    const TestPlatform platform;
    const ModFixture mods(platform);
    // Called for what it leaves in the folder, a roster without scenario 1's first officer; the
    // bytes it returns are not needed.
    editedArchive(platform, mods.old, [](QList<CsvRow> &rows) { rows.removeAt(1); });
    const Run result = run({u"apply"_qs, platform.path(u"mod1.csv"_qs)});
    QCOMPARE(result.exitCode, 0);
    // With one officer fewer, each later row of the export stands one higher. The officer to
    // change is now in row 1, where a patch going by number alone would look in row 2 and hit
    // another officer.
    QCOMPARE(exportedCell(mods.yearRow - 1, u"登場年"_qs), u"1480"_qs);
    QCOMPARE(exportedCell(mods.yearRow - 1, u"姓"_qs) + exportedCell(mods.yearRow - 1, u"名"_qs),
        mods.name);
    // Scenario 2 itself is unchanged and its officer is still number 4. Its row moves from 8 to 7
    // only because scenario 1 above it is shorter.
    QCOMPARE(exportedCell(mods.renamedRow - 1, u"姓"_qs), u"川村"_qs);
}

// Runs the tests with a QCoreApplication, so they need no display. The generated file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTableCommand)
#include "tst_tablecommand.moc"
