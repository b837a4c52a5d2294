// Saves the archive of a folder again and again, for the test that kills it in the middle of a
// save. Usage: save_driver <folder> <rounds>; 0 rounds saves until the process is killed.
//
// The archive is loaded through the program's own start-up path. Odd saves take the last officer
// off the first scenario, even saves put it back, so that the file alternates between two
// archives of different lengths: after an even number of saves it holds the loaded blocks again.
// "loaded" is printed once the archive is in memory, "saved <n>" after every save.

#include "platform/QtPlatform.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// The program folder given on the command line; messages go to the standard error stream.
class DriverPlatform : public QtPlatform
{
public:
    explicit DriverPlatform(QString folder)
        : m_folder(std::move(folder))
    {
        Platform::install(this);
    }
    ~DriverPlatform() override { Platform::install(nullptr); }

    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        std::fprintf(
            stderr, "message %d %s: %s\n", style, qUtf8Printable(title), qUtf8Printable(prompt));
        return 1;
    }
    QString programFolder() override { return m_folder; }

private:
    QString m_folder;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_driver <folder> <rounds>\n");
        return 2;
    }
    DriverPlatform platform(QString::fromLocal8Bit(argv[1]));
    const long rounds = std::strtol(argv[2], nullptr, 10);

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
            stashed = takeLastOfficer(GVar_Scenario[0]);
        else
            appendOfficer(GVar_Scenario[0], stashed);
        if (!GSub_SaveTaiki())
            return 1;
        std::printf("saved %ld\n", round);
        std::fflush(stdout);
    }
    return 0;
}
