#include "ArchiveFixtures.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>

// Kills the save driver with SIGKILL while it saves the largest demo archive over and over: every
// time, taiki.kvx must still be a whole archive holding either the blocks the driver loaded or
// the ones it saved, and the next run loads what the kill left and saves it like any other.
class KillDuringSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killAtRandomMoments();
    void killInsideFileReplacement();
    void laterSaveUnaffected();

private:
    // Starts the driver and waits until it has printed the line; the driver keeps running.
    bool startDriver(QProcess &driver, const QStringList &arguments, const QByteArray &line);
    // The file as the last kill left it: one of the two archives the driver alternates between.
    void checkArchiveAfterKill(int kill);
    QString archivePath() const { return m_folder.filePath(QStringLiteral("taiki.kvx")); }

    QTemporaryDir m_folder;
    BlockList m_loaded; // what the next driver run loads
    qint64 m_saveMicroseconds = 0;
    qint64 m_replaceMicroseconds = 0;
    int m_oldArchives = 0;
    int m_newArchives = 0;
};

bool KillDuringSaveTest::startDriver(
    QProcess &driver, const QStringList &arguments, const QByteArray &line)
{
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(KORIVAN_SAVE_DRIVER), QStringList {m_folder.path()} + arguments);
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

void KillDuringSaveTest::checkArchiveAfterKill(int kill)
{
    // The driver's odd saves drop the first scenario's last officer, its even saves put it back.
    BlockList saved = m_loaded;
    saved[0].Data = withoutLastOfficer(saved[0].Data);

    TestPlatform platform;
    QFile file(archivePath());
    QVERIFY2(file.open(QIODevice::ReadOnly), "taiki.kvx is gone");
    const std::optional<BlockList> blocks = decodedArchive(file.readAll());
    QVERIFY2(blocks, qPrintable(QStringLiteral("kill %1 left a damaged archive").arg(kill)));
    if (*blocks == m_loaded) {
        ++m_oldArchives;
    } else if (*blocks == saved) {
        ++m_newArchives;
        m_loaded = saved;
    } else {
        QFAIL(qPrintable(QStringLiteral("kill %1 left other blocks").arg(kill)));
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
    m_loaded = *blocks;

    // How long one save and its file replacement take here, so that the kills spread over them.
    constexpr int rounds = 10;
    QProcess driver;
    QVERIFY(startDriver(driver, {QString::number(rounds)}, "loaded"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(driver.waitForFinished(120'000));
    QCOMPARE(driver.exitCode(), 0);
    m_saveMicroseconds = timer.nsecsElapsed() / 1000 / rounds;
    QList<qint64> replacements;
    for (const QByteArray &line : driver.readAllStandardOutput().split('\n')) {
        if (line.startsWith("wrote "))
            replacements.append(line.mid(6).toLongLong());
    }
    QCOMPARE(replacements.size(), rounds);
    std::sort(replacements.begin(), replacements.end());
    m_replaceMicroseconds = replacements[rounds / 2];
    qInfo("one save takes %lld µs, its file replacement %lld µs", m_saveMicroseconds,
        m_replaceMicroseconds);
}

// From outside, anywhere within the first few saves: mostly in the encoder, whose archive must
// not reach the file half-made.
void KillDuringSaveTest::killAtRandomMoments()
{
    QRandomGenerator random(20261220);
    m_oldArchives = m_newArchives = 0;
    for (int kill = 0; kill < 100; ++kill) {
        QProcess driver;
        QVERIFY2(startDriver(driver, {QStringLiteral("0")}, "loaded"),
            "the driver did not load the archive");
        QThread::usleep(random.bounded(quint64(3 * m_saveMicroseconds + 1)));
        driver.kill();
        QVERIFY(driver.waitForFinished());
        QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
        checkArchiveAfterKill(kill);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d kills left the loaded blocks, %d the saved ones", m_oldArchives, m_newArchives);
    QVERIFY2(m_oldArchives > 0, "no kill came before a save was complete");
    QVERIFY2(m_newArchives > 0, "no kill came after a completed save");
}

// From inside, at a random moment of the file replacement: the writing, flushing and renaming.
void KillDuringSaveTest::killInsideFileReplacement()
{
    const QString within = QString::number(2 * m_replaceMicroseconds + 1);
    m_oldArchives = m_newArchives = 0;
    for (int kill = 0; kill < 100; ++kill) {
        QProcess driver;
        QVERIFY2(startDriver(driver, {QStringLiteral("0"), within}, "loaded"),
            "the driver did not load the archive");
        QVERIFY(driver.waitForFinished(60'000));
        QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
        checkArchiveAfterKill(kill);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d kills left the loaded blocks, %d the saved ones", m_oldArchives, m_newArchives);
    QVERIFY2(m_oldArchives > 0, "no kill came before the replacement was complete");
}

// Whatever the kills left behind (temporary files included) does not trip a later run.
void KillDuringSaveTest::laterSaveUnaffected()
{
    QProcess driver;
    QVERIFY(startDriver(driver, {QStringLiteral("2")}, "saved 2"));
    QVERIFY(driver.waitForFinished());
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 0);
    TestPlatform platform;
    QFile file(archivePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(decodedArchive(file.readAll()), std::optional<BlockList>(m_loaded));
    const QStringList left = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    qInfo("files in the folder after the kills: %s", qPrintable(left.join(u' ')));
}

QTEST_GUILESS_MAIN(KillDuringSaveTest)
#include "tst_killDuringSave.moc"
