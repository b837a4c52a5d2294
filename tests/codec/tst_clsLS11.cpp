/*
 * Checks clsLS11 against archives built by hand, against its own output and against input it must
 * refuse. A slot ending in _data fills a table, and the slot of the same name without that ending
 * runs once for each row, with a new codec and a new TestPlatform. Refusals go through
 * expectRefusal, which compares the description and the procedure name of the thrown LS11Error.
 * runCodecTests is the way in: it hands a speed to TestCodec, which passes it to the codecs it
 * creates, so the same expectations hold for whichever speed is given.
 */
#include "ArchiveBuilder.h"
#include "CodecTests.h"

#include "codec/LS11Error.h"
#include "codec/clsLS11.h"
#include "platform/RuntimeError.h"
#include "support/TestPlatform.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The codec refuses by throwing: the description and the procedure its message is to name. It
// shows nothing and leaves the end of the program to its caller.
template<typename Call>
void expectRefusal(Call call, const QString &description, const QString &procName)
{
    // The Qt Test macros leave by a plain return, which ends only this helper. The caller goes on
    // after a failed comparison, though the test already counts as failed. An exception of another
    // type is not caught here.
    try {
        call();
    } catch (const LS11Error &error) {
        QCOMPARE(error.description(), description);
        QCOMPARE(QLatin1String(error.procName()), procName);
        return;
    }
    QFAIL("the codec accepted its input");
}

} // namespace

// The codec's behaviour, run once through the fast paths and once through the reference alone.
class TestCodec : public QObject
{
    Q_OBJECT

public:
    explicit TestCodec(clsLS11::Speed speed)
        : m_speed(speed)
    {
    }

private slots:
    void encodeWorkedExamples_data();
    void encodeWorkedExamples();
    void everyValueTwice();
    void decodePaths_data();
    void decodePaths();
    void roundTrip();
    void decodeErrors_data();
    void decodeErrors();
    void decodeBounds_data();
    void decodeBounds();
    void encodeErrors_data();
    void encodeErrors();

private:
    const clsLS11::Speed m_speed;
};

void TestCodec::encodeWorkedExamples_data()
{
    QTest::addColumn<BlockList>("blocks");
    QTest::addColumn<QByteArray>("archive");

    // A table entry reads EncSize, DecSize, Offset. Header, dictionary, one entry and the table
    // end put the data at 16 + 256 + 12 + 4 = 288. With a, b, c as values 0, 1, 2 the codes are 00
    // 01 1000, or 0x18. They fill the byte exactly and a zero byte still follows, so EncSize is 2.
    // The explicit length keeps that zero byte in the QByteArray.
    QTest::newRow("abc") << blocksOf({"abc"})
                         << rawArchive({{2, 3, 288}}, QByteArray("\x18\x00", 2),
                                dictionaryStartingWith("abc"));
    // The second entry moves the data to 300, and the second block starts after the first one's
    // two bytes, at 302. Its codes 01 00 leave half a byte free, so 0x40 is all of it. Both blocks
    // share one dictionary.
    QTest::newRow("abc, ba") << blocksOf({"abc", "ba"})
                             << rawArchive({{2, 3, 300}, {1, 2, 302}},
                                    QByteArray("\x18\x00\x40", 3), dictionaryStartingWith("abc"));
}

void TestCodec::encodeWorkedExamples()
{
    QFETCH(BlockList, blocks);
    QFETCH(QByteArray, archive);
    TestPlatform platform;
    clsLS11 codec(m_speed);

    const QByteArray encoded = codec.EncodeLS11(blocks);
    QCOMPARE(encoded.toHex(' '), archive.toHex(' '));
    QCOMPARE(codec.DecodeLS11(encoded), blocks);
    QVERIFY(platform.messages.isEmpty());
}

void TestCodec::everyValueTwice()
{
    TestPlatform platform;
    clsLS11 codec(m_speed);
    QByteArray block;
    for (int round = 0; round < 2; ++round) {
        for (int b = 0; b < 256; ++b)
            block.append(static_cast<char>(b));
    }

    const QByteArray archive = codec.EncodeLS11(blocksOf({block}));
    // A code has a prefix of n bits, ones closed by a zero, and then n value bits; it stands for
    // 2^n - 2 plus those bits. Values 0 to 253 take 3076 bits with n from 1 to 7, and 254 and 255
    // take 16 bits each, 3108 a round. Two rounds of literals are 6216 bits or 777 bytes, and the
    // closing zero byte makes 778.
    QCOMPARE(archive.size(), 288 + 778);
    // Equal counts keep the byte values in ascending order.
    QCOMPARE(archive.mid(16, 256), identityDictionary());
    QCOMPARE(archive.mid(272, 12).toHex(), QByteArray("0000030a0000020000000120"));
    QCOMPARE(archive.back(), '\0');
    QCOMPARE(codec.DecodeLS11(archive), blocksOf({block}));
}

void TestCodec::decodePaths_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<BlockList>("blocks");

    const QByteArray abc = dictionaryStartingWith("abc");
    // 0x18 0x00 reads as 0, 1, 2 and then four times 0 from the zero byte, so abcaaaa is decoded
    // and cut to the three bytes of DecSize.
    QTest::newRow("worked example, cut to DecSize")
        << archiveOf({{QByteArray("\x18\x00", 2), 3}}, abc) << blocksOf({"abc"});
    QTest::newRow("pad with 0x00, not the dictionary's byte") << archiveOf(
        {{bits(codes({0, 1, 2}), u'1'), 5}}, abc) << blocksOf({QByteArray("abc\0\0", 5)});
    // Equal sizes do not mark the data as stored plain: 1000 1000 00 00 is still decoded, then cut
    // to cc.
    QTest::newRow("EncSize equals DecSize")
        << archiveOf({{bits(codes({2, 2, 0, 0})), 2}}, abc) << blocksOf({"cc"});
    // Values above 256 announce a copy at distance value - 256, and the next code gives its
    // length. Distance 0 announces nothing, so the 1 after it is a b and not a length.
    QTest::newRow("value 256 is a no-op, next code is a literal")
        << archiveOf({{bits(codes({0, 256, 1}), u'1'), 2}}, abc) << blocksOf({"ab"});
    // Distance 1, then length 2 + 3 = 5: the copy reads bytes it has written itself, so one a
    // becomes six.
    QTest::newRow("overlapping copy")
        << archiveOf({{bits(codes({0, 256 + 1, 2}), u'1'), 6}}, abc) << blocksOf({"aaaaaa"});
    QTest::newRow("copy from further back")
        << archiveOf({{bits(codes({0, 1, 2, 256 + 3, 1}), u'1'), 7}}, abc) << blocksOf({"abcabca"});
    // With n = 5 the code 11110 01001 stands for 30 + 9 = 39, or 0x27. Three zeros take six bits,
    // so its prefix begins two bits before the end of the first byte.
    QTest::newRow("prefix across bytes") << archiveOf({{bits("00 00 00 1111|0 01001"), 4}})
                                         << blocksOf({QByteArray("\0\0\0\x27", 4)});
    QTest::newRow("value part across bytes")
        << archiveOf({{bits("00 00 110 1|01 0"), 3}}) << blocksOf({QByteArray("\0\0\x0B", 3)});
    QTest::newRow("eight-bit prefix across bytes")
        << archiveOf({{bits("01 111111|10 00000001"), 2}}) << blocksOf({"\x01\xFF"});
    QTest::newRow("pending distance at the end is dropped")
        << archiveOf({{bits(codes({1, 256 + 1}), u'1'), 1}}) << blocksOf({"\x01"});

    // Entry 1's data lies after entry 2's, with foreign bytes between them.
    const QByteArray first = bits(codes({0, 1}), u'1');
    const QByteArray second = bits(codes({2}), u'1');
    const QByteArray third = bits(codes({1, 1, 0}), u'1');
    const qint64 start = 276 + 36;
    const QByteArray dataArea = first + third + QByteArray("\x00\xFF\x12", 3) + second;
    QTest::newRow("entries out of table order") << rawArchive(
        {{first.size(), 2, start}, {second.size(), 1, start + first.size() + third.size() + 3},
            {third.size(), 3, start + first.size()}},
        dataArea, abc) << blocksOf({"ab", "c", "bba"});

    // The number of entries comes from the first Offset, (288 - 276) / 12 = 1, so the four 0xFF
    // after the table are not taken for another entry.
    QTest::newRow("magic, header and table end are not read") << rawArchive({{2, 3, 288}},
        QByteArray("\x18\x00", 2), abc,
        QByteArray("LZ77\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 16),
        QByteArray("\xFF\xFF\xFF\xFF", 4)) << blocksOf({"abc"});
}

void TestCodec::decodePaths()
{
    QFETCH(QByteArray, archive);
    QFETCH(BlockList, blocks);
    TestPlatform platform;
    clsLS11 codec(m_speed);

    QCOMPARE(codec.DecodeLS11(archive), blocks);
    QVERIFY(platform.messages.isEmpty());
}

void TestCodec::roundTrip()
{
    TestPlatform platform;
    clsLS11 codec(m_speed);
    // The fixed seed gives the same random numbers on every run, so a failure can be repeated.
    QRandomGenerator random(20261220);
    for (int round = 0; round < 60; ++round) {
        const BlockList blocks = randomBlocks(random);
        QCOMPARE(codec.DecodeLS11(codec.EncodeLS11(blocks)), blocks);
    }
    QVERIFY(platform.messages.isEmpty());
}

void TestCodec::decodeErrors_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("procName");

    const QString index = RuntimeError::subscriptOutOfRange().description();
    const QString overflow = RuntimeError::overflow().description();
    const QByteArray a = bits(codes({0}), u'1');
    const QByteArray valid = archiveOf({{a, 1}});

    // One byte short of the dictionary's end at 272. The next row stops one byte short of 284,
    // where the first Offset ends.
    QTest::newRow("shorter than the dictionary") << valid.left(271) << index << "Sub_SetHeaderDict";
    QTest::newRow("no first Offset") << valid.left(283) << index << "Sub_SetHeaderPos";
    QTest::newRow("table beyond the archive")
        << rawArchive({{1, 1, 276 + 12 * 40}}, a) << index << "Sub_SetHeaderPos";
    QTest::newRow("table length 0") << rawArchive({{1, 1, 276}}, a) << index << "Sub_SetHeaderPos";
    QTest::newRow("table length negative")
        << rawArchive({{1, 1, 100}}, a) << index << "Sub_SetHeaderPos";
    // The table's length is the first Offset less 276, here 18 or one and a half entries. Ten
    // bytes of data make the archive 298 bytes long, so Offset 294 lies inside it and only the
    // remainder is at fault.
    QTest::newRow("table length not a multiple of 12")
        << rawArchive({{1, 1, 276 + 18}}, QByteArray(10, '\0')) << index << "Sub_SetHeaderPos";
    QTest::newRow("first Offset of 2^31")
        << rawArchive({{1, 1, 0x80000000LL}}, a) << overflow << "Sub_SetHeaderPos";
    QTest::newRow("EncSize of 2^31")
        << rawArchive({{0x80000000LL, 1, 288}}, a) << overflow << "Sub_SetHeaderPos";
    QTest::newRow("DecSize of 2^32 - 1")
        << rawArchive({{1, 0xFFFFFFFFLL, 288}}, a) << overflow << "Sub_SetHeaderPos";
    QTest::newRow("second entry's Offset of 2^31")
        << rawArchive({{1, 1, 300}, {1, 1, 0x80000000LL}}, a) << overflow << "Sub_SetHeaderPos";

    // Errors while copying an entry's data name the procedure entered last: the table reader
    // for the first entry, the dictionary mapping of the entry before for any other.
    QTest::newRow("data beyond the archive")
        << rawArchive({{2, 1, 288}}, a) << index << "Sub_SetHeaderPos";
    QTest::newRow("Offset beyond the archive")
        << rawArchive({{1, 1, 300}, {1, 1, 400}}, a) << index << "Fnc_DecodeDictVal";
    QTest::newRow("EncSize 0") << rawArchive({{0, 1, 288}}, a) << index << "Sub_SetHeaderPos";
    QTest::newRow("EncSize 0, second entry")
        << rawArchive({{1, 1, 300}, {0, 1, 300}}, a) << index << "Fnc_DecodeDictVal";
    // A block of no bytes is refused. The next two rows refuse data from which no byte was
    // decoded, although DecSize asks for one: padding does not stand in for a missing block.
    QTest::newRow("DecSize 0") << archiveOf({{a, 0}}) << index << "Fnc_DecodeDictVal";
    QTest::newRow("incomplete code only")
        << archiveOf({{bits("1111111"), 1}}) << index << "Fnc_DecodeDictVal";
    QTest::newRow("value 256 only")
        << archiveOf({{bits(codes({256}), u'1'), 1}}) << index << "Fnc_DecodeDictVal";
    QTest::newRow("distance beyond the output")
        << archiveOf({{bits(codes({0, 256 + 2, 0}), u'1'), 3}}) << index << "Sub_PutDictVal";
    QTest::newRow("distance into an empty output")
        << archiveOf({{bits(codes({256 + 1, 0}), u'1'), 3}}) << index << "Sub_PutDictVal";
    // The length is 2,147,483,645 + 3 = 2^31. Distance 5 with only one byte put out would be a
    // subscript error, so the overflow shows which check comes first.
    QTest::newRow("copy length beyond 2^31 - 1, checked before the distance") << archiveOf(
        {{bits(codes({0, 256 + 5, 2'147'483'645}), u'1'), 1}}) << overflow << "Sub_PutDictVal";
    // DecSize 1 is met after the first code, but the data is decoded to its end, so distance 9
    // after two bytes is still refused.
    QTest::newRow("error past the cut to DecSize")
        << archiveOf({{bits(codes({0, 1, 256 + 9, 0}), u'1'), 1}}) << index << "Sub_PutDictVal";
    QTest::newRow("no copy into the entry before")
        << archiveOf({{a, 1}, {bits(codes({256 + 1, 0}), u'1'), 3}}) << index << "Sub_PutDictVal";
    QTest::newRow("prefix of 32 bits")
        << archiveOf({{bits(QString(31, u'1') + u'0', u'1'), 1}}) << index << "Fnc_GetWeylVal";
    QTest::newRow("prefix of 256 bits")
        << archiveOf({{bits(QString(256, u'1')), 1}}) << overflow << "Fnc_GetWeylVal";
    // A prefix of 31 bits starts at 2^31 - 2 and the 31 value bits hold 2. The sum is 2^31, one
    // past the signed 32-bit range.
    QTest::newRow("code value 2^31") << archiveOf(
        {{bits(QString(30, u'1') + u'0' + QString(29, u'0') + QStringLiteral("10")), 1}})
                                     << overflow << "Fnc_GetPosVal";

    // Bounds against a few bytes claiming gigabytes.
    QTest::newRow("DecSize above 2^24")
        << archiveOf({{a, 16'777'217}}) << overflow << "Fnc_DecodeDictVal";
    QTest::newRow("blocks above 2^24 together")
        << archiveOf({{a, 9'000'000}, {a, 9'000'000}}) << overflow << "Fnc_DecodeDictVal";
    QTest::newRow("copy length above 2^24")
        << archiveOf({{bits(codes({0, 256 + 1, 16'777'214}), u'1'), 1}}) << overflow
        << "Sub_PutDictVal";
    // One literal and a copy of 9,000,003 make 9,000,004 positions. Either entry alone stays below
    // 2^24 = 16,777,216, both together do not. DecSize 1 keeps the blocks small, so only the
    // positions exceed the bound.
    const QByteArray longCopy = bits(codes({0, 256 + 1, 9'000'000}), u'1');
    QTest::newRow("positions above 2^24 over all entries")
        << rawArchive({{longCopy.size(), 1, 300}, {longCopy.size(), 1, 300}}, longCopy) << overflow
        << "Sub_PutDictVal";
}

void TestCodec::decodeErrors()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, description);
    QFETCH(QString, procName);
    TestPlatform platform;
    clsLS11 codec(m_speed);

    expectRefusal([&] { codec.DecodeLS11(archive); }, description, procName);
    QCOMPARE(platform.endCount, 0);
    QVERIFY(platform.messages.isEmpty());

    // Nothing of the failed call is left to spoil the next one.
    QCOMPARE(codec.DecodeLS11(archiveOf({{bits(codes({2, 1})), 2}})), blocksOf({"\x02\x01"}));
}

void TestCodec::decodeBounds_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<BlockList>("blocks");
    QTest::addColumn<QString>("refusedIn"); // empty when the archive decodes

    constexpr qint64 limit = clsLS11::decodeLimit;
    // Literal 0, then one copy of the position before it: the given number of positions in all.
    const auto appending = [](qint64 positions) {
        // The copy supplies all positions but the literal's, and its code is 3 less than its
        // length. For 10 positions the codes are 0, 257, 6, which give 1 + 9.
        return bits(codes({0, 256 + 1, positions - 1 - 3}), u'1');
    };
    const QByteArray zero = bits(codes({0}), u'1');
    const QByteArray half = appending(limit / 2);
    const QByteArray halfAndOne = appending(limit / 2 + 1);

    // DecSize 1 or 2 keeps the blocks tiny, so these rows measure positions. The rows named for
    // block bytes do the reverse: one decoded position is padded up to DecSize.
    QTest::newRow("positions at the bound")
        << archiveOf({{appending(limit), 1}}) << blocksOf({QByteArray(1, '\0')}) << QString();
    QTest::newRow("one position past the bound")
        << archiveOf({{appending(limit + 1), 1}}) << BlockList() << "Sub_PutDictVal";
    QTest::newRow("positions at the bound over two entries")
        << archiveOf({{half, 1}, {half, 2}}) << blocksOf({QByteArray(1, '\0'), QByteArray(2, '\0')})
        << QString();
    QTest::newRow("one position past the bound over two entries")
        << archiveOf({{half, 1}, {halfAndOne, 2}}) << BlockList() << "Sub_PutDictVal";
    QTest::newRow("block bytes at the bound")
        << archiveOf({{zero, limit}}) << blocksOf({QByteArray(limit, '\0')}) << QString();
    QTest::newRow("block bytes at the bound over two entries")
        << archiveOf({{zero, limit - 1}, {zero, 1}})
        << blocksOf({QByteArray(limit - 1, '\0'), QByteArray(1, '\0')}) << QString();
    QTest::newRow("one block byte past the bound over two entries")
        << archiveOf({{zero, limit - 1}, {zero, 2}}) << BlockList() << "Fnc_DecodeDictVal";
}

void TestCodec::decodeBounds()
{
    QFETCH(QByteArray, archive);
    QFETCH(BlockList, blocks);
    QFETCH(QString, refusedIn);
    TestPlatform platform;
    clsLS11 codec(m_speed);

    if (!refusedIn.isEmpty()) {
        expectRefusal(
            [&] { codec.DecodeLS11(archive); }, RuntimeError::overflow().description(), refusedIn);
        return;
    }
    try {
        // Compared without QCOMPARE: a mismatch would print megabytes.
        QVERIFY(codec.DecodeLS11(archive) == blocks);
    } catch (const LS11Error &error) {
        QFAIL(qPrintable(QStringLiteral("refused with %1 in %2")
                             .arg(error.description(), QLatin1String(error.procName()))));
    }
}

void TestCodec::encodeErrors_data()
{
    QTest::addColumn<BlockList>("blocks");

    QTest::newRow("no blocks") << BlockList();
    // One empty block between good ones is enough to refuse the whole call.
    QTest::newRow("an empty block") << blocksOf({"abc", "", "d"});
}

void TestCodec::encodeErrors()
{
    QFETCH(BlockList, blocks);
    TestPlatform platform;
    clsLS11 codec(m_speed);

    expectRefusal([&] { codec.EncodeLS11(blocks); },
        RuntimeError::subscriptOutOfRange().description(),
        QStringLiteral("Fnc_GetDecodeLS11Array"));
    QCOMPARE(platform.endCount, 0);
    QVERIFY(platform.messages.isEmpty());
}

// Builds the test object itself because TestCodec needs a speed. The result is qExec's, 0 when no
// test failed.
int runCodecTests(clsLS11::Speed speed, int argc, char **argv)
{
    TestCodec test(speed);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clsLS11.moc"
