// Start-up of the editor on the demo tool's largest archive, from starting the process to its
// first painted frame, beside an empty window's first frame. Each start is a child process of its
// own (this executable with --child), so that nothing is warm that a real start would find cold.
// A third child takes Main's steps one by one with a time stamp after each, to show where the
// time goes; the editor's own line comes from Main itself.
//
// --platform xcb runs the children on the X server of DISPLAY (under xvfb-run -a where there is
// none), so that the mapping and first paint of a real window are measured too.

#include "BenchPlatform.h"
#include "FirstPaintStamp.h"
#include "Samples.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "window/Main.h"
#include "window/SlotGuard.h"
#include "window/Translations.h"
#include "window/WindowFonts.h"
#include "window/frmVELMO.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <map>

namespace {

constexpr double targetRatio = 2.5;
const QString childFlag = QStringLiteral("--child");
const QString editorMode = QStringLiteral("editor");
const QString stagesMode = QStringLiteral("stages");
const QString emptyMode = QStringLiteral("empty");
const QString labelMode = QStringLiteral("label");

// The moments a child reports, as "name nanoseconds" lines on the steady clock.
void report(const char *moment)
{
    std::printf("%s %lld\n", moment, static_cast<long long>(FirstPaintStamp::now()));
}

// --child editor <folder>: the editor through Main on the taiki.kvx in folder.
int runEditor(QApplication &app, const QString &folder)
{
    FirstPaintStamp stamp;
    report("application");
    loadTranslations();
    BenchPlatform platform(folder);
    std::unique_ptr<frmVELMO> window;
    try {
        window = Main();
    } catch (const BenchProgramEnded &ended) {
        std::fprintf(stderr, "the editor did not start: %s\n", ended.what());
        return 1;
    }
    report("shown");
    std::printf("size %d %d\n", window->width(), window->height());
    return app.exec();
}

// --child stages <folder>: what main and Main do, in their order, with a time stamp after each
// step. The fonts step chooses the window's font as its constructor does first, so that the font
// database's first query is told apart from building the widgets.
int runStages(QApplication &app, const QString &folder)
{
    FirstPaintStamp stamp;
    report("application");
    loadTranslations();
    report("translated");
    BenchPlatform platform(folder);
    std::unique_ptr<frmVELMO> window;
    try {
        GVar_LS11 = std::make_unique<clsLS11>();
        GSub_ReadTaiki();
        report("decoded");
        QFontMetrics(WindowFonts::windowFont()).height();
        report("fonts");
        window = std::make_unique<frmVELMO>();
        report("widgets");
        auto *list = window->findChild<QListWidget *>(QStringLiteral("lstName"));
        if (!list)
            qFatal("the window has no officer list");
        QObject::connect(
            list->model(), &QAbstractItemModel::rowsInserted, list, [] { report("listed"); },
            Qt::SingleShotConnection);
        window->Form_Load();
        report("officer");
        window->show();
        SlotGuard::activate();
    } catch (const BenchProgramEnded &ended) {
        std::fprintf(stderr, "the editor did not start: %s\n", ended.what());
        return 1;
    }
    report("shown");
    return app.exec();
}

// --child empty|label <width> <height>: a window as large as the editor's with nothing in it, or
// with one line of Japanese text: the first use of the fonts that any window with text pays.
int runPlain(QApplication &app, bool withLabel, int width, int height)
{
    FirstPaintStamp stamp;
    report("application");
    QWidget window;
    window.resize(width, height);
    if (withLabel)
        new QLabel(QStringLiteral("武将登場順エディタ"), &window);
    window.show();
    report("shown");
    return app.exec();
}

int runChild(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(2) == editorMode)
        return runEditor(app, arguments.at(3));
    if (arguments.size() == 4 && arguments.at(2) == stagesMode)
        return runStages(app, arguments.at(3));
    if (arguments.size() == 5 && (arguments.at(2) == emptyMode || arguments.at(2) == labelMode)) {
        return runPlain(
            app, arguments.at(2) == labelMode, arguments.at(3).toInt(), arguments.at(4).toInt());
    }
    std::fprintf(
        stderr, "usage: bench_startup --child editor|stages <folder> | empty|label <w> <h>\n");
    return 2;
}

// What one child reported: each moment in nanoseconds after the parent started it, and the
// window's size.
struct ChildRun
{
    std::map<QString, qint64> moments;
    int width = 0;
    int height = 0;
};

ChildRun startChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = FirstPaintStamp::now();
    child.start(QCoreApplication::applicationFilePath(), QStringList {childFlag} + arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        qFatal("the child %s failed", qPrintable(arguments.join(u' ')));
    ChildRun run;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 3 && fields.at(0) == "size") {
            run.width = fields.at(1).toInt();
            run.height = fields.at(2).toInt();
        } else if (fields.size() == 2) {
            run.moments[QString::fromLatin1(fields.at(0))] = fields.at(1).toLongLong() - started;
        }
    }
    if (!run.moments.contains(QStringLiteral("painted")))
        qFatal("the child %s painted nothing", qPrintable(arguments.join(u' ')));
    return run;
}

void add(std::map<QString, Samples> &samples, const ChildRun &run)
{
    for (const auto &[moment, nanoseconds] : run.moments)
        samples[moment].add(nanoseconds);
}

// The stamps of the stages child, in the order Main takes its steps.
struct Stage
{
    const char *key;
    const char *caption;
};

constexpr Stage stages[] = {
    {"application", "application constructed"},
    {"translated", "Qt's translation loaded"},
    {"decoded", "archive decoded and checked"},
    {"fonts", "font database's first answer"},
    {"widgets", "widgets built"},
    {"listed", "list filled"},
    {"officer", "officer shown"},
    {"shown", "window shown (polished)"},
    {"painted", "first frame painted"},
};

// Each stage's own time in a run: from the stamp before it (the process's start for the first).
void addStageTimes(std::map<QString, Samples> &samples, const ChildRun &run)
{
    qint64 before = 0;
    for (const Stage &stage : stages) {
        const auto at = run.moments.find(QString::fromLatin1(stage.key));
        if (at == run.moments.end())
            qFatal("the stages child did not report %s", stage.key);
        samples[QString::fromLatin1(stage.key)].add(at->second - before);
        before = at->second;
    }
}

void printStages(const std::map<QString, Samples> &moments, const std::map<QString, Samples> &times)
{
    std::printf("\nWhere the editor's time goes: Main's steps taken one by one, medians in ms.\n");
    std::printf("%-34s %8s %8s\n", "stage", "ends at", "takes");
    for (const Stage &stage : stages) {
        const QString key = QString::fromLatin1(stage.key);
        std::printf("%-34s %8.1f %8.1f\n", stage.caption, moments.at(key).medianMs(),
            times.at(key).medianMs());
    }
}

int runParent(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the editor's start-up to its first painted frame beside an empty window's."));
    parser.addHelpOption();
    const QCommandLineOption quickOption(QStringLiteral("quick"),
        QStringLiteral("A few starts only, to check that it still works."));
    const QCommandLineOption platformOption(QStringLiteral("platform"),
        QStringLiteral("The Qt platform of the children: offscreen (default) or xcb."),
        QStringLiteral("name"), QStringLiteral("offscreen"));
    parser.addOptions({quickOption, platformOption});
    parser.process(app);
    const QString platformName = parser.value(platformOption);
    if (platformName == QStringLiteral("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qFatal("--platform xcb needs an X server: run this under xvfb-run -a");
    qputenv("QT_QPA_PLATFORM", platformName.toLocal8Bit());
    // Without a runtime folder every child warns about it on each start.
    QTemporaryDir runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeFolder.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    const int runs = parser.isSet(quickOption) ? 3 : 15;

    QTemporaryDir folder;
    const QByteArray archive = demoArchive(true);
    QFile file(QDir(folder.path()).filePath(QStringLiteral("taiki.kvx")));
    if (!folder.isValid() || archive.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(archive) != archive.size())
        qFatal("cannot write the demo archive");
    file.close();

    const QStringList editor {editorMode, folder.path()};
    const QStringList stepwise {stagesMode, folder.path()};
    // One untimed start of each, so that the files all starts read are cached alike.
    const ChildRun first = startChild(editor);
    startChild(stepwise);
    const QStringList size {QString::number(first.width), QString::number(first.height)};
    const QStringList empty = QStringList {emptyMode} + size;
    const QStringList label = QStringList {labelMode} + size;
    startChild(empty);
    startChild(label);

    std::map<QString, Samples> editorSamples;
    std::map<QString, Samples> emptySamples;
    std::map<QString, Samples> labelSamples;
    std::map<QString, Samples> stageMoments;
    std::map<QString, Samples> stageTimes;
    for (int run = 0; run < runs; ++run) {
        add(editorSamples, startChild(editor));
        const ChildRun staged = startChild(stepwise);
        add(stageMoments, staged);
        addStageTimes(stageTimes, staged);
        add(emptySamples, startChild(empty));
        add(labelSamples, startChild(label));
    }

    std::printf("Start-up (%s): from starting the process to each moment, in ms.\n",
        qPrintable(platformName));
    std::printf("Median of %d starts each; the editor on the demo archive of 6 x 999 officers "
                "(%lld bytes);\nan empty window and one with a line of text, both as large as the "
                "editor's (%d x %d).\n\n",
        runs, static_cast<long long>(archive.size()), first.width, first.height);
    // Offscreen the first frame is bound by the stand-in fonts, which no player has: a figure to
    // report. On a real display the target holds.
    const bool targeted = platformName == QStringLiteral("xcb");
    std::printf("%-34s %8s %8s %8s %15s  %s\n", "moment", "empty", "label", "editor",
        "editor/empty", targeted ? "target <= 2.5x" : "(reported, no target)");
    const std::pair<const char *, const char *> moments[] = {
        {"application", "application constructed"},
        {"shown", "window shown (archive loaded)"},
        {"painted", "first frame painted"},
    };
    for (const auto &[key, caption] : moments) {
        const double emptyMs = emptySamples[QString::fromLatin1(key)].medianMs();
        const double labelMs = labelSamples[QString::fromLatin1(key)].medianMs();
        const double editorMs = editorSamples[QString::fromLatin1(key)].medianMs();
        const double ratio = emptyMs > 0 ? editorMs / emptyMs : 0;
        const bool target = targeted && qstrcmp(key, "painted") == 0;
        std::printf("%-34s %8.1f %8.1f %8.1f %14.2fx", caption, emptyMs, labelMs, editorMs, ratio);
        std::printf(target ? (ratio <= targetRatio ? "  met\n" : "  MISSED\n") : "\n");
    }
    printStages(stageMoments, stageTimes);
    std::printf("\nMachine: %s, %s, %d threads; Qt %s\n", qPrintable(QSysInfo::prettyProductName()),
        qPrintable(QSysInfo::currentCpuArchitecture()), QThread::idealThreadCount(), qVersion());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == childFlag)
        return runChild(argc, argv);
    return runParent(argc, argv);
}
