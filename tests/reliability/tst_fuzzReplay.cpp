#include "FuzzChecks.h"

#include "codec/LS11Error.h"
#include "codec/clsLS11.h"
#include "roster/RosterHistory.h"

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
    void exchangeKeepsNoHistory();
    void codecPaths_data() { addInputs(QStringLiteral("codec_paths")); }
    void codecPaths() { replay(checkCodecPathsInput); }
    void csv_data() { addInputs(QStringLiteral("csv")); }
    void csv() { replay(checkCsvInput); }
    void patch_data() { addInputs(QStringLiteral("patch")); }
    void patch() { replay(checkPatchInput); }
    // The fuzzers skip inputs by the sizes an archive's table claims: for every archive that
    // decodes, the claim must be what its blocks come to, or real archives would be skipped too.
    void claimedSizes_data() { addInputs(QStringLiteral("archive")); }
    void claimedSizes();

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

// A long fuzzing run checks millions of inputs: each must leave behind no step of the roster's
// history, or the run ends on its memory limit.
void FuzzReplayTest::exchangeKeepsNoHistory()
{
    const QByteArray officer(70, '\x11');
    for (int i = 0; i < 100; ++i)
        QVERIFY(checkExchangeInput(officer).isEmpty());
    QCOMPARE(rosterHistory().stepCount(), 0);
}

void FuzzReplayTest::claimedSizes()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    BlockList blocks;
    try {
        blocks = clsLS11().DecodeLS11(archive);
    } catch (const LS11Error &) {
        return; // a refused archive may claim anything
    }
    qint64 decoded = 0;
    for (const BlockData &block : std::as_const(blocks))
        decoded += block.Data.size();
    QCOMPARE(claimedDecodedBytes(archive), decoded);
}

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzzReplay.moc"
