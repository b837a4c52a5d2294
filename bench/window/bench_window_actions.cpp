// The window's actions with the layout and paint each causes, on a roster of 999 officers beside
// the same action on 10 officers, in one run. The cost of an action must not grow with the roster.

#include "EditorSession.h"
#include "Samples.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "roster/SearchText.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>

#include <array>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr std::array<int, 2> rosterSizes = {10, 999};
constexpr int scenarioCount = 6;
constexpr quint32 demoSeed = 8;
constexpr double frameMs = 1000.0 / 60;
constexpr double targetRatio = 2.0;

struct Options
{
    int rounds; // each round opens a fresh window at every size
    int samples; // timed runs of each action per round
    int warmUp; // untimed runs of each action per round before those
};

// One action: setUp once per window, prepare before each run (untimed), act (timed with the
// events it causes), then check that it did what was meant and put the roster back (untimed).
struct Action
{
    const char *name;
    std::function<void(EditorSession &)> setUp;
    std::function<void(EditorSession &)> prepare;
    std::function<void(EditorSession &)> act;
    std::function<void(EditorSession &)> finish;
};

void nothing(EditorSession &) { }

void selectRow(EditorSession &session, int row)
{
    session.window().lstName->setCurrentRow(row);
    session.settle();
}

void expect(bool holds, const char *action, const char *what)
{
    if (!holds)
        qFatal("%s: %s", action, what);
}

int rowCount(EditorSession &session)
{
    return session.window().lstName->count();
}

// The first line whose name matches no other line, so that searching for it must come round to
// it; and the search box set to that name.
int uniqueSearchTarget(EditorSession &session)
{
    QListWidget *list = session.window().lstName;
    for (int target = 0; target < list->count() - 1; ++target) {
        const QString line = list->item(target)->text();
        const QString name = line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        const QString folded = searchFolded(name);
        bool unique = true;
        for (int row = 0; row < list->count() && unique; ++row)
            unique = row == target || !lineMatches(list->item(row)->text(), folded);
        if (unique) {
            session.window().txtSearch->setText(name);
            return target;
        }
    }
    qFatal("no officer has a name of his own");
}

void typeKey(QWidget *box, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &release);
}

QList<Action> actions()
{
    static int searchTarget = 0;
    static int keptCount = 0;
    static const auto keep = [](EditorSession &s) {
        s.keepRoster();
        keptCount = rowCount(s);
    };
    static bool nextDigitThree = true;
    return {
        {"choosing a scenario", nothing, nothing,
            [](EditorSession &s) {
                QComboBox *box = s.window().cmbScenario;
                box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
            },
            [](EditorSession &s) {
                expect(rowCount(s) > 0, "choosing a scenario", "the list is empty");
            }},
        {"selecting an officer", nothing, nothing,
            [](EditorSession &s) {
                QListWidget *list = s.window().lstName;
                list->setCurrentRow(list->currentRow() == 4 ? 5 : 4);
            },
            nothing},
        {"a search that wraps", [](EditorSession &s) { searchTarget = uniqueSearchTarget(s); },
            [](EditorSession &s) { selectRow(s, searchTarget + 1); },
            [](EditorSession &s) { s.window().btnSearch->click(); },
            [](EditorSession &s) {
                expect(s.window().lstName->currentRow() == searchTarget, "searching",
                    "the search did not come round to its officer");
            }},
        {"deleting the first officer", keep, [](EditorSession &s) { selectRow(s, 0); },
            [](EditorSession &s) { s.window().btnDelete->click(); },
            [](EditorSession &s) {
                expect(rowCount(s) == keptCount - 1, "deleting", "no officer was deleted");
                s.restoreRoster();
            }},
        {"moving by ten", keep, [](EditorSession &s) { selectRow(s, 0); },
            [](EditorSession &s) { s.window().btnMoveDown10->click(); },
            [](EditorSession &s) {
                expect(s.window().lstName->currentRow() == qMin(10, rowCount(s) - 1),
                    "moving by ten", "the officer did not move");
                s.restoreRoster();
            }},
        // One officer short of the roster, so that there is room for one more at 999 too.
        {"registering", keep,
            [](EditorSession &s) {
                s.restoreRoster(keptCount - 1);
                selectRow(s, 0);
            },
            [](EditorSession &s) { s.window().btnRegist->click(); },
            [](EditorSession &s) {
                expect(
                    rowCount(s) == keptCount && s.window().lstName->currentRow() == keptCount - 1,
                    "registering", "the new officer is not selected");
                s.restoreRoster();
            }},
        {"typing one digit", [](EditorSession &s) { s.window().txtPrsData[0]->setFocus(); },
            [](EditorSession &s) { s.window().txtPrsData[0]->selectAll(); },
            [](EditorSession &s) {
                // A different digit each time, so that the stored value changes too.
                nextDigitThree = !nextDigitThree;
                typeKey(s.window().txtPrsData[0], nextDigitThree ? Qt::Key_3 : Qt::Key_4,
                    nextDigitThree ? QStringLiteral("3") : QStringLiteral("4"));
            },
            [](EditorSession &s) {
                expect(s.window().txtPrsData[0]->text() == (nextDigitThree ? u"3" : u"4"), "typing",
                    "the digit did not reach the box");
            }},
        {"(repainting the whole window)", nothing, nothing,
            [](EditorSession &s) { s.window().repaint(); }, nothing},
    };
}

QByteArray archiveOf(int officers)
{
    clsLS11 codec;
    const std::optional<QByteArray> archive
        = codec.EncodeLS11(demoBlocks(QList<int>(scenarioCount, officers), demoSeed));
    if (!archive)
        qFatal("the demo archive cannot be encoded");
    return *archive;
}

// Samples of each action (by position) at each roster size.
using Results = std::map<int, QList<Samples>>;

void runSession(const QByteArray &archive, const Options &options, QList<Samples> &results)
{
    EditorSession session(archive);
    const QList<Action> all = actions();
    for (qsizetype a = 0; a < all.size(); ++a) {
        const Action &action = all.at(a);
        action.setUp(session);
        session.settle();
        for (int run = 0; run < options.warmUp + options.samples; ++run) {
            action.prepare(session);
            const int paintsBefore = session.paints();
            const qint64 took = session.timed([&] { action.act(session); });
            expect(session.paints() > paintsBefore, action.name, "nothing was painted");
            session.expectNoMessage(action.name);
            action.finish(session);
            session.expectNoMessage(action.name);
            if (run >= options.warmUp)
                results[a].add(took);
        }
    }
}

void printTable(const Results &results, const Options &options)
{
    const QList<Action> all = actions();
    const int small = rosterSizes.front();
    const int large = rosterSizes.back();
    std::printf("Window actions, headless (%s), each with the layout and paint it causes.\n",
        qPrintable(QGuiApplication::platformName()));
    std::printf("Median of %d runs at each size, in ms; one frame at 60 Hz is %.1f ms.\n\n",
        options.rounds * options.samples, frameMs);
    std::printf("%-30s %12s %12s %9s %9s  %s\n", "action", "10 officers", "999 officers",
        "of frame", "999/10", "target <= 2x");
    for (qsizetype a = 0; a < all.size(); ++a) {
        const double smallMs = results.at(small).at(a).medianMs();
        const double largeMs = results.at(large).at(a).medianMs();
        const double ratio = smallMs > 0 ? largeMs / smallMs : 0;
        const bool reference = all.at(a).name[0] == '(';
        std::printf("%-30s %12.3f %12.3f %8.0f%% %8.2fx  %s\n", all.at(a).name, smallMs, largeMs,
            100 * largeMs / frameMs, ratio,
            reference ? "-" : (ratio <= targetRatio ? "met" : "MISSED"));
    }
    std::printf("\nMachine: %s, %s, %d threads; Qt %s\n", qPrintable(QSysInfo::prettyProductName()),
        qPrintable(QSysInfo::currentCpuArchitecture()), QThread::idealThreadCount(), qVersion());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const Options options = quick ? Options {1, 5, 1} : Options {5, 20, 3};

    std::map<int, QByteArray> archives;
    Results results;
    for (int size : rosterSizes) {
        archives[size] = archiveOf(size);
        results[size] = QList<Samples>(actions().size());
    }
    // The sizes take turns, so that a machine that slows down mid-run weighs on both alike.
    for (int round = 0; round < options.rounds; ++round) {
        for (int i = 0; i < int(rosterSizes.size()); ++i) {
            const int size = rosterSizes.at(round % 2 ? rosterSizes.size() - 1 - i : i);
            runSession(archives.at(size), options, results[size]);
        }
    }
    printTable(results, options);
    return 0;
}
