#include "FuzzChecks.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every seed of the fuzzers and every input they ever reported, through the fuzzers' own checks,
// so that the ordinary test runs (plain and under the sanitizers) keep them fixed.
class FuzzReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void archive_data() { addInputs(QStringLiteral("archive")); }
    void archive() { replay(checkArchiveInput); }
    void exchange_data() { addInputs(QStringLiteral("exchange")); }
    void exchange() { replay(checkExchangeInput); }
    void codecPaths_data() { addInputs(QStringLiteral("codec_paths")); }
    void codecPaths() { replay(checkCodecPathsInput); }
    void csv_data() { addInputs(QStringLiteral("csv")); }
    void csv() { replay(checkCsvInput); }

private:
    static void addInputs(const QString &target);
    static void replay(QString (*check)(const QByteArray &));
};

void FuzzReplayTest::addInputs(const QString &target)
{
    QTest::addColumn<QString>("path");
    const QStringList roots
        = {QStringLiteral(KORIVAN_FUZZ_CORPUS), QStringLiteral(KORIVAN_REGRESSIONS)};
    int count = 0;
    for (const QString &root : roots) {
        const QDir dir(QDir(root).filePath(target));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QTest::newRow(
                qPrintable(dir.dirName() + u'/' + QDir(root).dirName() + u'/' + file.fileName()))
                << file.filePath();
            ++count;
        }
    }
    QVERIFY2(count > 0, "no inputs found");
}

void FuzzReplayTest::replay(QString (*check)(const QByteArray &))
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString broken = check(file.readAll());
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzzReplay.moc"
