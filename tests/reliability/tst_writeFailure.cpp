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
    // How the message's informative text begins: the cause in plain words.
    QTest::addColumn<QString>("advice");
    QTest::newRow("no new file can be created")
        << TestPlatform::WriteFault::CannotCreate << QString();
    QTest::newRow("no room left") << TestPlatform::WriteFault::NoRoom
                                  << u"ディスクの空き容量が足りないため、"_qs;
    QTest::newRow("the folder takes no new file")
        << TestPlatform::WriteFault::AccessDenied << u"taiki.kvx のあるフォルダーに書き込めない"_qs;
    QTest::newRow("held open by another program")
        << TestPlatform::WriteFault::HeldOpen
        << u"ほかのプログラム（ゲームなど）が taiki.kvx を開いている"_qs;
}

void WriteFailureTest::faultThroughPlatform()
{
    QFETCH(TestPlatform::WriteFault, fault);
    QFETCH(QString, advice);
    TestPlatform platform;
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);

    platform.writeFault = fault;
    saveFails(platform, *window);
    const QString shown = platform.messages.constFirst().advice;
    QVERIFY2(advice.isEmpty() ? shown.isEmpty() : shown.startsWith(advice), qPrintable(shown));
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
    // Said in plain words, whatever the system called it.
    const TestPlatform::Message &failed = platform.messages.constFirst();
    QVERIFY2(failed.advice.startsWith(
                 QStringLiteral("ディスクの空き容量が足りないため、taiki.kvx を保存できません。")),
        qPrintable(failed.prompt + u'|' + failed.advice));
    QVERIFY(QFile::remove(platform.path(QStringLiteral("filler"))));
    saveSucceeds(platform, *window);
}

QTEST_MAIN(WriteFailureTest)
#include "tst_writeFailure.moc"
