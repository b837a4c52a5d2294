#include "support/TestPlatform.h"

#include "demo/DemoArchive.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "window/Main.h"
#include "window/frmVELMO.h"

#include "ArchiveFixtures.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

// A save that cannot write its file, pressed from the real window: the old taiki.kvx stays as it
// was, one message says why, and the program stays open with every edit, so that a later save
// (once there is room again) writes them all.
class WriteFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void faultThroughPlatform_data();
    void faultThroughPlatform();
    void diskFull();

private:
    // Opens the window on the archive in the platform's folder and changes an officer in memory.
    static std::unique_ptr<frmVELMO> openAndEdit(TestPlatform &platform);
    // Presses save, which must fail without losing anything.
    static void saveFails(TestPlatform &platform, frmVELMO &window);
    // Presses save, which must now write every edit.
    static void saveSucceeds(TestPlatform &platform, frmVELMO &window);
};

std::unique_ptr<frmVELMO> WriteFailureTest::openAndEdit(TestPlatform &platform)
{
    std::unique_ptr<frmVELMO> window = Main();
    if (!window)
        return window;
    GVar_Scenario[0].AppData[0].Toujounen ^= 0x01;
    GVar_Scenario.last().NameData.last().Kaobangou ^= 0x0100;
    platform.messages.clear();
    return window;
}

void WriteFailureTest::saveFails(TestPlatform &platform, frmVELMO &window)
{
    const QByteArray oldFile = platform.readFile(QStringLiteral("taiki.kvx"));
    const QStringList oldEntries
        = QDir(platform.path(QString())).entryList(QDir::Files | QDir::Hidden);
    const QList<ScenarioData> edited = GVar_Scenario;

    window.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();

    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    const TestPlatform::Message &message = platform.messages.constFirst();
    const std::optional<TestPlatform::UnexpectedError> error
        = TestPlatform::unexpectedError(message);
    QVERIFY2(error, qPrintable(message.prompt));
    QVERIFY(!error->description.isEmpty());
    QCOMPARE(error->procName, QStringLiteral("GSub_SaveFile"));

    QVERIFY(window.isVisible());
    QCOMPARE(GVar_Scenario, edited);
    QCOMPARE(platform.readFile(QStringLiteral("taiki.kvx")), oldFile);
    QCOMPARE(QDir(platform.path(QString())).entryList(QDir::Files | QDir::Hidden), oldEntries);
}

void WriteFailureTest::saveSucceeds(TestPlatform &platform, frmVELMO &window)
{
    platform.messages.clear();
    window.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, QStringLiteral("保存が完了しました。"));
    QCOMPARE(platform.messages[0].title, QStringLiteral("完了"));
    const std::optional<BlockList> saved
        = decodedArchive(platform.readFile(QStringLiteral("taiki.kvx")));
    QVERIFY(saved);
    QCOMPARE(*saved, Fnc_PutData());
}

void WriteFailureTest::faultThroughPlatform_data()
{
    QTest::addColumn<TestPlatform::WriteFault>("fault");
    QTest::newRow("no new file can be created") << TestPlatform::WriteFault::CannotCreate;
    QTest::newRow("no room left") << TestPlatform::WriteFault::NoRoom;
}

void WriteFailureTest::faultThroughPlatform()
{
    QFETCH(TestPlatform::WriteFault, fault);
    TestPlatform platform;
    platform.writeFile(QStringLiteral("taiki.kvx"), demoArchive(false));
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);

    platform.writeFault = fault;
    saveFails(platform, *window);
    platform.writeFault = TestPlatform::WriteFault::None;
    saveSucceeds(platform, *window);
}

// A real file system that runs out of room in the middle of the new archive.
void WriteFailureTest::diskFull()
{
    TestPlatform platform;
    const QString folder = platform.path(QString());
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start(QStringLiteral("mount"),
        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
            QStringLiteral("size=2m"), QStringLiteral("tmpfs"), folder});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0)
        QSKIP(qPrintable(
            QStringLiteral("cannot mount a small tmpfs here (%1); the full-disk case is not run")
                .arg(QString::fromLocal8Bit(mount.readAll()).trimmed())));
    const auto unmount
        = qScopeGuard([&folder] { QProcess::execute(QStringLiteral("umount"), {folder}); });

    platform.writeFile(QStringLiteral("taiki.kvx"), demoArchive(false));
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);

    // Fill what room is left, then free it again.
    {
        QFile filler(platform.path(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, '\0');
        while (filler.write(chunk) == chunk.size() && filler.flush()) { }
    }
    saveFails(platform, *window);
    QVERIFY(QFile::remove(platform.path(QStringLiteral("filler"))));
    saveSucceeds(platform, *window);
}

QTEST_MAIN(WriteFailureTest)
#include "tst_writeFailure.moc"
