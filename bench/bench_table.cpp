// Importing a whole roster from a spreadsheet's CSV, beside what the editor does with the same
// archive: loading taiki.kvx at start-up and saving it. Both on the demo tool's largest archive
// (999 officers in each of six scenarios), both reading and replacing real files. The CSV is the
// roster as exported, so every cell is checked and found unchanged; and the same roster as a
// player edits it, every officer's appearance year five years later, one changed cell a row.
// The exported file changes nothing, so its import writes nothing; the edited one writes the
// archive. The exported file is also read as a spreadsheet saves it in Shift_JIS, beside the
// same import in UTF-8.

#include "MedianReporter.h"

#include "demo/DemoArchive.h"
#include "platform/CorePlatform.h"
#include "platform/Cp932.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "table/TableCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The import may take at most this many times the editor's load and save.
constexpr double targetRatio = 2.5;
// The import of a file in Shift_JIS may take at most this many times the same one in UTF-8.
constexpr double shiftJisRatio = 1.5;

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

void tableCommand(benchmark::State &state, const QStringList &arguments)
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

} // namespace

BENCHMARK(editorLoadSave)->Name("editor load+save")->Unit(benchmark::kMillisecond);
BENCHMARK(tableImport)->Name("korivan-table import")->Unit(benchmark::kMillisecond);
BENCHMARK(tableImportEdited)->Name("korivan-table import/edited")->Unit(benchmark::kMillisecond);
BENCHMARK(tableImportShiftJis)
    ->Name("korivan-table import/Shift_JIS")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both write and sync taiki.kvx; run one after the other, the disk's state after a run of one
    // would weigh on the next runs of the other. Interleaved repetitions share it fairly.
    std::vector<char *> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    std::printf("Archive %lld bytes (6 x 999 officers), CSV %lld bytes\n",
        static_cast<long long>(fixture().archive.size()),
        static_cast<long long>(fixture().csvBytes));
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const std::optional<double> ratio
        = reporter.ratio("korivan-table import", "editor load+save")) {
        std::printf("%-44s %6.2fx the editor's load and save (target <= %.1fx: %s)\n",
            "Import of 6 x 999 officers", *ratio, targetRatio,
            *ratio <= targetRatio ? "met" : "not met");
    }
    if (const std::optional<double> ratio
        = reporter.ratio("korivan-table import/edited", "editor load+save")) {
        std::printf("%-44s %6.2fx the editor's load and save (no target)\n",
            "Import of 6 x 999 officers, one cell a row", *ratio);
    }
    if (const std::optional<double> ratio
        = reporter.ratio("korivan-table import/Shift_JIS", "korivan-table import")) {
        std::printf("%-44s %6.2fx the same file in UTF-8 (target <= %.1fx: %s)\n",
            "Import of the file in Shift_JIS", *ratio, shiftJisRatio,
            *ratio <= shiftJisRatio ? "met" : "not met");
    }
    benchmark::Shutdown();
    return 0;
}
