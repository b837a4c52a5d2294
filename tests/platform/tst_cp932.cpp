#include "platform/Cp932.h"

#include <QTest>

#include <optional>

// Lets a test column hold the optional, which QFETCH then takes out again under the same type.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

// Code page 932 through the system's converter: Windows' own table there, ICU's elsewhere. The
// same rows must pass on both, since an archive edited on one is played on the other.
class tst_cp932 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void singleByteRulesOnlyWhereBytesStandAlone_data();
    void singleByteRulesOnlyWhereBytesStandAlone();
    void malformedAt_data();
    void malformedAt();
    void decodingAtOnceAsCharacterByCharacter();
    void decodingShowsNoSubstituteOfTheSystem();
    void storedCharactersReadBack();
};

namespace {

// fromHex skips the spaces between the codes. The optional is the return type because a row's
// value must have exactly the type of its column. An empty string gives an optional that holds
// zero bytes, which is not the same as noCode.
std::optional<QByteArray> hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

const std::optional<QByteArray> noCode;

} // namespace

void tst_cp932::initTestCase()
{
    // Qt Test runs this slot first and skips the others when it fails, so a system without the
    // converter gives one failure and not one for each row.
    QVERIFY(Cp932::isAvailable());
}

void tst_cp932::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QByteArray>>("bytes");

    QTest::newRow("kanji") << u"桐原"_qs << hex("8bcb 8cb4");
    QTest::newRow("hiragana and katakana") << u"あア"_qs << hex("82a0 8341");
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_qs << hex("b1 b2 b3");
    QTest::newRow("mixed widths") << u"Aア1"_qs << hex("41 8341 31");
    QTest::newRow("special surname's characters")
        << u"雪霧柳堂筒"_qs << hex("90e1 96b6 96f6 93b0 939b");
    QTest::newRow("vendor circled digit") << u"①"_qs << hex("8740");
    QTest::newRow("vendor kanji") << u"髙"_qs << hex("fbfc");
    QTest::newRow("user-defined area") << u"\uE000"_qs << hex("f040");
    // 0x8160 belongs to U+FF5E. The similar U+301C has no code of its own and is refused in a row
    // further down.
    QTest::newRow("full-width tilde") << u"～"_qs << hex("8160");
    QTest::newRow("empty") << QString() << hex("");
    // Characters the code page lacks get no look-alike.
    QTest::newRow("outside the BMP") << u"𠮷"_qs << noCode;
    QTest::newRow("JIS wave dash") << u"\u301C"_qs << noCode;
    QTest::newRow("yen sign") << u"¥"_qs << noCode;
    QTest::newRow("accented letter") << u"é"_qs << noCode;
    QTest::newRow("replacement character") << u"\uFFFD"_qs << noCode;
    // The result is for the whole text: there are no partial bytes for the character that does
    // have a code.
    QTest::newRow("one missing spoils the text") << u"田é"_qs << noCode;
    QTest::newRow("private use only ICU has") << u"\uF86F"_qs << noCode;
    // Where the tables differ, Windows' codes hold.
    QTest::newRow("control U+001A") << u"\u001A"_qs << hex("1a");
    QTest::newRow("control U+001C") << u"\u001C"_qs << hex("1c");
    QTest::newRow("control U+007F") << u"\u007F"_qs << hex("7f");
    QTest::newRow("U+0080") << u"\u0080"_qs << hex("80");
    QTest::newRow("private use for 0xA0") << u"\uF8F0"_qs << hex("a0");
    QTest::newRow("private use for 0xFD to 0xFF") << u"\uF8F1\uF8F2\uF8F3"_qs << hex("fd fe ff");
    // Bytes with a rule of their own have to land among the ordinary ones in the order of the
    // text: 61, 1C, the pair 8341, A0, 62.
    QTest::newRow("between ordinary characters")
        << u"a\u001Cア\uF8F0b"_qs << hex("61 1c 8341 a0 62");
}

void tst_cp932::encode()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QByteArray>, bytes);
    QCOMPARE(Cp932::encode(text), bytes);
}

void tst_cp932::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("kanji") << QByteArray::fromHex("8bcb8cb4") << u"桐原"_qs;
    QTest::newRow("half-width katakana") << QByteArray::fromHex("b1b2") << u"ｱｲ"_qs;
    QTest::newRow("trail byte 0x80") << QByteArray::fromHex("8180") << u"÷"_qs;
    QTest::newRow("vendor characters") << QByteArray::fromHex("8740fbfc") << u"①髙"_qs;
    QTest::newRow("user-defined area") << QByteArray::fromHex("f040") << u"\uE000"_qs;
    QTest::newRow("middle dot itself") << QByteArray::fromHex("418145") << u"A・"_qs;
    // Two lead bytes that differ by their high bits: a cache of one character keyed on the low
    // ones would give 檗檗.
    QTest::newRow("lead bytes 0x9F and 0xE0") << QByteArray::fromHex("9f40e040") << u"檗漾"_qs;
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("controls as they are")
        << QByteArray::fromHex("1a1c7f") << u"\u001A\u001C\u007F"_qs;
    QTest::newRow("single bytes of Windows")
        << QByteArray::fromHex("80a0fdfeff") << u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"_qs;
    QTest::newRow("unassigned pair") << QByteArray::fromHex("418540") << u"A"_qs + bad;
    QTest::newRow("unassigned pair between characters")
        << QByteArray::fromHex("41eb4042") << u"A"_qs + bad + u"B"_qs;
    QTest::newRow("lead byte at the end") << QByteArray::fromHex("4181") << u"A"_qs + bad;
    QTest::newRow("lead byte before no trail byte")
        << QByteArray::fromHex("8120b1") << bad + u" ｱ"_qs;
    QTest::newRow("lead byte before a special byte")
        << QByteArray::fromHex("817f") << bad + u"\u007F"_qs;
    QTest::newRow("beside a genuine middle dot")
        << QByteArray::fromHex("81458540") << u"・"_qs + bad;
    // 0x80 and 0xA0 are trail bytes too: their own rule holds only where they stand alone.
    QTest::newRow("trail byte 0xA0") << QByteArray::fromHex("4182a042") << u"AあB"_qs;
    QTest::newRow("0xA0 alone after a pair") << QByteArray::fromHex("82a0a0") << u"あ\uF8F0"_qs;
    QTest::newRow("0xA0 alone after a single byte") << QByteArray::fromHex("41a0") << u"A\uF8F0"_qs;
    QTest::newRow("0xA0 ending an unassigned pair") << QByteArray::fromHex("85a0") << bad;
    QTest::newRow("a lead byte as a trail byte, then 0xA0 alone")
        << QByteArray::fromHex("8182a0") << u"≠\uF8F0"_qs;
    QTest::newRow("control code after a pair") << QByteArray::fromHex("82a01a") << u"あ\u001A"_qs;
    QTest::newRow("lead byte at the end after a pair")
        << QByteArray::fromHex("82a082") << u"あ"_qs + bad;
    // Long enough for runs of ASCII to be taken eight bytes at a time.
    QTest::newRow("a row of a file")
        << QByteArray::fromHex("322c31322c8bcb8cb42c2c313436372c2c2c2c2c2c82a0a02c1a2c31")
        << u"2,12,桐原,,1467,,,,,,あ\uF8F0,\u001A,1"_qs;
}

void tst_cp932::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::decode(bytes), text);
    // toUtf8 must agree with decode on the same rows, replacement characters included.
    QCOMPARE(Cp932::toUtf8(bytes), text.toUtf8());
}

void tst_cp932::singleByteRulesOnlyWhereBytesStandAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rules");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("ASCII and half-width katakana") << QByteArray::fromHex("41b1") << false;
    // 0xA0 occurs here, but as the second half of a pair; a plain search for the byte would give
    // the wrong answer.
    QTest::newRow("hiragana with trail byte 0xA0") << QByteArray::fromHex("82a082a2") << false;
    QTest::newRow("trail byte 0x80") << QByteArray::fromHex("8180") << false;
    QTest::newRow("unassigned pair ending in 0xA0") << QByteArray::fromHex("85a0") << false;
    QTest::newRow("0xA0 alone") << QByteArray::fromHex("41a0") << true;
    QTest::newRow("0xA0 alone after a pair") << QByteArray::fromHex("82a0a0") << true;
    QTest::newRow("a lead byte as a trail byte, then 0xA0 alone")
        << QByteArray::fromHex("8182a0") << true;
    QTest::newRow("control code after a pair") << QByteArray::fromHex("82a01a") << true;
    // 0x7F is the gap in the trail range, so it stands alone even after a lead byte.
    QTest::newRow("control code after a lead byte") << QByteArray::fromHex("817f") << true;
    QTest::newRow("0xFD to 0xFF") << QByteArray::fromHex("82a0fd") << true;
}

void tst_cp932::singleByteRulesOnlyWhereBytesStandAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rules);
    QCOMPARE(Cp932::needsSingleByteRules(bytes), rules);
}

void tst_cp932::malformedAt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("at");

    // -1 means that no byte is out of place; otherwise the result is the index of the offending
    // byte.
    QTest::newRow("empty") << QByteArray() << qsizetype(-1);
    // 0x1A and 0x7F pass here although needsSingleByteRules answers true for them: having a rule
    // of its own does not make a byte malformed.
    QTest::newRow("ASCII, controls and half-width katakana")
        << QByteArray::fromHex("411a7fb1df") << qsizetype(-1);
    QTest::newRow("pairs, 0x80 and 0xA0 as trail bytes")
        << QByteArray::fromHex("8180 82a0 fcfc") << qsizetype(-1);
    QTest::newRow("a lead byte at the end") << QByteArray::fromHex("414181") << qsizetype(2);
    // The index is that of the lead byte left without a partner, not of the 0x7F after it.
    QTest::newRow("a lead byte before no trail byte")
        << QByteArray::fromHex("82a0817f") << qsizetype(2);
    QTest::newRow("0xA0 alone after eight ASCII bytes")
        << QByteArray("12345678\xA0") << qsizetype(8);
    QTest::newRow("0x80 alone") << QByteArray::fromHex("80") << qsizetype(0);
    QTest::newRow("0xFD alone after a pair") << QByteArray::fromHex("82a0fd") << qsizetype(2);
}

void tst_cp932::malformedAt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, at);
    QCOMPARE(Cp932::malformedAt(bytes), at);
}

void tst_cp932::decodingAtOnceAsCharacterByCharacter()
{
    // Every text of up to four bytes from a few that pair, stand alone or have rules of their
    // own: decoded at once, it reads as its characters decoded one by one, each a lead byte with
    // the trail byte after it or one byte alone.
    const QByteArray alphabet = QByteArray::fromHex("41 40 b1 81 82 85 e0 fc 80 a0 1a 7f fd");
    const auto isLead
        = [](quint8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    const auto isTrail = [](quint8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; };
    // The empty text is the seed. Thirteen bytes in the alphabet give 1 + 13 + 169 + 2197 + 28561
    // = 30,941 texts in the end.
    QList<QByteArray> texts {QByteArray()};
    // The list grows while it is walked: a text shorter than four bytes appends its thirteen
    // extensions, and size() is read again each time. The text is copied out because append may
    // move the list's elements.
    for (qsizetype at = 0; at < texts.size(); ++at) {
        const QByteArray text = texts.at(at);
        if (text.size() < 4) {
            for (const char byte : alphabet)
                texts.append(text + byte);
        }
        QString expected;
        for (qsizetype i = 0; i < text.size();) {
            // A lead byte counts as two only with a trail byte behind it, so one at the end goes
            // alone. 81 82 A0 splits into 81 82 and A0.
            const qsizetype length
                = isLead(quint8(text[i])) && i + 1 < text.size() && isTrail(quint8(text[i + 1]))
                ? 2
                : 1;
            expected += Cp932::decode(text.mid(i, length));
            i += length;
        }
        QVERIFY2(Cp932::decode(text) == expected, text.toHex(' ').constData());
        QVERIFY2(Cp932::toUtf8(text) == expected.toUtf8(), text.toHex(' ').constData());
    }
}

void tst_cp932::decodingShowsNoSubstituteOfTheSystem()
{
    // Every byte and pair: what forms no character shows as U+FFFD, never as a character that
    // would pass for a real one ("・" from Windows, U+001A from ICU) or as nothing at all.
    int replaced = 0;
    for (int first = 1; first < 256; ++first) {
        // Second 0 stands for no second byte, so the first byte is also tried alone: 255 * 256 =
        // 65,280 inputs in all.
        for (int second = 0; second < 256; ++second) {
            QByteArray bytes(1, char(first));
            if (second != 0)
                bytes.append(char(second));
            const QString text = Cp932::decode(bytes);
            QVERIFY2(!text.isEmpty(), bytes.toHex().constData());
            QVERIFY2(!text.contains(u'・') || bytes == "\x81\x45" || bytes.contains("\x81\x45"),
                bytes.toHex().constData());
            QVERIFY2(!text.contains(u'\x1A') || bytes.contains('\x1A'), bytes.toHex().constData());
            // The lone lead bytes are 31 from 0x81 to 0x9F and 29 from 0xE0 to 0xFC. The count
            // proves that the loop met bad input at all, which the checks above would not notice.
            replaced += int(text.count(QChar::ReplacementCharacter));
        }
    }
    // Lone lead bytes alone make 60 of them, and pairs after every lead byte many more.
    QVERIFY(replaced > 60);
}

void tst_cp932::storedCharactersReadBack()
{
    // Each character with a code reads back from that code; a name renamed to itself keeps its
    // bytes.
    for (char32_t ch = 1; ch < 0x10000; ++ch) {
        // Halves of surrogate pairs are no characters by themselves.
        if (ch >= 0xD800 && ch < 0xE000)
            continue;
        const QString text {QChar(char16_t(ch))};
        const std::optional<QByteArray> bytes = Cp932::encode(text);
        if (!bytes)
            continue;
        QVERIFY2(!bytes->isEmpty(), qPrintable(QString::number(ch, 16)));
        // The bytes are compared, not the characters. If encode finds no code on the way back, its
        // empty optional differs from the bytes and the check fails too.
        QVERIFY2(Cp932::encode(Cp932::decode(*bytes)) == bytes,
            qPrintable(QStringLiteral("U+%1 %2 -> U+%3")
                           .arg(uint(ch), 4, 16, QLatin1Char('0'))
                           .arg(QString::fromLatin1(bytes->toHex()))
                           .arg(QString::fromLatin1(Cp932::decode(*bytes).toUtf8().toHex()))));
    }
}

// Makes a main with QCoreApplication only, so no display is needed. The moc output has to follow
// the class, which is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_cp932)
#include "tst_cp932.moc"
