/*
 * Checks the conversion of officer names between text and their stored form of six CP932 bytes,
 * taken as three 16-bit codes. GSub_ConvertNameVal turns text into bytes, codesOf joins these in
 * pairs, and GFnc_ConvertNameStr turns the codes back into text. The two directions are tested
 * apart and then as a round trip, where a name too long for six bytes comes back shortened.
 */
#include "platform/Cp932.h"
#include "platform/RuntimeError.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"
#include "scenario/NameCodes.h"

#include <QTest>

namespace {

using NameBytes = std::array<quint8, 6>;

NameBytes bytesOf(const QString &text)
{
    NameBytes bytes;
    bytes.fill(0xAA); // every output must be set, the unused ones to 0
    GSub_ConvertNameVal(text, bytes);
    return bytes;
}

// The stored codes of six bytes, formed as the callers form them.
std::array<qint32, 3> codesOf(const NameBytes &bytes)
{
    // The second byte of a pair goes in first, as the low byte: 8B CB becomes 0x8BCB. Swapped
    // arguments would give 0xCB8B, a different character.
    return {qint32(GFnc_GetDword(bytes[1], bytes[0], 0, 0)),
        qint32(GFnc_GetDword(bytes[3], bytes[2], 0, 0)),
        qint32(GFnc_GetDword(bytes[5], bytes[4], 0, 0))};
}

NameBytes hexBytes(const char *hex)
{
    // fromHex skips the spaces between the groups. Bytes that the text does not give stay 0, so an
    // empty string stands for six zero bytes.
    const QByteArray raw = QByteArray::fromHex(hex);
    NameBytes bytes {};
    for (qsizetype k = 0; k < raw.size() && k < 6; ++k)
        bytes[k] = quint8(raw.at(k));
    return bytes;
}

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(NameBytes)

class TestNameCodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textToBytes_data();
    void textToBytes();
    void codesToText_data();
    void codesToText();
    void storedNamesReadBackAsTyped_data();
    void storedNamesReadBackAsTyped();
    void specialSurnamesNeedExactText();
    void codesOutsideSixteenBitsFail();
};

void TestNameCodes::initTestCase()
{
    // When this fails, Qt Test runs none of the other tests, which depend on the code page.
    QVERIFY(Cp932::isAvailable());
}

void TestNameCodes::textToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NameBytes>("bytes");

    QTest::newRow("three double-byte characters") << u"桐原蒼"_qs << hexBytes("8bcb 8cb4 9193");
    QTest::newRow("one character, two zero codes") << u"勝"_qs << hexBytes("8f9f 0000 0000");
    QTest::newRow("four characters keep three") << u"桐原蒼真"_qs << hexBytes("8bcb 8cb4 9193");
    QTest::newRow("empty") << QString() << hexBytes("");
    // The five letters leave one byte free and the last character needs two, so the sixth byte
    // becomes 0 and not the lead byte 8F.
    QTest::newRow("a double-byte character that does not fit is left out whole")
        << u"ABCDE勝"_qs << hexBytes("4142 4344 4500");
    QTest::newRow("half a character never ends the name")
        << u"aあいう"_qs << hexBytes("6182 a082 a200");
    // After 1 + 2 + 2 bytes the letter b still fits as 62; only the character after it is dropped.
    QTest::newRow("a single-byte character still fills the sixth byte")
        << u"aあいbう"_qs << hexBytes("6182 a082 a262");
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_qs << hexBytes("b1b2 b300 0000");
    QTest::newRow("vendor extension") << u"①髙"_qs << hexBytes("8740 fbfc 0000");
    QTest::newRow("unrepresentable becomes ?") << u"é田"_qs << hexBytes("3f93 6300 0000");
    // The first character takes two UTF-16 units in the string but must give a single 3F, not one
    // per unit.
    QTest::newRow("outside the BMP is one character")
        << u"\U0001F600田"_qs << hexBytes("3f93 6300 0000");
    // Four characters would need eight bytes. This surname is stored as three codes of its own
    // instead, so its fourth character is not lost.
    QTest::newRow("special surname") << u"雪柳堂筒"_qs << hexBytes("ec8c ec8d ec8e");
    QTest::newRow("second special surname") << u"霧柳堂筒"_qs << hexBytes("ec8f ec8d ec8e");
}

void TestNameCodes::textToBytes()
{
    QFETCH(QString, text);
    QFETCH(NameBytes, bytes);
    QCOMPARE(bytesOf(text), bytes);
}

void TestNameCodes::codesToText_data()
{
    QTest::addColumn<qint32>("code1");
    QTest::addColumn<qint32>("code2");
    QTest::addColumn<qint32>("code3");
    QTest::addColumn<QString>("text");

    QTest::newRow("three characters") << 0x8BCB << 0x8CB4 << 0x9193 << u"桐原蒼"_qs;
    QTest::newRow("one character") << 0x8F9F << 0 << 0 << u"勝"_qs;
    QTest::newRow("zero between codes is skipped") << 0x8F9F << 0 << 0x9363 << u"勝田"_qs;
    QTest::newRow("all zero") << 0 << 0 << 0 << QString();
    QTest::newRow("single-byte code") << 0x41 << 0 << 0 << u"A"_qs;
    QTest::newRow("half-width katakana straddling codes") << 0xB1B2 << 0xB300 << 0 << u"ｱｲｳ"_qs;
    // The bytes are 41 83 41 00, and 83 41 is one character split over two codes. Decoding code by
    // code would break it, so the codes have to be read as one run of bytes.
    QTest::newRow("double-byte character after an odd byte") << 0x4183 << 0x4100 << 0 << u"Aア"_qs;
    QTest::newRow("special surname") << 0xEC8C << 0xEC8D << 0xEC8E << u"雪柳堂筒"_qs;
    QTest::newRow("second special surname") << 0xEC8F << 0xEC8D << 0xEC8E << u"霧柳堂筒"_qs;
}

void TestNameCodes::codesToText()
{
    QFETCH(qint32, code1);
    QFETCH(qint32, code2);
    QFETCH(qint32, code3);
    QFETCH(QString, text);
    QCOMPARE(GFnc_ConvertNameStr(code1, code2, code3), text);
}

void TestNameCodes::storedNamesReadBackAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("kanji") << u"山本"_qs << u"山本"_qs;
    QTest::newRow("hiragana") << u"おとめ"_qs << u"おとめ"_qs;
    QTest::newRow("half-width katakana") << u"ﾀﾛｳ"_qs << u"ﾀﾛｳ"_qs;
    QTest::newRow("six ASCII letters") << u"Kotaro"_qs << u"Kotaro"_qs;
    QTest::newRow("mixed widths") << u"Aア1"_qs << u"Aア1"_qs;
    // The one row here whose text does not come back whole: the fourth character finds no room in
    // six bytes.
    QTest::newRow("four kanji keep three") << u"長谷川原"_qs << u"長谷川"_qs;
    QTest::newRow("special surname") << u"雪柳堂筒"_qs << u"雪柳堂筒"_qs;
}

void TestNameCodes::storedNamesReadBackAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    const std::array<qint32, 3> codes = codesOf(bytesOf(text));
    QCOMPARE(GFnc_ConvertNameStr(codes[0], codes[1], codes[2]), readBack);
}

void TestNameCodes::specialSurnamesNeedExactText()
{
    // No trimming or folding: with a space it is an ordinary four-character name, cut to three.
    QCOMPARE(bytesOf(u" 雪柳堂筒"_qs)[0], quint8(0x20));
    // The special codes work in the given name as well; only the whole sequence is special.
    QVERIFY(GFnc_ConvertNameStr(0xEC8C, 0xEC8D, 0) != u"雪柳堂筒"_qs);
    QCOMPARE(QString::fromLatin1(GVar_ProcName), QStringLiteral("GFnc_ConvertNameStr"));
}

void TestNameCodes::codesOutsideSixteenBitsFail()
{
    bool failed = false;
    try {
        // 0x10000 is the smallest value above the 16-bit range; it must raise an error and not be
        // cut to 0, which would read as an empty name.
        GFnc_ConvertNameStr(0x10000, 0, 0);
    } catch (const RuntimeError &) {
        failed = true;
    }
    QVERIFY(failed);
}

QTEST_GUILESS_MAIN(TestNameCodes)
#include "tst_namecodes.moc"
