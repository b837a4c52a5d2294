// Start-up of the editor on the demo tool's largest archive, from starting the process to its
// first painted frame, beside an empty window's first frame. Each start is a child process of its
// own (this executable with --child), so that nothing is warm that a real start would find cold.

#include "BenchPlatform.h"
#include "FirstPaintStamp.h"
#include "Samples.h"

#include "demo/DemoArchive.h"
#include "window/Main.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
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
    if (arguments.size() == 5 && (arguments.at(2) == emptyMode || arguments.at(2) == labelMode)) {
        return runPlain(
            app, arguments.at(2) == labelMode, arguments.at(3).toInt(), arguments.at(4).toInt());
    }
    std::fprintf(stderr, "usage: bench_startup --child editor <folder> | empty|label <w> <h>\n");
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

int runParent(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int runs = quick ? 3 : 15;

    QTemporaryDir folder;
    const QByteArray archive = demoArchive(true);
    QFile file(QDir(folder.path()).filePath(QStringLiteral("taiki.kvx")));
    if (!folder.isValid() || archive.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(archive) != archive.size())
        qFatal("cannot write the demo archive");
    file.close();

    const QStringList editor {editorMode, folder.path()};
    // One untimed start of each, so that the files all starts read are cached alike.
    const ChildRun first = startChild(editor);
    const QStringList size {QString::number(first.width), QString::number(first.height)};
    const QStringList empty = QStringList {emptyMode} + size;
    const QStringList label = QStringList {labelMode} + size;
    startChild(empty);
    startChild(label);

    std::map<QString, Samples> editorSamples;
    std::map<QString, Samples> emptySamples;
    std::map<QString, Samples> labelSamples;
    for (int run = 0; run < runs; ++run) {
        add(editorSamples, startChild(editor));
        add(emptySamples, startChild(empty));
        add(labelSamples, startChild(label));
    }

    std::printf("Start-up, headless (%s): from starting the process to each moment, in ms.\n",
        qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    std::printf("Median of %d starts each; the editor on the demo archive of 6 x 999 officers "
                "(%lld bytes);\nan empty window and one with a line of text, both as large as the "
                "editor's (%d x %d).\n\n",
        runs, static_cast<long long>(archive.size()), first.width, first.height);
    std::printf("%-34s %8s %8s %8s %15s  %s\n", "moment", "empty", "label", "editor",
        "editor/empty", "target <= 2.5x");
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
        const bool target = qstrcmp(key, "painted") == 0;
        std::printf("%-34s %8.1f %8.1f %8.1f %14.2fx  %s\n", caption, emptyMs, labelMs, editorMs,
            ratio, target ? (ratio <= targetRatio ? "met" : "MISSED") : "");
    }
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
