// The window's actions with the layout and paint each causes, on a roster of 999 officers beside
// the same action on 40 and on 10 officers, in one run. The cost of an action must not grow with
// the roster.
//
// One window on one archive holds every roster size: two scenarios of each size, so that choosing
// a scenario can go back and forth at one size. The sizes take turns run by run, so that a shared
// machine that slows down for a moment weighs on all of them alike.

#include "EditorSession.h"
#include "Samples.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "patch/PatchDiff.h"
#include "roster/RosterHistory.h"
#include "roster/SearchText.h"
#include "scenario/Globals.h"
#include "scenario/OfficerFields.h"
#include "window/PatchActions.h"
#include "window/PatchPreview.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <variant>

namespace {

// The list shows about 27 lines: 10 officers leave it partly empty, 40 fill it. The ratio that
// counts is 999/40, growth with the roster between two full lists; 999/10 adds a fuller list to
// paint and is shown beside it.
constexpr int fewOfficers = 10;
constexpr int fullListOfficers = 40;
constexpr int mostOfficers = 999;
constexpr std::array<int, 3> rosterSizes = {fewOfficers, fullListOfficers, mostOfficers};
constexpr quint32 demoSeed = 8;
constexpr double frameMs = 1000.0 / 60;
constexpr double targetRatio = 2.0;

struct Options
{
    int samples; // timed runs of each action at each size
    int warmUp; // untimed runs before those
    QString only; // when set, only the actions whose name holds it (for profiling one)
};

// One action: setUp once per roster size, prepare before each run (untimed), act (timed with the
// events it causes), then finish: check that it did what was meant and put the roster back
// (untimed).
struct Action
{
    const char *name;
    std::function<void(EditorSession &)> setUp;
    std::function<void(EditorSession &)> prepare;
    std::function<void(EditorSession &)> act;
    std::function<void(EditorSession &)> finish;
};

void nothing(EditorSession &) { }

// The controls the actions use, by their object names.
QListWidget *lstName(EditorSession &session)
{
    return session.control<QListWidget>(QStringLiteral("lstName"));
}

QComboBox *cmbScenario(EditorSession &session)
{
    return session.control<QComboBox>(QStringLiteral("cmbScenario"));
}

QLineEdit *txtSearch(EditorSession &session)
{
    return session.control<QLineEdit>(QStringLiteral("txtSearch"));
}

QLineEdit *firstNumberBox(EditorSession &session)
{
    return session.control<QLineEdit>(QStringLiteral("txtPrsData_0"));
}

QPushButton *button(EditorSession &session, const char *name)
{
    return session.control<QPushButton>(QLatin1String(name));
}

void expect(bool holds, const char *action, const char *what)
{
    if (!holds)
        qFatal("%s: %s", action, what);
}

int rowCount(EditorSession &session)
{
    return lstName(session)->count();
}

void selectRow(EditorSession &session, int row)
{
    lstName(session)->setCurrentRow(row);
    session.settle();
}

// Shows a scenario of this roster size, the one shown if it is of that size already.
void showRosterOf(EditorSession &session, int size)
{
    const qsizetype pair
        = std::find(rosterSizes.begin(), rosterSizes.end(), size) - rosterSizes.begin();
    QComboBox *box = cmbScenario(session);
    if (box->currentIndex() / 2 != pair) {
        box->setCurrentIndex(int(2 * pair));
        session.settle();
    }
    expect(rowCount(session) == size, "showing a roster", "the scenario has another size");
}

// The first line whose name matches no other line, so that searching for it must come round to
// it; and the search box set to that name.
int uniqueSearchTarget(EditorSession &session)
{
    QListWidget *list = lstName(session);
    for (int target = 0; target < list->count() - 1; ++target) {
        const QString line = list->item(target)->text();
        const QString name = line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        const QString folded = searchFolded(name);
        bool unique = true;
        for (int row = 0; row < list->count() && unique; ++row)
            unique = row == target || !lineMatches(list->item(row)->text(), folded);
        if (unique)
            return target;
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
    static std::map<qint32, int> searchTargets; // by scenario
    static bool nextDigitThree = true;
    const auto keep = [](EditorSession &s) { s.keepRoster(); };
    return {
        {"choosing a scenario", nothing, nothing,
            [](EditorSession &s) {
                QComboBox *box = cmbScenario(s);
                box->setCurrentIndex(box->currentIndex() ^ 1);
            },
            nothing},
        {"selecting an officer", nothing, nothing,
            [](EditorSession &s) {
                QListWidget *list = lstName(s);
                list->setCurrentRow(list->currentRow() == 4 ? 5 : 4);
            },
            nothing},
        {"a search that wraps",
            [](EditorSession &s) { searchTargets[GVar_ScenarioNo] = uniqueSearchTarget(s); },
            [](EditorSession &s) {
                const int target = searchTargets.at(GVar_ScenarioNo);
                const QString line = lstName(s)->item(target)->text();
                txtSearch(s)->setText(line.mid(line.indexOf(QStringLiteral(" - ")) + 3));
                selectRow(s, target + 1);
            },
            [](EditorSession &s) { button(s, "btnSearch")->click(); },
            [](EditorSession &s) {
                expect(lstName(s)->currentRow() == searchTargets.at(GVar_ScenarioNo), "searching",
                    "the search did not come round to its officer");
            }},
        {"deleting the first officer", keep, [](EditorSession &s) { selectRow(s, 0); },
            [](EditorSession &s) { button(s, "btnDelete")->click(); },
            [](EditorSession &s) {
                expect(rowCount(s) == s.keptCount() - 1, "deleting", "no officer was deleted");
                s.restoreRoster();
            }},
        // The costliest step taken back and done again: every line renumbered, as deleting does.
        {"undoing a delete", keep,
            [](EditorSession &s) {
                selectRow(s, 0);
                button(s, "btnDelete")->click();
                s.settle();
            },
            [](EditorSession &s) { s.window().roster().undo(); },
            [](EditorSession &s) {
                expect(rowCount(s) == s.keptCount() && lstName(s)->currentRow() == 0, "undoing",
                    "the officer is not back");
                s.restoreRoster();
            }},
        {"redoing a delete", keep,
            [](EditorSession &s) {
                selectRow(s, 0);
                button(s, "btnDelete")->click();
                s.window().roster().undo();
                s.settle();
            },
            [](EditorSession &s) { s.window().roster().redo(); },
            [](EditorSession &s) {
                expect(rowCount(s) == s.keptCount() - 1, "redoing", "no officer was deleted");
                s.restoreRoster();
            }},
        {"moving by ten", keep, [](EditorSession &s) { selectRow(s, 0); },
            [](EditorSession &s) { button(s, "btnMoveDown10")->click(); },
            [](EditorSession &s) {
                expect(lstName(s)->currentRow() == qMin(10, rowCount(s) - 1), "moving by ten",
                    "the officer did not move");
                s.restoreRoster();
            }},
        // One officer short of the roster, so that there is room for one more at 999 too.
        {"registering", keep,
            [](EditorSession &s) {
                s.restoreRoster(s.keptCount() - 1);
                selectRow(s, 0);
            },
            [](EditorSession &s) { button(s, "btnRegist")->click(); },
            [](EditorSession &s) {
                expect(
                    rowCount(s) == s.keptCount() && lstName(s)->currentRow() == s.keptCount() - 1,
                    "registering", "the new officer is not selected");
                s.restoreRoster();
            }},
        {"typing one digit", nothing,
            [](EditorSession &s) {
                firstNumberBox(s)->setFocus();
                firstNumberBox(s)->selectAll();
            },
            [](EditorSession &s) {
                // A different digit each time, so that the stored value changes too.
                nextDigitThree = !nextDigitThree;
                typeKey(firstNumberBox(s), nextDigitThree ? Qt::Key_3 : Qt::Key_4,
                    nextDigitThree ? QStringLiteral("3") : QStringLiteral("4"));
            },
            [](EditorSession &s) {
                expect(firstNumberBox(s)->text() == (nextDigitThree ? u"3" : u"4"), "typing",
                    "the digit did not reach the box");
            }},
        // Not an action of the user's: painting everything, for scale.
        {"(repainting the whole window)", nothing, nothing,
            [](EditorSession &s) { s.window().repaint(); }, nothing},
    };
}

// Two scenarios of each roster size.
QByteArray demoArchiveOfSizes()
{
    QList<int> counts;
    for (int size : rosterSizes)
        counts << size << size;
    clsLS11 codec;
    return codec.EncodeLS11(demoBlocks(counts, demoSeed));
}

// Samples of each roster size.
using Results = std::map<int, Samples>;

Results timeAction(EditorSession &session, const Action &action, const Options &options)
{
    for (int size : rosterSizes) {
        showRosterOf(session, size);
        action.setUp(session);
        session.settle();
    }
    Results results;
    for (int run = 0; run < options.warmUp + options.samples; ++run) {
        for (std::size_t turn = 0; turn < rosterSizes.size(); ++turn) {
            const int size = rosterSizes.at((run + turn) % rosterSizes.size());
            showRosterOf(session, size);
            action.prepare(session);
            const int paintsBefore = session.paints();
            const qint64 took = session.timed([&] { action.act(session); });
            expect(session.paints() > paintsBefore, action.name, "nothing was painted");
            session.expectNoMessage(action.name);
            action.finish(session);
            session.expectNoMessage(action.name);
            if (run >= options.warmUp)
                results[size].add(took);
        }
    }
    return results;
}

double ratioOf(double numerator, double denominator)
{
    return denominator > 0 ? numerator / denominator : 0;
}

void printHeading(const Options &options)
{
    std::printf("Window actions, headless (%s), each with the layout and paint it causes.\n",
        qPrintable(QGuiApplication::platformName()));
    std::printf("Median of %d runs at each roster size, in ms; one frame at 60 Hz is %.1f ms.\n\n",
        options.samples, frameMs);
    std::printf("%-30s %8s %8s %8s %9s %8s %8s  %s\n", "action", "10", "40", "999", "of frame",
        "999/40", "999/10", "target 999/40 <= 2x");
}

void printRow(const Action &action, const Results &results)
{
    const double fewMs = results.at(fewOfficers).medianMs();
    const double fullMs = results.at(fullListOfficers).medianMs();
    const double mostMs = results.at(mostOfficers).medianMs();
    const double ratio = ratioOf(mostMs, fullMs);
    const bool reference = action.name[0] == '(';
    std::printf("%-30s %8.3f %8.3f %8.3f %8.0f%% %7.2fx %7.2fx  %s\n", action.name, fewMs, fullMs,
        mostMs, 100 * mostMs / frameMs, ratio, ratioOf(mostMs, fewMs),
        reference ? "-" : (ratio <= targetRatio ? "met" : "MISSED"));
    std::fflush(stdout);
}

// Patches on the 999 officers' first scenario: cells of the first officers' fields, or every
// field and name of every officer of every scenario.
constexpr int fieldsPerOfficer = 10;

QList<ScenarioData> changedRoster(int officers, bool everyCell)
{
    QList<ScenarioData> after = GVar_Scenario;
    const qsizetype first
        = std::find(rosterSizes.begin(), rosterSizes.end(), mostOfficers) - rosterSizes.begin();
    for (qsizetype scenario = 0; scenario < after.size(); ++scenario) {
        if (!everyCell && scenario != 2 * first)
            continue;
        ScenarioData &data = after[scenario];
        const qsizetype count = everyCell ? data.NameData.size() : officers;
        for (qsizetype i = 0; i < count; ++i) {
            OfficerRecords records {data.AppData[i], data.PrsData[i], data.NameData[i]};
            int changed = 0;
            for (const OfficerFieldGroup &group : officerFieldGroups) {
                for (const OfficerField &field : group.fields) {
                    if (!everyCell && changed == fieldsPerOfficer)
                        break;
                    const qint32 span = field.upper - field.lower + 1;
                    const qint32 now = fieldValue(field, records);
                    setFieldValue(field, records, field.lower + (now - field.lower + 1) % span);
                    ++changed;
                }
            }
            if (everyCell)
                data.NameData[i].Kaobangou ^= 1;
        }
    }
    return after;
}

Patch patchOf(const QList<ScenarioData> &after)
{
    auto made = diffPatch(GVar_Scenario, after);
    if (!std::holds_alternative<Patch>(made))
        qFatal("no patch: %s", qPrintable(std::get<QString>(made)));
    Patch patch = std::get<Patch>(std::move(made));
    patch.fileName = QStringLiteral("mod.csv");
    return patch;
}

const QStringList patchFiles {QStringLiteral("mod.csv")};

struct PatchTimes
{
    Samples opening;
    Samples applying;
    Samples undoing;
    Samples redoing;
};

PatchTimes timePatch(EditorSession &session, const Patch &patch, const Options &options)
{
    PatchTimes times;
    const QList<Patch> patches {patch};
    const auto apply = [&session](const PatchPreviewModel &model) {
        session.window().roster().showStep(applyPreviewed(model, patchFiles));
    };
    for (int run = 0; run < options.warmUp + options.samples; ++run) {
        const bool counted = run >= options.warmUp;
        std::unique_ptr<PatchPreviewDialog> preview;
        const qint64 opened = session.timed([&] {
            preview = std::make_unique<PatchPreviewDialog>(
                rosterHistory().scenarios(), patches, PatchRunOptions {}, &session.window());
            preview->show();
        });
        expect(preview->model().counts().changedCells == patch.cellCount(), "a preview",
            "not every cell would apply");
        preview->hide();
        session.settle();
        const qint64 applied = session.timed([&] { apply(preview->model()); });
        expect(rosterHistory().undoName().startsWith(QStringLiteral("パッチ mod.csv")),
            "applying a patch", "no step of the patch");
        const qint64 undone = session.timed([&] { session.window().roster().undo(); });
        // Steps of the rows before may stand below it: the patch's is what redo would make now.
        expect(rosterHistory().redoName().startsWith(QStringLiteral("パッチ mod.csv")),
            "undoing a patch", "the patch is not undone");
        const qint64 redone = session.timed([&] { session.window().roster().redo(); });
        session.window().roster().undo();
        session.settle();
        session.expectNoMessage("a patch");
        if (counted) {
            times.opening.add(opened);
            times.applying.add(applied);
            times.undoing.add(undone);
            times.redoing.add(redone);
        }
    }
    return times;
}

// The preview and a patch's step: a 6,000-cell patch opened beside a 30-cell one, applied, undone
// and redone beside choosing a scenario of 999, and the patch of every cell for scale.
void timePatches(EditorSession &session, const Options &options)
{
    showRosterOf(session, mostOfficers);
    Samples switching;
    for (int run = 0; run < options.warmUp + options.samples; ++run) {
        const qint64 took = session.timed([&] {
            QComboBox *box = cmbScenario(session);
            box->setCurrentIndex(box->currentIndex() ^ 1);
        });
        if (run >= options.warmUp)
            switching.add(took);
    }
    showRosterOf(session, mostOfficers);
    const Patch small = patchOf(changedRoster(3, false));
    const Patch large = patchOf(changedRoster(600, false));
    const Patch every = patchOf(changedRoster(0, true));
    const PatchTimes smallTimes = timePatch(session, small, options);
    const PatchTimes largeTimes = timePatch(session, large, options);
    const PatchTimes everyTimes = timePatch(session, every, options);
    const double switchMs = switching.medianMs();

    std::printf("\nPatches, median of %d runs in ms; choosing a scenario of %d: %.3f ms.\n",
        options.samples, mostOfficers, switchMs);
    std::printf("%-34s %8s %8s %8s %8s\n", "patch", "cells", "preview", "apply", "undo / redo");
    for (const auto &[name, patch, times] : {std::tuple {"30 cells", &small, &smallTimes},
             std::tuple {"6,000 cells", &large, &largeTimes},
             std::tuple {"every cell", &every, &everyTimes}}) {
        std::printf("%-34s %8lld %8.3f %8.3f %8.3f / %.3f\n", name, qlonglong(patch->cellCount()),
            times->opening.medianMs(), times->applying.medianMs(), times->undoing.medianMs(),
            times->redoing.medianMs());
    }
    const auto verdict = [](double ratio) { return ratio <= targetRatio ? "met" : "MISSED"; };
    const double opening = ratioOf(largeTimes.opening.medianMs(), smallTimes.opening.medianMs());
    std::printf("%-34s %.2fx the 30-cell one (target <= %.0fx: %s)\n",
        "opening the 6,000-cell preview", opening, targetRatio, verdict(opening));
    for (const auto &[name, samples] : {std::pair {"applying it", &largeTimes.applying},
             std::pair {"undoing it", &largeTimes.undoing},
             std::pair {"redoing it", &largeTimes.redoing}}) {
        const double ratio = ratioOf(samples->medianMs(), switchMs);
        std::printf("%-34s %.2fx choosing a scenario of %d (target <= %.0fx: %s)\n", name, ratio,
            mostOfficers, targetRatio, verdict(ratio));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the window's actions at 999 officers beside the same actions at 40 and 10."));
    parser.addHelpOption();
    const QCommandLineOption quickOption(
        QStringLiteral("quick"), QStringLiteral("A few runs only, to check that it still works."));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
        QStringLiteral("Runs only the actions whose name contains <text>."),
        QStringLiteral("text"));
    parser.addOptions({quickOption, onlyOption});
    parser.process(app);
    Options options = parser.isSet(quickOption) ? Options {5, 1, {}} : Options {100, 5, {}};
    options.only = parser.value(onlyOption);

    EditorSession session(demoArchiveOfSizes());
    printHeading(options);
    std::map<QByteArray, double> mostMs;
    for (const Action &action : actions()) {
        if (!QLatin1String(action.name).contains(options.only))
            continue;
        const Results results = timeAction(session, action, options);
        printRow(action, results);
        mostMs[action.name] = results.at(mostOfficers).medianMs();
    }
    // Taking a step back or doing it again costs no more than the step.
    const double deleting = mostMs["deleting the first officer"];
    for (const char *name : {"undoing a delete", "redoing a delete"}) {
        if (mostMs.count(name) && deleting > 0) {
            const double ratio = mostMs[name] / deleting;
            std::printf("%-30s %.2fx deleting at %d (target <= %.0fx: %s)\n", name, ratio,
                mostOfficers, targetRatio, ratio <= targetRatio ? "met" : "MISSED");
        }
    }
    if (QLatin1String("patches").contains(options.only))
        timePatches(session, options);
    std::printf("\nMachine: %s, %s, %d threads; Qt %s\n", qPrintable(QSysInfo::prettyProductName()),
        qPrintable(QSysInfo::currentCpuArchitecture()), QThread::idealThreadCount(), qVersion());
    return 0;
}
