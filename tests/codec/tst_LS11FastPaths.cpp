/*
 * Checks that the codec gives the same result at Speed::Fast as at Speed::ReferenceOnly, for
 * decoding and encoding. Decoding is fed crafted code streams, damaged archives and a corpus
 * folder, and each result is gathered in an Outcome so that refusals are compared as strictly as
 * blocks. The random generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "ArchiveBuilder.h"
#include "CodecTests.h"

#include "codec/LS11Error.h"
#include "codec/LS11FastDecoder.h"
#include "codec/LS11Records.h"
#include "codec/clsLS11.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

// What one decoding did: the blocks, or the refusal's description and procedure; and whatever
// it showed, which should be nothing.
struct Outcome
{
    BlockList blocks;
    QString refusal;
    bool refused = false;
    QStringList messages;

    // Compares all four members, so two refusals match only if description and procedure agree
    // too.
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// Clears the shared platform's messages first and uses a new codec each time, so nothing carries
// over from the previous decoding. Only LS11Error counts as a refusal; another exception leaves
// the function.
Outcome decodeWith(TestPlatform &platform, clsLS11::Speed speed, const QByteArray &archive)
{
    platform.messages.clear();
    Outcome outcome;
    clsLS11 codec(speed);
    try {
        outcome.blocks = codec.DecodeLS11(archive);
    } catch (const LS11Error &error) {
        outcome.refused = true;
        outcome.refusal = error.description() + u' ' + QLatin1String(error.procName());
    }
    for (const TestPlatform::Message &message : std::as_const(platform.messages))
        outcome.messages.append(message.prompt);
    return outcome;
}

const QByteArray craftedDictionary = dictionaryStartingWith("\x20\x00\x01\x83\x82");

// A stream of codes: short and long literals, copies, no-op codes and, when hostile, now and then
// a copy from beyond the output, a prefix too long or loose bits. positions counts what the codes
// append, as far as they are valid.
QString craftedStream(QRandomGenerator &random, bool hostile, qint64 &positions)
{
    QString pattern;
    positions = 0;
    const int codeCount = random.bounded(1, 400);
    for (int c = 0; c < codeCount; ++c) {
        // A sound stream starts with a literal: a copy needs output, an entry needs positions.
        const int kind = positions == 0 && !hostile ? 0 : random.bounded(hostile ? 100 : 90);
        // Sound streams draw from 0 to 89 and so never reach the last two branches. Hostile ones
        // draw up to 99, which gives about 3 in 100 long prefixes and 7 in 100 runs of loose bits.
        if (kind < 70) {
            // Half of the literals come from 0 to 5, whose codes take 2 or 4 bits; the others
            // range over all 256 and take up to 16.
            pattern += code(random.bounded(2) ? random.bounded(6) : random.bounded(256));
            ++positions;
        } else if (kind < 85) {
            // A distance of positions + 1 to 3 points before the first output byte. Otherwise it
            // lies between 1 and positions, which is valid once there is output.
            const bool beyond = hostile && random.bounded(8) == 0;
            const qint64 distance = beyond ? positions + random.bounded(1, 4)
                                           : random.bounded(qMax<qint64>(positions, 1)) + 1;
            const qint64 length
                = random.bounded(10) == 0 ? random.bounded(5000) : random.bounded(20);
            // A copy is two codes, 256 + distance and then the length less 3. Distance 5 with
            // length 2 gives the codes 261 and 2 and appends 5 positions.
            pattern += code(256 + distance) + code(length);
            positions += length + 3;
        } else if (kind < 90) {
            // This would be distance 0: it appends nothing, and no length code follows it.
            pattern += code(256);
        } else if (kind < 93) {
            // A prefix of 20 to 39 ones, where the longest valid literal needs only 7, followed by
            // up to 39 random bits.
            pattern += QString(random.bounded(20, 40), u'1') + u'0';
            for (int b = random.bounded(40); b > 0; --b)
                pattern += random.bounded(2) ? u'1' : u'0';
        } else {
            // 1 to 19 random bits shift the start of the codes after them, so positions is no
            // longer exact from here on.
            for (int b = random.bounded(1, 20); b > 0; --b)
                pattern += random.bounded(2) ? u'1' : u'0';
        }
    }
    return pattern;
}

QList<Coded> craftedEntries(QRandomGenerator &random, bool hostile)
{
    QList<Coded> entries;
    for (int e = random.bounded(1, 4); e > 0; --e) {
        qint64 positions = 0;
        const QByteArray data
            = bits(craftedStream(random, hostile, positions), random.bounded(2) ? u'1' : u'0');
        // Places the decoded size up to five positions either side of what the stream yields, so
        // that it can end inside a copy or past the last code. For 100 positions it lies between
        // 95 and 105, and it is never below 1.
        const qint64 cut = qMax<qint64>(1, positions + random.bounded(-5, 6));
        entries.append({data, hostile && random.bounded(20) == 0 ? 0 : cut});
    }
    return entries;
}

// An archive of random blocks with a few bits flipped, mostly in the coded data, or cut short.
QByteArray damagedArchive(QRandomGenerator &random)
{
    const BlockList blocks = randomBlocks(random);
    QByteArray archive = clsLS11().EncodeLS11(blocks);
    const qsizetype dataStart = tableStart + tableEndSize + entrySize * blocks.size();
    for (int flip = random.bounded(1, 4); flip > 0; --flip) {
        // One flip in five may hit the header, dictionary or table; the others stay in the coded
        // data, where the decoder gets further before it meets the damage.
        const qsizetype at = random.bounded(5) == 0 ? random.bounded(archive.size())
                                                    : random.bounded(dataStart, archive.size());
        archive[at] = static_cast<char>(archive[at] ^ (1 << random.bounded(8)));
    }
    if (random.bounded(10) == 0)
        archive.truncate(random.bounded(archive.size()));
    return archive;
}

// bytes must hold exactly 256 bytes: fewer would leave the end of the array unset, and more would
// run past it.
std::array<quint8, 256> toDictionary(const QByteArray &bytes)
{
    std::array<quint8, 256> dictionary;
    std::copy(bytes.begin(), bytes.end(), dictionary.begin());
    return dictionary;
}

} // namespace

// The fast paths against the reference procedures, on inputs good and bad.
class TestFastPaths : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and runs the slot of the same name once for each row it adds.
    void decodeLikeReference_data();
    void decodeLikeReference();
    void decodeCorpusLikeReference();
    void encodeLikeReference();
};

void TestFastPaths::decodeLikeReference_data()
{
    QTest::addColumn<bool>("crafted");
    QTest::newRow("crafted code streams") << true;
    QTest::newRow("damaged archives") << false;
}

void TestFastPaths::decodeLikeReference()
{
    QFETCH(bool, crafted);
    TestPlatform platform;
    QRandomGenerator random(crafted ? 7 : 11);
    const auto fastDecoder = std::make_unique<LS11FastDecoder>();
    fastDecoder->setDictionary(toDictionary(craftedDictionary));
    int failed = 0;
    for (int round = 0; round < 400; ++round) {
        // Two rounds in five are hostile on average. The flag affects only the crafted entries,
        // not the damaged archives.
        const bool hostile = random.bounded(5) < 2;
        const QList<Coded> entries = craftedEntries(random, hostile);
        const QByteArray archive
            = crafted ? archiveOf(entries, craftedDictionary) : damagedArchive(random);
        const Outcome fast = decodeWith(platform, clsLS11::Speed::Fast, archive);
        const Outcome reference = decodeWith(platform, clsLS11::Speed::ReferenceOnly, archive);
        QVERIFY2(fast == reference,
            qPrintable(QStringLiteral("round %1: %2 / %3")
                           .arg(round)
                           .arg(fast.refusal + fast.messages.join(u'|'),
                               reference.refusal + reference.messages.join(u'|'))));
        QVERIFY(fast.messages.isEmpty());
        // The outcomes are equal by now, so counting the reference's refusals is enough. Of the
        // 400 rounds in each row, 41 to 359 must be refused.
        failed += reference.refused;

        // A sound stream must not need the reference at all.
        if (crafted && !hostile) {
            // Equal outcomes do not show which path produced them, so the fast decoder is called
            // directly here and has to succeed by itself.
            for (qsizetype e = 0; e < entries.size(); ++e) {
                QByteArray block;
                qint64 positions = 0;
                QVERIFY(fastDecoder->decode(
                    entries[e].data, entries[e].decSize, clsLS11::decodeLimit, block, positions));
                QCOMPARE(block, reference.blocks[e].Data);
            }
        }
    }
    // The inputs must reach the error paths as well as the good ones.
    QVERIFY2(failed > 40 && failed < 360, qPrintable(QString::number(failed)));
}

void TestFastPaths::decodeCorpusLikeReference()
{
    const QDir corpus(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../fuzz/corpus/archive"));
    const QStringList files = corpus.entryList(QDir::Files);
    // An empty or absent folder is reported as skipped, so it cannot pass for a successful
    // comparison.
    if (files.isEmpty())
        QSKIP("no archive corpus");
    TestPlatform platform;
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray archive = file.readAll();
        QCOMPARE(decodeWith(platform, clsLS11::Speed::Fast, archive),
            decodeWith(platform, clsLS11::Speed::ReferenceOnly, archive));
    }
}

void TestFastPaths::encodeLikeReference()
{
    TestPlatform platform;
    // Both codecs serve all the cases in turn, so state left behind by one encoding would show up
    // in the next.
    clsLS11 fast(clsLS11::Speed::Fast);
    clsLS11 reference(clsLS11::Speed::ReferenceOnly);
    QRandomGenerator random(13);

    QList<BlockList> cases;
    // Every length up to a few flushes of the bit buffer, with codes of 2 to 16 bits.
    for (int size = 1; size <= 12; ++size) {
        // Range 1 gives only the byte 255, range 3 gives 253 to 255, and 256 allows any byte. With
        // 12 sizes that makes 36 cases, each with a second block of a single byte.
        for (const int range : {1, 3, 256}) {
            QByteArray data(size, Qt::Uninitialized);
            for (char &byte : data)
                byte = static_cast<char>(255 - random.bounded(range));
            cases.append(blocksOf({data, data.left(1)}));
        }
    }
    for (int round = 0; round < 100; ++round)
        cases.append(randomBlocks(random));

    for (const BlockList &blocks : std::as_const(cases)) {
        // Compared as hex text, so that a mismatch prints readable digits.
        QCOMPARE(fast.EncodeLS11(blocks).toHex(), reference.EncodeLS11(blocks).toHex());
    }
    QVERIFY(platform.messages.isEmpty());
}

// qExec returns the number of failed tests, which main() adds to its total.
int runFastPathTests(int argc, char **argv)
{
    TestFastPaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LS11FastPaths.moc"
