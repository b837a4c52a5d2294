/*
 * Checks how officer records are packed into a byte block and unpacked again, from the byte and
 * bit helpers up to whole records. A block of n officers holds n 5-byte AppData records, then n
 * 47-byte PrsData records, then n 18-byte NameData records, so an officer's offsets depend on n,
 * which comes from the block length. The tests fill blocks with known, patterned or seeded random
 * bytes, pass them through Fnc_ReadDetail, Sub_PutDetail or officerRecord, and compare fields,
 * bytes, errors and the name left in GVar_ProcName. It is read straight after a call, before
 * another overwrites it.
 */
#include "platform/RuntimeError.h"
#include "scenario/BitField.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

// The description of the RuntimeError that action throws, or a null string when it throws none.
QString errorOf(const std::function<void()> &action)
{
    // Only RuntimeError is caught; another exception type passes through to the caller. Callers
    // test the result with isNull() to tell success from failure.
    try {
        action();
    } catch (const RuntimeError &error) {
        return error.description();
    }
    return QString();
}

// A block whose every byte differs from its neighbours, so that a misplaced read shows.
QByteArray patternedBlock(qsizetype length)
{
    QByteArray block(length, Qt::Uninitialized);
    // Steps of 7 modulo the prime 251 give 3, 10, 17 and so on, and no value returns within 251
    // consecutive bytes. The loop must cover the whole length, since the array starts
    // uninitialized.
    for (qsizetype i = 0; i < length; ++i)
        block[i] = char((i * 7 + 3) % 251);
    return block;
}

quint8 byteAt(const QByteArray &block, qsizetype position)
{
    // QByteArray holds char, which may be signed; the cast keeps 0x80 to 0xFF as 128 to 255
    // instead of negative numbers.
    return quint8(block.at(position));
}

} // namespace

// Qt Test runs the slots in the order declared here. A slot whose name ends in _data is called
// first to fill the table for the test of the same name, which then runs once for each row.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void dwordJoinsBytesLeastSignificantFirst();
    void dwordByteSplitsAndRefusesOutOfRange_data();
    void dwordByteSplitsAndRefusesOutOfRange();
    void midBitExamples_data();
    void midBitExamples();
    void midBitFieldsAreIndependentAndInverse();
    void midBitRefusesFieldsOutsideTheByte();
    void officerCountRoundsHalfToEven_data();
    void officerCountRoundsHalfToEven();
    void recordsStandWhereTheLayoutSays_data();
    void recordsStandWhereTheLayoutSays();
    void readingAllOfficersOfABlock_data();
    void readingAllOfficersOfABlock();
    void indexOutsideTheOfficersFails();
    void twoByteFieldsByteOrder();
    void teppouCodeFiveCrossesTheByteBoundary();
    void readThenWriteKeepsEveryByte();
    void officerRecordIsABlockOfOne_data();
    void officerRecordIsABlockOfOne();
    void writingTouchesOnlyTheOfficersBytes();
    void writingAnOutOfRangeMemberFails();
    void procedureNamesAfterEachHelper();
};

void TestRecords::dwordJoinsBytesLeastSignificantFirst()
{
    // Arguments go from the least to the most significant byte: 0x12 * 256 + 0x34 = 0x1234.
    QCOMPARE(GFnc_GetDword(0x34, 0x12, 0, 0), 0x1234u);
    QCOMPARE(GFnc_GetDword(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFFFFu);
    QCOMPARE(GFnc_GetDword(1, 2, 3, 4), 0x04030201u);
}

void TestRecords::dwordByteSplitsAndRefusesOutOfRange_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint32>("which");
    QTest::addColumn<int>("expected"); // -1: overflow

    QTest::newRow("low byte") << 0x1234 << 1 << 0x34;
    QTest::newRow("high byte") << 0x1234 << 2 << 0x12;
    QTest::newRow("any other which is the high byte") << 0x1234 << 7 << 0x12;
    QTest::newRow("65535 high") << 65535 << 2 << 255;
    QTest::newRow("zero") << 0 << 1 << 0;
    // The range check covers the whole value, not just the byte asked for: 65536 is 0x10000, and a
    // mere mask would give a plausible 0.
    QTest::newRow("65536 low fails though its low byte is 0") << 65536 << 1 << -1;
    QTest::newRow("65536 high") << 65536 << 2 << -1;
    QTest::newRow("negative") << -1 << 1 << -1;
}

void TestRecords::dwordByteSplitsAndRefusesOutOfRange()
{
    QFETCH(qint32, value);
    QFETCH(qint32, which);
    QFETCH(int, expected);

    // Set only when the call returns; after an overflow it is still 0 and is not compared.
    quint8 result = 0;
    const QString error = errorOf([&] { result = GFnc_GetDwordByte(value, which); });
    if (expected < 0) {
        QCOMPARE(error, RuntimeError::overflow().description());
    } else {
        QVERIFY(error.isNull());
        QCOMPARE(int(result), expected);
    }
}

void TestRecords::midBitExamples_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bits"); // -1: read the field instead of writing it
    QTest::addColumn<int>("expected");

    // Positions count from 1 at the most significant bit. 0xB4 is 10110100, so positions 3 to 5
    // hold 110, which is 6.
    QTest::newRow("read positions 3-5 of 0xB4") << 0xB4 << 3 << 3 << -1 << 6;
    // Replacing 110 by 001 gives 10001100, which is 0x8C; the other five bits stay.
    QTest::newRow("write 1 at positions 3-5 of 0xB4") << 0xB4 << 3 << 3 << 1 << 0x8C;
    QTest::newRow("bits above the length are dropped") << 0x00 << 7 << 2 << 7 << 0x03;
    QTest::newRow("read position 1") << 0x80 << 1 << 1 << -1 << 1;
    QTest::newRow("read the whole byte") << 0xA5 << 1 << 8 << -1 << 0xA5;
    // Length 0 is accepted as an empty field, which reads as 0 and takes nothing when written.
    QTest::newRow("read length 0") << 0xFF << 4 << 0 << -1 << 0;
    QTest::newRow("write length 0 keeps the byte") << 0x5A << 4 << 0 << 0xFF << 0x5A;
}

void TestRecords::midBitExamples()
{
    QFETCH(int, value);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, bits);
    QFETCH(int, expected);

    // The sign is tested before the cast to quint8, because -1 as a quint8 would be 255, a valid
    // value for bits.
    const quint8 result = bits < 0
        ? GFnc_GetMidBit(quint8(value), quint8(start), quint8(length))
        : GFnc_SetMidBit(quint8(value), quint8(start), quint8(length), quint8(bits));
    QCOMPARE(int(result), expected);
}

void TestRecords::midBitFieldsAreIndependentAndInverse()
{
    for (int start = 1; start <= 8; ++start) {
        // start + length - 1 is the last position, so the two loops visit the 36 non-empty fields
        // that fit in a byte.
        for (int length = 1; start + length - 1 <= 8; ++length) {
            // The field as a mask: start 3 and length 3 give 7 << 3 = 0x38, the bits at positions
            // 3 to 5.
            const int fieldMask = ((1 << length) - 1) << (9 - start - length);
            for (int value = 0; value < 256; ++value) {
                // Seven samples, from 0 to 222; those wider than the field also check that surplus
                // high bits are cut off.
                for (int bits = 0; bits < 256; bits += 37) {
                    const quint8 written = GFnc_SetMidBit(
                        quint8(value), quint8(start), quint8(length), quint8(bits));
                    const int readBack = GFnc_GetMidBit(written, quint8(start), quint8(length));
                    // The read must give back the low bits that fit the field, and the bits
                    // outside the mask must equal those of the old value.
                    if (readBack != (bits & ((1 << length) - 1))
                        || (written & ~fieldMask) != (value & ~fieldMask))
                        QFAIL(qPrintable(QStringLiteral("start %1 length %2 value %3 bits %4")
                                             .arg(start)
                                             .arg(length)
                                             .arg(value)
                                             .arg(bits)));
                }
            }
        }
    }
}

void TestRecords::midBitRefusesFieldsOutsideTheByte()
{
    const QString overflow = RuntimeError::overflow().description();
    // Start 8 with length 2 would end at position 9, as would start 2 with length 8. Start 0 is
    // refused even with length 3, which would end at position 2.
    QCOMPARE(errorOf([] { GFnc_GetMidBit(0xFF, 8, 2); }), overflow);
    QCOMPARE(errorOf([] { GFnc_GetMidBit(0xFF, 0, 1); }), overflow);
    QCOMPARE(errorOf([] { GFnc_SetMidBit(0xFF, 2, 8, 1); }), overflow);
    QCOMPARE(errorOf([] { GFnc_SetMidBit(0xFF, 0, 3, 1); }), overflow);
}

void TestRecords::officerCountRoundsHalfToEven_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qint32>("count");

    // The casts matter: Qt Test checks each value's type against its column, and a plain int is
    // another type than qsizetype on 64-bit platforms.
    QTest::newRow("empty") << qsizetype(0) << 0;
    QTest::newRow("34") << qsizetype(34) << 0;
    // 35 / 70 = 0.5 goes to the even 0, but 105 / 70 = 1.5 goes to the even 2. The count can thus
    // exceed the whole records present: 105 bytes have room for only one officer.
    QTest::newRow("35, half to even 0") << qsizetype(35) << 0;
    QTest::newRow("36") << qsizetype(36) << 1;
    QTest::newRow("70") << qsizetype(70) << 1;
    QTest::newRow("104") << qsizetype(104) << 1;
    QTest::newRow("105, half to even 2") << qsizetype(105) << 2;
    QTest::newRow("140") << qsizetype(140) << 2;
    QTest::newRow("175, half to even 2") << qsizetype(175) << 2;
    QTest::newRow("176") << qsizetype(176) << 3;
    QTest::newRow("245, half to even 4") << qsizetype(245) << 4;
    QTest::newRow("315, half to even 4") << qsizetype(315) << 4;
    QTest::newRow("999 officers") << qsizetype(69930) << 999;
}

void TestRecords::officerCountRoundsHalfToEven()
{
    QFETCH(qsizetype, length);
    QFETCH(qint32, count);
    QCOMPARE(officerCount(length), count);
}

void TestRecords::recordsStandWhereTheLayoutSays_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qint32>("index");
    QTest::addColumn<qsizetype>("app");
    QTest::addColumn<qsizetype>("prs");
    QTest::addColumn<qsizetype>("name");

    // For n officers and index k the records start at 5k, 5n + 47k and 52n + 18k. With n = 1 and k
    // = 0 this gives 0, 5 and 52.
    QTest::newRow("one officer") << qsizetype(70) << 0 << qsizetype(0) << qsizetype(5)
                                 << qsizetype(52);
    QTest::newRow("first of two") << qsizetype(140) << 0 << qsizetype(0) << qsizetype(10)
                                  << qsizetype(104);
    QTest::newRow("second of two")
        << qsizetype(140) << 1 << qsizetype(5) << qsizetype(57) << qsizetype(122);
    // 174 / 70 is about 2.49 and rounds to 2, so the offsets match those of a 140-byte block.
    QTest::newRow("second of two, extra bytes ignored")
        << qsizetype(174) << 1 << qsizetype(5) << qsizetype(57) << qsizetype(122);
    // Here 4995 is 5 * 999 and 51948 is 52 * 999.
    QTest::newRow("last of 999") << qsizetype(69930) << 998 << qsizetype(4990)
                                 << qsizetype(4995 + 47 * 998) << qsizetype(51948 + 18 * 998);
}

void TestRecords::recordsStandWhereTheLayoutSays()
{
    QFETCH(qsizetype, length);
    QFETCH(qint32, index);
    QFETCH(qsizetype, app);
    QFETCH(qsizetype, prs);
    QFETCH(qsizetype, name);

    const QByteArray block = patternedBlock(length);
    // The expected values are joined from the block's bytes without GFnc_GetDword, so an error in
    // that helper cannot hide itself.
    const auto little
        = [&](qsizetype at) { return byteAt(block, at) + 256 * byteAt(block, at + 1); };
    const auto big = [&](qsizetype at) { return 256 * byteAt(block, at) + byteAt(block, at + 1); };

    const OfficerDetail detail = Fnc_ReadDetail(block, index);
    // The checks include the first and last byte of each of the three records, so a wrong start or
    // record size shows.
    QCOMPARE(detail.AppData.Toujounen, byteAt(block, app));
    QCOMPARE(detail.AppData.Kyojou, little(app + 1));
    QCOMPARE(detail.AppData.Daimyou, little(app + 3));
    QCOMPARE(detail.PrsData.Yobi1, little(prs));
    QCOMPARE(detail.PrsData.Yobi2, little(prs + 2));
    QCOMPARE(detail.PrsData.Yobi3, little(prs + 4));
    QCOMPARE(detail.PrsData.Seijuku, little(prs + 9));
    QCOMPARE(detail.PrsData.Chisuji, byteAt(block, prs + 20));
    QCOMPARE(detail.PrsData.Oyagao, little(prs + 36));
    QCOMPARE(detail.PrsData.Heika, little(prs + 43));
    QCOMPARE(detail.PrsData.Kaiken, byteAt(block, prs + 46));
    // Sei1 to Sei3 and Mei1 to Mei3 are joined high byte first, while Kaobangou in the same record
    // is low byte first.
    QCOMPARE(detail.NameData.Sei1, big(name));
    QCOMPARE(detail.NameData.Sei2, big(name + 2));
    QCOMPARE(detail.NameData.Sei3, big(name + 4));
    QCOMPARE(detail.NameData.SeiYobi, byteAt(block, name + 6));
    QCOMPARE(detail.NameData.Mei1, big(name + 7));
    QCOMPARE(detail.NameData.Mei2, big(name + 9));
    QCOMPARE(detail.NameData.Mei3, big(name + 11));
    QCOMPARE(detail.NameData.MeiYobi, byteAt(block, name + 13));
    QCOMPARE(detail.NameData.Kaobangou, little(name + 14));
    QCOMPARE(detail.NameData.Seibetsu, byteAt(block, name + 17));
}

void TestRecords::readingAllOfficersOfABlock_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("readable");

    // A block is readable when it has 70 bytes for each officer counted: 175 counts 2 and needs
    // 140.
    QTest::newRow("70") << qsizetype(70) << true;
    QTest::newRow("140") << qsizetype(140) << true;
    QTest::newRow("141") << qsizetype(141) << true;
    QTest::newRow("174") << qsizetype(174) << true;
    QTest::newRow("175") << qsizetype(175) << true;
    // The one officer counted has a PrsData record from byte 5 to 51, past the end.
    QTest::newRow("36, one officer without room") << qsizetype(36) << false;
    QTest::newRow("105, first name record past the end") << qsizetype(105) << false;
    QTest::newRow("176") << qsizetype(176) << false;
    // Four are counted, so the name records start at 208. The first two fit, but the third needs
    // bytes 244 to 261, so the loop fails only at index 2.
    QTest::newRow("245") << qsizetype(245) << false;
}

void TestRecords::readingAllOfficersOfABlock()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, readable);

    const QByteArray block = patternedBlock(length);
    const QString error = errorOf([&] {
        for (qint32 k = 0; k < officerCount(block.size()); ++k)
            Fnc_ReadDetail(block, k);
    });
    QCOMPARE(error.isNull(), readable);
    if (!readable)
        QCOMPARE(error, RuntimeError::subscriptOutOfRange().description());
}

void TestRecords::indexOutsideTheOfficersFails()
{
    const QString outOfRange = RuntimeError::subscriptOutOfRange().description();
    // 90 bytes hold one officer; the second one's name record would still lie inside the block.
    const QByteArray block = patternedBlock(90);
    QCOMPARE(errorOf([&] { Fnc_ReadDetail(block, 1); }), outOfRange);
    QCOMPARE(errorOf([&] { Fnc_ReadDetail(block, -1); }), outOfRange);
    // 35 bytes count as no officer, which makes even index 0 invalid.
    QCOMPARE(errorOf([] { Fnc_ReadDetail(QByteArray(35, '\0'), 0); }), outOfRange);
    QCOMPARE(errorOf([] { Fnc_ReadDetail(QByteArray(), 0); }), outOfRange);

    QByteArray target(70, '\0');
    QCOMPARE(errorOf([&] { Sub_PutDetail(target, OfficerDetail(), 1); }), outOfRange);
    QCOMPARE(target, QByteArray(70, '\0'));
    // Index 0 is within the count of 2, but its name record needs bytes 104 to 121; the write
    // fails instead of enlarging the block.
    QByteArray tooShort(105, '\0');
    QCOMPARE(errorOf([&] { Sub_PutDetail(tooShort, OfficerDetail(), 0); }), outOfRange);
}

void TestRecords::twoByteFieldsByteOrder()
{
    // With one officer PrsData starts at 5 and NameData at 52. Both fields get the same two bytes,
    // so only the byte order makes them read differently.
    QByteArray block(70, '\0');
    block[5 + 9] = 0x34; // Seijuku, little-endian
    block[5 + 10] = 0x12;
    block[52 + 7] = 0x34; // Mei1, big-endian
    block[52 + 8] = 0x12;

    const OfficerDetail detail = Fnc_ReadDetail(block, 0);
    QCOMPARE(detail.PrsData.Seijuku, 0x1234);
    QCOMPARE(detail.NameData.Mei1, 0x3412);

    QByteArray written(70, '\0');
    Sub_PutDetail(written, detail, 0);
    QCOMPARE(written, block);
}

void TestRecords::teppouCodeFiveCrossesTheByteBoundary()
{
    OfficerDetail detail;
    // The three-bit value lies in bits 6 to 8 of Heika: two at the top of the low byte and one at
    // the bottom of the high byte.
    detail.PrsData.Heika = 0x0080; // Teppou 2: byte 43 position 1 set
    quint8 low = GFnc_GetDwordByte(detail.PrsData.Heika, 1);
    quint8 high = GFnc_GetDwordByte(detail.PrsData.Heika, 2);
    // 5 splits into 5 % 4 = 1, which makes the low byte 0x40, and 5 / 4 = 1, which makes the high
    // byte 0x01. Heika becomes 0x0140, and 0x0140 >> 6 is 5.
    low = GFnc_SetMidBit(low, 1, 2, 5 % 4);
    high = GFnc_SetMidBit(high, 8, 1, 5 / 4);
    detail.PrsData.Heika = qint32(GFnc_GetDword(low, high, 0, 0));

    QByteArray block(70, '\0');
    Sub_PutDetail(block, detail, 0);
    QCOMPARE(byteAt(block, 5 + 43), quint8(0x40));
    QCOMPARE(byteAt(block, 5 + 44), quint8(0x01));
    QCOMPARE((detail.PrsData.Heika >> 6) & 7, 5);
}

void TestRecords::readThenWriteKeepsEveryByte()
{
    // The fixed seed gives the same 50 blocks, of 1 to 12 officers, on each run.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 50; ++round) {
        const qint32 count = 1 + qint32(random.bounded(12));
        QByteArray block(70 * count, Qt::Uninitialized);
        for (char &byte : block)
            byte = char(random.bounded(256));

        // Starts as zeros and is filled one officer at a time, so the comparison holds only if
        // OfficerDetail carries all 70 bytes of an officer.
        QByteArray written(block.size(), '\0');
        for (qint32 k = 0; k < count; ++k)
            Sub_PutDetail(written, Fnc_ReadDetail(block, k), k);
        QCOMPARE(written, block);
    }
}

void TestRecords::writingTouchesOnlyTheOfficersBytes()
{
    const QByteArray original = patternedBlock(3 * 70);
    QByteArray block = original;
    Sub_PutDetail(block, OfficerDetail(), 1);

    for (qsizetype i = 0; i < block.size(); ++i) {
        // With three officers, index 1 owns bytes 5 to 9, 62 to 108 and 174 to 191. A default
        // OfficerDetail writes zeros there.
        const bool ofOfficer1 = (i >= 5 && i < 10) || (i >= 15 + 47 && i < 15 + 94)
            || (i >= 156 + 18 && i < 156 + 36);
        QCOMPARE(byteAt(block, i), ofOfficer1 ? quint8(0) : byteAt(original, i));
    }
}

void TestRecords::writingAnOutOfRangeMemberFails()
{
    OfficerDetail detail;
    // The first value too large for two bytes; cut to 16 bits it would silently be stored as 0.
    detail.NameData.Kaobangou = 65536;
    QByteArray block(70, '\0');
    QCOMPARE(
        errorOf([&] { Sub_PutDetail(block, detail, 0); }), RuntimeError::overflow().description());
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_GetDwordByte"));
}

void TestRecords::procedureNamesAfterEachHelper()
{
    QByteArray block(70, '\0');
    Fnc_ReadDetail(block, 0);
    // The last field read is formed by the byte joiner, whose name stays behind.
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_GetDword"));
    Sub_PutDetail(block, OfficerDetail(), 0);
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_GetDwordByte"));
    GFnc_GetMidBit(1, 1, 1);
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_GetMidBit"));
    GFnc_SetMidBit(1, 1, 1, 1);
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_SetMidBit"));
    // A read that fails names the procedure entered last, not the block reader.
    QVERIFY(!errorOf([] { Fnc_ReadDetail(QByteArray(105, '\0'), 0); }).isNull());
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_GetDword"));
}

void TestRecords::officerRecordIsABlockOfOne_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("as read") << QString();
    QTest::newRow("a word past 65535") << u"high"_qs;
    QTest::newRow("a negative word") << u"negative"_qs;
}

// The record on its own holds what a block of that one officer holds, and refuses what that
// block refuses, with the same error.
void TestRecords::officerRecordIsABlockOfOne()
{
    QFETCH(QString, change);
    QRandomGenerator random(15);
    for (int round = 0; round < 20; ++round) {
        QByteArray block(70, Qt::Uninitialized);
        for (char &byte : block)
            byte = char(random.bounded(256));
        OfficerDetail detail = Fnc_ReadDetail(block, 0);
        // 65536 and -1 lie just outside the two ends of the two-byte range, one in a
        // low-byte-first field and one in a high-byte-first field.
        if (change == u"high")
            detail.PrsData.Oyagao = 65536;
        else if (change == u"negative")
            detail.NameData.Mei2 = -1;
        QByteArray written(70, '\0');
        const QString blockError = errorOf([&] { Sub_PutDetail(written, detail, 0); });
        // Copied here because officerRecord below can overwrite GVar_ProcName.
        const QByteArray blockProc(GVar_ProcName);
        OfficerRecord record {};
        const QString recordError = errorOf([&] { record = officerRecord(detail); });
        QCOMPARE(recordError, blockError);
        if (!blockError.isEmpty())
            QCOMPARE(QByteArray(GVar_ProcName), blockProc);
        // The record is looked at only when nothing was thrown, since otherwise officerRecord
        // returned no value.
        if (blockError.isEmpty())
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.data()), 70), written);
        else
            QCOMPARE(blockError, RuntimeError::overflow().description());
    }
}

// Runs under QCoreApplication, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
