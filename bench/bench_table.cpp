// Importing a whole roster from a spreadsheet's CSV, and making, applying and stacking patches,
// beside what the editor does with the same archive: loading taiki.kvx at start-up and saving it.
// All on the demo tool's largest archive (999 officers in each of six scenarios), all reading and
// replacing real files. The CSV is the roster as exported, so every cell is checked and found
// unchanged; and the same roster as a player edits it, every officer's appearance year five years
// later, one changed cell a row. The exported file changes nothing, so its import writes nothing;
// the edited one writes the archive. The exported file is also read as a spreadsheet saves it in
// Shift_JIS, beside the same import in UTF-8.
//
// The patches are diffs of the archive and the same archive edited by the window's rules, and each
// is applied by turns with its opposite into an archive of its own, so that every run changes
// every cell it names: 6,000 cells; 30; ten patches of 600 cells each in one command; every cell
// of every officer. diff compares the archive with one that differs in 600 cells and one move.
//
// --iterations=N runs every row N times exactly, once (for counting instructions with callgrind:
// scripts/count-instructions.sh).

#include "EditedRoster.h"
#include "MedianReporter.h"

#include "demo/DemoArchive.h"
#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "platform/CorePlatform.h"
#include "platform/Cp932.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"
#include "table/TableArchive.h"
#include "table/TableCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// The cells of the patches: the patch of the stack's ten each has a tenth of the large one's.
constexpr qsizetype largePatchCells = 6000;
constexpr qsizetype smallPatchCells = 30;
constexpr qsizetype stackedPatches = 10;
constexpr qsizetype diffCells = 600;

// The editor's program folder, holding the archive; messages are counted, since one means the
// run measured something else than intended.
class FolderPlatform : public CorePlatform
{
public:
    explicit FolderPlatform(QString folder)
        : m_folder(std::move(folder))
    {
    }
    int messageBox(const QString &, int, const QString &, const QString &) override
    {
        ++messages;
        return 1;
    }
    QString programFolder() override { return m_folder; }

    int messages = 0;

private:
    QString m_folder;
};

struct SilentOutput : TableOutput
{
    void printText(const QString &) override { }
    void printData(const QByteArray &) override { }
    void printMessage(const QString &text) override { last = text; }
    QString last;
};

// An archive of its own and the patches applied to it by turns: those forth, then those back.
struct PatchRow
{
    QString archive;
    QStringList forth;
    QStringList back;
    qint64 bytes = 0; // of the forth patches together
    qsizetype cells = 0; // the same
};

void writeArchive(const QString &path, const QList<ScenarioData> &scenarios)
{
    writableScenarios() = scenarios;
    if (const std::optional<QString> failure = saveArchive(path))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(*failure));
}

// What diff makes of the two archives, checked to be the patch that the row means to measure.
Patch writePatch(const QString &oldPath, const QString &newPath, const QString &patchPath)
{
    SilentOutput output;
    if (runTableCommand({QStringLiteral("korivan-table"), QStringLiteral("diff"), oldPath, newPath,
                            QStringLiteral("-o"), patchPath},
            output)
        != ExitSuccess)
        qFatal("cannot diff: %s", qPrintable(output.last));
    QFile file(patchPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the patch");
    const std::variant<Patch, PatchReadFailure> read = readPatch(file.readAll(), patchPath);
    if (!std::holds_alternative<Patch>(read))
        qFatal("the patch diff wrote is refused: %s",
            qPrintable(std::get<PatchReadFailure>(read).message));
    return std::get<Patch>(read);
}

struct Fixture
{
    QTemporaryDir folder;
    QString archivePath = folder.filePath(QStringLiteral("taiki.kvx"));
    QString csvPath = folder.filePath(QStringLiteral("roster.csv"));
    QString editedPath = folder.filePath(QStringLiteral("edited.csv"));
    QString shiftJisPath = folder.filePath(QStringLiteral("shift_jis.csv"));
    QString editedArchivePath = folder.filePath(QStringLiteral("edited/taiki.kvx"));
    QByteArray archive = demoArchive(true);
    qint64 csvBytes = 0;
    PatchRow large;
    PatchRow small;
    PatchRow stacked;
    PatchRow everyCell;
    QString diffNewPath = folder.filePath(QStringLiteral("diff/taiki.kvx"));
    QString diffPath = folder.filePath(QStringLiteral("diff/patch.csv"));

    Fixture()
    {
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
            qFatal("cannot write the archive");
        file.close();
        SilentOutput output;
        if (runTableCommand({QStringLiteral("korivan-table"), QStringLiteral("export"),
                                QStringLiteral("-o"), csvPath, archivePath},
                output)
            != ExitSuccess)
            qFatal("cannot export: %s", qPrintable(output.last));
        csvBytes = QFileInfo(csvPath).size();
        writeEdited();
        writeShiftJis();
        QDir(folder.path()).mkdir(QStringLiteral("edited"));
        if (!QFile::copy(archivePath, editedArchivePath))
            qFatal("cannot copy the archive");
        writePatches();
    }

    // The archive edited, each edit's archive and its patches forth and back, every count checked
    // against what diff found.
    void writePatches()
    {
        if (const std::optional<QString> failure = loadArchive(archivePath))
            qFatal("cannot load the archive: %s", qPrintable(*failure));
        const QList<ScenarioData> base = GVar_Scenario;
        const auto row = [&](const QString &name) {
            QDir(folder.path()).mkdir(name);
            PatchRow made;
            made.archive = folder.filePath(name + QStringLiteral("/taiki.kvx"));
            if (!QFile::copy(archivePath, made.archive))
                qFatal("cannot copy the archive");
            return made;
        };
        // One edit's patch forth and back, added to a row.
        const auto add = [&](PatchRow &to, const QString &name, const QList<ScenarioData> &edited,
                             qsizetype expectedCells) {
            const QString stem = QDir(QFileInfo(to.archive).path()).filePath(name);
            writeArchive(stem + QStringLiteral(".kvx"), edited);
            to.forth.append(stem + QStringLiteral("-forth.csv"));
            to.back.append(stem + QStringLiteral("-back.csv"));
            const PatchCounts forth
                = countsOf(writePatch(archivePath, stem + QStringLiteral(".kvx"), to.forth.last()));
            const PatchCounts back
                = countsOf(writePatch(stem + QStringLiteral(".kvx"), archivePath, to.back.last()));
            if (expectedCells >= 0 && (forth.cells != expectedCells || back.cells != expectedCells))
                qFatal("%s: a patch of %lld and %lld cells, not %lld", qPrintable(name),
                    static_cast<long long>(forth.cells), static_cast<long long>(back.cells),
                    static_cast<long long>(expectedCells));
            to.cells += forth.cells;
            to.bytes += QFileInfo(to.forth.last()).size();
        };
        large = row(QStringLiteral("large"));
        add(large, QStringLiteral("edit"), withChangedCells(base, 0, largePatchCells),
            largePatchCells);
        // Spread over the scenarios rather than on the first few officers.
        small = row(QStringLiteral("small"));
        add(small, QStringLiteral("edit"), withChangedCells(base, 0, smallPatchCells, 199),
            smallPatchCells);
        // Ten that together change the large patch's cells, each a tenth of them: they apply in
        // either order.
        stacked = row(QStringLiteral("stacked"));
        const qsizetype part = largePatchCells / stackedPatches;
        for (qsizetype k = 0; k < stackedPatches; ++k)
            add(stacked, QStringLiteral("edit%1").arg(k + 1),
                withChangedCells(base, k * part, part), part);
        everyCell = row(QStringLiteral("every"));
        add(everyCell, QStringLiteral("edit"), withEveryCellChanged(base), -1);

        // An officer that no changed cell touches, moved well ahead in the fourth scenario.
        QDir(folder.path()).mkdir(QStringLiteral("diff"));
        writeArchive(
            diffNewPath, withMovedOfficer(withChangedCells(base, 0, diffCells, 9), 3, 700, 100));
        const PatchCounts counts = countsOf(writePatch(archivePath, diffNewPath, diffPath));
        if (counts.moved != 1 || counts.added != 0 || counts.deleted != 0
            || counts.cells != diffCells)
            qFatal("the diff's archives differ in %lld cells, %lld moves, %lld adds and %lld "
                   "deletes",
                static_cast<long long>(counts.cells), static_cast<long long>(counts.moved),
                static_cast<long long>(counts.added), static_cast<long long>(counts.deleted));
        writableScenarios().clear();
    }

    // Each appearance year (the fifth cell of a row) moved five years on, and back again where
    // that would pass the last year a record holds, so that the file stays importable.
    void writeEdited() const
    {
        QFile in(csvPath);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the export");
        QList<QByteArray> lines = in.readAll().split('\n');
        for (qsizetype k = 1; k < lines.size(); ++k) {
            QList<QByteArray> cells = lines[k].split(',');
            if (cells.size() < 5)
                continue;
            const int year = cells[4].toInt();
            cells[4] = QByteArray::number(year + 5 <= 1709 ? year + 5 : year - 5);
            lines[k] = cells.join(',');
        }
        QFile out(editedPath);
        const QByteArray edited = lines.join('\n');
        if (!out.open(QIODevice::WriteOnly) || out.write(edited) != edited.size())
            qFatal("cannot write the edited file");
    }

    // The export as a spreadsheet saves it in Shift_JIS: without the byte-order mark, each
    // character in code page 932.
    void writeShiftJis() const
    {
        QFile in(csvPath);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the export");
        const QString text = QString::fromUtf8(in.readAll().sliced(3));
        QHash<char16_t, QByteArray> codes;
        QByteArray converted;
        for (const QChar c : text) {
            auto found = codes.constFind(c.unicode());
            if (found == codes.constEnd()) {
                const std::optional<QByteArray> code = Cp932::encode(QStringView(&c, 1));
                if (!code)
                    qFatal("a character outside code page 932 in the export");
                found = codes.insert(c.unicode(), *code);
            }
            converted += *found;
        }
        QFile out(shiftJisPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(converted) != converted.size())
            qFatal("cannot write the Shift_JIS file");
    }
};

const Fixture &fixture()
{
    static const Fixture data;
    return data;
}

void editorLoadSave(benchmark::State &state)
{
    FolderPlatform platform(fixture().folder.path());
    Platform::install(&platform);
    GVar_LS11 = std::make_unique<clsLS11>();
    for (auto _ : state) {
        GSub_ReadTaiki();
        if (!GSub_SaveTaiki())
            state.SkipWithError("saving failed");
    }
    if (platform.messages > 0)
        state.SkipWithError("the editor showed a message");
    Platform::install(nullptr);
}

// Not inlined: scripts/count-instructions.sh counts the rows by their functions.
[[gnu::noinline]] void tableCommand(benchmark::State &state, const QStringList &arguments)
{
    const QStringList command = QStringList {QStringLiteral("korivan-table")} + arguments;
    for (auto _ : state) {
        SilentOutput output;
        if (runTableCommand(command, output) != ExitSuccess) {
            state.SkipWithError(qPrintable(output.last));
            break;
        }
    }
}

void tableImport(benchmark::State &state)
{
    tableCommand(state, {QStringLiteral("import"), fixture().csvPath, fixture().archivePath});
}

void tableImportShiftJis(benchmark::State &state)
{
    tableCommand(state, {QStringLiteral("import"), fixture().shiftJisPath, fixture().archivePath});
}

// Into an archive of its own, the edited file and the exported one by turns: each run moves every
// appearance year, forth or back, so that each finds one changed cell in every row.
void tableImportEdited(benchmark::State &state)
{
    const QString &archive = fixture().editedArchivePath;
    const QStringList forth {
        QStringLiteral("korivan-table"), QStringLiteral("import"), fixture().editedPath, archive};
    const QStringList back {
        QStringLiteral("korivan-table"), QStringLiteral("import"), fixture().csvPath, archive};
    bool edited = false;
    for (auto _ : state) {
        SilentOutput output;
        edited = !edited;
        if (runTableCommand(edited ? forth : back, output) != ExitSuccess) {
            state.SkipWithError(qPrintable(output.last));
            break;
        }
    }
}

// The row's patches forth and back by turns, each run changing every cell they name.
void tableApply(benchmark::State &state, const PatchRow &row)
{
    const QStringList command {QStringLiteral("korivan-table"), QStringLiteral("apply"),
        QStringLiteral("--archive"), row.archive};
    const QStringList forth = command + row.forth;
    const QStringList back = command + row.back;
    bool applied = false;
    for (auto _ : state) {
        SilentOutput output;
        applied = !applied;
        if (runTableCommand(applied ? forth : back, output) != ExitSuccess) {
            state.SkipWithError(qPrintable(output.last));
            break;
        }
    }
}

void tableDiff(benchmark::State &state)
{
    tableCommand(state,
        {QStringLiteral("diff"), fixture().archivePath, fixture().diffNewPath, QStringLiteral("-o"),
            fixture().diffPath});
}

struct Row
{
    const char *name;
    std::function<void(benchmark::State &)> run;
};

const std::vector<Row> &rows()
{
    static const std::vector<Row> list {
        {"editor load+save", editorLoadSave},
        {"korivan-table import", tableImport},
        {"korivan-table import/edited", tableImportEdited},
        {"korivan-table import/Shift_JIS", tableImportShiftJis},
        {"korivan-table apply/6000 cells",
            [](benchmark::State &state) { tableApply(state, fixture().large); }},
        {"korivan-table apply/30 cells",
            [](benchmark::State &state) { tableApply(state, fixture().small); }},
        {"korivan-table apply/10 patches of 600 cells",
            [](benchmark::State &state) { tableApply(state, fixture().stacked); }},
        {"korivan-table apply/every cell",
            [](benchmark::State &state) { tableApply(state, fixture().everyCell); }},
        {"korivan-table diff/600 cells, 1 move", tableDiff},
    };
    return list;
}

// A ratio printed after the table: row against another, with its target where it has one.
struct Ratio
{
    const char *label;
    const char *row;
    const char *against;
    const char *againstText;
    std::optional<double> target;
};

const std::vector<Ratio> &ratios()
{
    static const char *const editor = "the editor's load and save";
    static const std::vector<Ratio> list {
        {"Import of 6 x 999 officers", "korivan-table import", "editor load+save", editor, 2.5},
        {"Import of 6 x 999 officers, one cell a row", "korivan-table import/edited",
            "editor load+save", editor, std::nullopt},
        {"Import of the file in Shift_JIS", "korivan-table import/Shift_JIS",
            "korivan-table import", "the same file in UTF-8", 1.5},
        {"Apply of a 6,000-cell patch", "korivan-table apply/6000 cells", "editor load+save",
            editor, 2.0},
        {"Apply of a 30-cell patch", "korivan-table apply/30 cells", "editor load+save", editor,
            1.5},
        {"diff, 600 cells and one move apart", "korivan-table diff/600 cells, 1 move",
            "editor load+save", editor, 1.5},
        {"Apply of ten 600-cell patches at once", "korivan-table apply/10 patches of 600 cells",
            "editor load+save", editor, 3.0},
        {"Apply of the patch of every cell", "korivan-table apply/every cell", "editor load+save",
            editor, std::nullopt},
    };
    return list;
}

// --iterations=N, taken out of the arguments; 0 without it.
benchmark::IterationCount takeIterations(std::vector<char *> &arguments)
{
    static constexpr std::string_view option = "--iterations=";
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const std::string_view argument = *it;
        if (argument.starts_with(option)) {
            bool ok = false;
            const qlonglong count
                = QByteArray(*it).sliced(qsizetype(option.size())).toLongLong(&ok);
            arguments.erase(it);
            if (!ok || count <= 0)
                qFatal("--iterations takes a count of at least 1");
            return count;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // All write and sync taiki.kvx; run one after the other, the disk's state after a run of one
    // would weigh on the next runs of the other. Interleaved repetitions share it fairly.
    std::vector<char *> arguments(argv, argv + argc);
    const benchmark::IterationCount iterations = takeIterations(arguments);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    for (const Row &row : rows()) {
        benchmark::internal::Benchmark *registered
            = benchmark::RegisterBenchmark(row.name, row.run)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            registered->Iterations(iterations)->Repetitions(1);
    }
    const Fixture &data = fixture();
    std::printf("Archive %lld bytes (6 x 999 officers), CSV %lld bytes\n",
        static_cast<long long>(data.archive.size()), static_cast<long long>(data.csvBytes));
    for (const auto &[label, row] : {std::pair {"6,000 cells", &data.large},
             std::pair {"30 cells", &data.small}, std::pair {"ten of 600 cells", &data.stacked},
             std::pair {"every cell", &data.everyCell}}) {
        std::printf("Patch of %s: %lld cells, %lld bytes\n", label,
            static_cast<long long>(row->cells), static_cast<long long>(row->bytes));
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio &ratio : ratios()) {
        const std::optional<double> measured = reporter.ratio(ratio.row, ratio.against);
        if (!measured)
            continue;
        if (ratio.target) {
            std::printf("%-44s %6.2fx %s (target <= %.1fx: %s)\n", ratio.label, *measured,
                ratio.againstText, *ratio.target, *measured <= *ratio.target ? "met" : "not met");
        } else {
            std::printf("%-44s %6.2fx %s (no target)\n", ratio.label, *measured, ratio.againstText);
        }
    }
    benchmark::Shutdown();
    // A row that stopped with an error measured nothing: the run fails rather than print less.
    return reporter.failed() ? 1 : 0;
}
