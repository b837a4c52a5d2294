#include "platform/ConsoleText.h"

#include <QTest>

// What korivan-table writes for the player when its output goes to a file or a pipe: the text in
// the console's code page as programs like more read it, lines ending in CR LF.
class tst_consoleText : public QObject
{
    Q_OBJECT

private slots:
    void codePageBytes_data();
    void codePageBytes();
};

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

} // namespace

void tst_consoleText::codePageBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Japanese in 932") << u"使い方:"_qs << 932u << hex("8e67 82a2 95fb 3a");
    QTest::newRow("wave dash of the help's ranges") << u"1〜6"_qs << 932u << hex("31 8160 36");
    QTest::newRow("other characters of JIS in 932")
        << u"‖−¢£¬"_qs << 932u << hex("8161 817c 8191 8192 81ca");
    QTest::newRow("Windows' own look-alikes in 932")
        << u"～∥－￠￡￢"_qs << 932u << hex("8160 8161 817c 8191 8192 81ca");
    QTest::newRow("LF becomes CR LF") << u"a\nb\n"_qs << 932u << hex("61 0d0a 62 0d0a");
    QTest::newRow("CR LF stays one line end") << u"a\r\nb"_qs << 932u << hex("61 0d0a 62");
    // Best fit would write the yen sign as a backslash, a path separator in a file name.
    QTest::newRow("no best fit") << u"¥é"_qs << 932u << QByteArray("??");
    QTest::newRow("one mark for a character beyond 16 bits")
        << u"a🎌b"_qs << 932u << QByteArray("a?b");
    QTest::newRow("broken surrogate pairs")
        << (QString(QChar(0xDC00)) + u'x' + QChar(0xD800)) << 932u << QByteArray("?x?");
    // Not taken for a pair with the character after it: it costs only itself.
    QTest::newRow("a lone high surrogate before a character")
        << (QString(QChar(0xD800)) + u'x') << 932u << QByteArray("?x");
    QTest::newRow("Japanese in a Western console")
        << u"使い方 é\n"_qs << 437u << hex("3f3f3f 20 82 0d0a");
    QTest::newRow("UTF-8 console keeps every character")
        << u"使🎌\n"_qs << 65001u << hex("e4bdbf f09f8e8c 0d0a");
    QTest::newRow("nothing") << QString() << 932u << QByteArray();
}

void tst_consoleText::codePageBytes()
{
    QFETCH(QString, text);
    QFETCH(uint, codePage);
    QFETCH(QByteArray, bytes);
    QCOMPARE(consoleCodePageBytes(text, codePage), bytes);
}

QTEST_GUILESS_MAIN(tst_consoleText)
#include "tst_consoleText.moc"
