#include "ArchiveFixtures.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

// Kills the save driver at random moments while it saves the largest demo archive over and over:
// every time, taiki.kvx must still be a whole archive holding either the blocks the driver loaded
// or the ones it saved, and the next run loads what the kill left and saves it like any other.
class KillDuringSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesOldOrNewArchive();

private:
    // Runs the driver until it has printed the line; the process keeps running.
    bool startDriver(QProcess &driver, int rounds, const QByteArray &line);
    QString archivePath() const { return m_folder.filePath(QStringLiteral("taiki.kvx")); }

    QTemporaryDir m_folder;
    BlockList m_demo; // the demo archive's blocks
    qint64 m_saveNanoseconds = 0;
};

bool KillDuringSaveTest::startDriver(QProcess &driver, int rounds, const QByteArray &line)
{
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(KORIVAN_SAVE_DRIVER), {m_folder.path(), QString::number(rounds)});
    if (!driver.waitForStarted())
        return false;
    QByteArray output;
    for (;;) {
        output += driver.readAllStandardOutput();
        if (output.contains(line))
            return true;
        if (!driver.waitForReadyRead(60'000))
            return driver.readAllStandardOutput().prepend(output).contains(line);
    }
}

void KillDuringSaveTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QProcess demo;
    demo.start(QStringLiteral(KORIVAN_DEMO_TOOL), {QStringLiteral("--max"), archivePath()});
    QVERIFY(demo.waitForFinished(60'000));
    QCOMPARE(demo.exitCode(), 0);

    TestPlatform platform;
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<BlockList> blocks = decodedArchive(file.readAll());
    QVERIFY(blocks && !blocks->isEmpty());
    m_demo = *blocks;

    // How long one save takes here, so that the kills spread over whole saves.
    QProcess driver;
    QVERIFY(startDriver(driver, 10, "loaded"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(driver.waitForFinished(120'000));
    QCOMPARE(driver.exitCode(), 0);
    m_saveNanoseconds = timer.nsecsElapsed() / 10;
    qInfo("one save takes %lld µs", m_saveNanoseconds / 1000);
}

void KillDuringSaveTest::killedSaveLeavesOldOrNewArchive()
{
    constexpr int kills = 100;
    QRandomGenerator random(20261220);
    int oldArchives = 0;
    int newArchives = 0;
    BlockList loaded = m_demo;
    for (int kill = 0; kill < kills; ++kill) {
        // The driver's odd saves drop the first scenario's last officer, its even saves put it
        // back: the file only ever holds these two.
        BlockList saved = loaded;
        saved[0].Data = withoutLastOfficer(saved[0].Data);

        QProcess driver;
        QVERIFY2(startDriver(driver, 0, "loaded"), "the driver did not load the archive");
        // Anywhere within the first few saves: in the encoder, the write or the replacement.
        QThread::usleep(random.bounded(quint64(3 * m_saveNanoseconds / 1000 + 1)));
        driver.kill();
        QVERIFY(driver.waitForFinished());
        QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

        TestPlatform platform;
        QFile file(archivePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), "taiki.kvx is gone");
        const std::optional<BlockList> blocks = decodedArchive(file.readAll());
        QVERIFY2(blocks, qPrintable(QStringLiteral("kill %1 left a damaged archive").arg(kill)));
        if (*blocks == loaded) {
            ++oldArchives;
        } else if (*blocks == saved) {
            ++newArchives;
            loaded = saved;
        } else {
            QFAIL(qPrintable(QStringLiteral("kill %1 left other blocks").arg(kill)));
        }
    }
    qInfo("%d kills left the loaded blocks, %d the saved ones", oldArchives, newArchives);
    QVERIFY2(oldArchives > 0, "no kill came before a save was complete");
    QVERIFY2(newArchives > 0, "no kill came after a completed save");

    // Whatever the kills left behind does not trip a later run.
    QProcess driver;
    QVERIFY(startDriver(driver, 2, "saved 2"));
    QVERIFY(driver.waitForFinished());
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 0);
    TestPlatform platform;
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(decodedArchive(file.readAll()), std::optional<BlockList>(loaded));
    const QStringList left = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    qInfo("files in the folder after the kills: %s", qPrintable(left.join(u' ')));
}

QTEST_GUILESS_MAIN(KillDuringSaveTest)
#include "tst_killDuringSave.moc"
