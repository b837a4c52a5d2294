// Saves the archive of a folder again and again, for the test that kills it in the middle of a
// save. Usage: save_driver <folder> <rounds> [<microseconds>]; 0 rounds saves until the process
// is killed. With microseconds, the driver kills itself with SIGKILL at a random moment within
// that time from the start of its first file replacement: the replacement takes well under a
// millisecond, too short for a kill from outside to land in it often.
//
// The archive is loaded through the program's own start-up path. Odd saves take the last officer
// off the first scenario, even saves put it back, so that the file alternates between two
// archives of different lengths: after an even number of saves it holds the loaded blocks again.
// "loaded" is printed once the archive is in memory, "wrote <microseconds>" after each file
// replacement and "saved <n>" after every save.

#include "platform/CorePlatform.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

// The program folder given on the command line; messages go to the standard error stream.
class DriverPlatform : public CorePlatform
{
public:
    DriverPlatform(QString folder, qint64 killWithinMicroseconds)
        : m_folder(std::move(folder))
        , m_killWithin(killWithinMicroseconds)
    {
        Platform::install(this);
    }
    ~DriverPlatform() override { Platform::install(nullptr); }

    int messageBox(const QString &prompt, int style, const QString &title, const QString &) override
    {
        std::fprintf(
            stderr, "message %d %s: %s\n", style, qUtf8Printable(title), qUtf8Printable(prompt));
        return 1;
    }
    QString programFolder() override { return m_folder; }

    bool replaceFile(
        const QString &path, const QByteArray &bytes, QString &errorDescription) override
    {
        // The archive's own replacement; the first save also writes the backup beside it.
        const bool archive = path.endsWith(QStringLiteral("taiki.kvx"));
        if (archive && m_killWithin > 0)
            killSelfWithin(m_killWithin);
        QElapsedTimer timer;
        timer.start();
        const bool replaced = CorePlatform::replaceFile(path, bytes, errorDescription);
        if (archive)
            std::printf("wrote %lld\n", timer.nsecsElapsed() / 1000);
        return replaced;
    }

private:
    // A busy wait: sleeping is far coarser than the replacement is long.
    static void killSelfWithin(qint64 microseconds)
    {
        const qint64 after = QRandomGenerator::global()->bounded(microseconds) * 1000;
        std::thread([after] {
            QElapsedTimer timer;
            timer.start();
            while (timer.nsecsElapsed() < after) { }
            kill(getpid(), SIGKILL);
        }).detach();
    }

    QString m_folder;
    qint64 m_killWithin = 0;
};

struct Officer
{
    AppData app;
    PrsData prs;
    NameData name;
};

Officer takeLastOfficer(ScenarioData &scenario)
{
    return {scenario.AppData.takeLast(), scenario.PrsData.takeLast(), scenario.NameData.takeLast()};
}

void appendOfficer(ScenarioData &scenario, const Officer &officer)
{
    scenario.AppData.append(officer.app);
    scenario.PrsData.append(officer.prs);
    scenario.NameData.append(officer.name);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: save_driver <folder> <rounds> [<microseconds>]\n");
        return 2;
    }
    const long rounds = std::strtol(argv[2], nullptr, 10);
    const qint64 killWithin = argc == 4 ? std::strtoll(argv[3], nullptr, 10) : 0;
    DriverPlatform platform(QString::fromLocal8Bit(argv[1]), killWithin);

    GVar_LS11 = std::make_unique<clsLS11>();
    GSub_ReadTaiki();
    if (GVar_Scenario.isEmpty() || GVar_Scenario[0].AppData.size() < 2) {
        std::fprintf(stderr, "the first scenario needs two officers\n");
        return 2;
    }
    std::printf("loaded\n");
    std::fflush(stdout);

    Officer stashed;
    for (long round = 1; rounds == 0 || round <= rounds; ++round) {
        if (round % 2 == 1)
            stashed = takeLastOfficer(writableScenarios()[0]);
        else
            appendOfficer(writableScenarios()[0], stashed);
        if (!GSub_SaveTaiki())
            return 1;
        std::printf("saved %ld\n", round);
        std::fflush(stdout);
    }
    return 0;
}
