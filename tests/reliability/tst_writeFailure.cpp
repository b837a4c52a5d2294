#include "support/TestPlatform.h"

#include "window/frmVELMO.h"

#include "SaveChecks.h"

#include <QFile>
#include <QProcess>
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
};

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
