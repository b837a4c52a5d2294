/*
 * Table-driven tests feed byte strings to readCsv and compare either the whole table of rows or
 * the exact error line and Japanese message. The writing tests go the other way, fixing what
 * writeCsv puts out and then reading it back. The guard tests do the same for single cells, adding
 * an apostrophe and taking it away again around a write and a read. A last group uses Qt's own
 * strict UTF-8 decoder as the reference for which bytes the reader has to take.
 */
#include "patch/Csv.h"
#include "platform/Cp932.h"

#include <QStringDecoder>
#include <QTest>

namespace {

using Rows = QList<CsvRow>;

// Encodes one UTF-16 unit at a time and unwraps each result with value(). It is therefore fit only
// for text whose characters take a single unit and exist in code page 932; a surrogate pair would
// be torn in half.
QByteArray cp932(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += Cp932::encode(QStringView(&c, 1)).value();
    return bytes;
}

} // namespace

// Qt Test runs the private slots. Where a slot has a partner ending in _data, the partner runs
// first and fills a table, and the slot then runs once for each row of it.
class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void writesQuotedCrLfWithMark();
    void writtenRowsReadBack_data();
    void writtenRowsReadBack();
    void guardsFormulaCells_data();
    void guardsFormulaCells();
    void utf8AsTheStrictDecoderTakesIt_data();
    void utf8AsTheStrictDecoderTakesIt();
};

void TestCsv::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");

    // The rows that the first six variants share: mark, line ends, quoting and encoding may
    // differ, yet the table read has to be the same.
    const Rows two {{u"姓"_qs, u"名"_qs}, {u"新規"_qs, u"武将"_qs}};
    QTest::newRow("UTF-8 with mark, CR LF")
        << QByteArray("\xEF\xBB\xBF") + u"姓,名\r\n新規,武将\r\n"_qs.toUtf8() << two;
    QTest::newRow("UTF-8 without mark") << u"姓,名\r\n新規,武将\r\n"_qs.toUtf8() << two;
    QTest::newRow("LF") << u"姓,名\n新規,武将\n"_qs.toUtf8() << two;
    QTest::newRow("no line end after the last record") << u"姓,名\n新規,武将"_qs.toUtf8() << two;
    QTest::newRow("every cell quoted")
        << u"\"姓\",\"名\"\r\n\"新規\",\"武将\"\r\n"_qs.toUtf8() << two;
    QTest::newRow("code page 932") << cp932(u"姓,名\r\n新規,武将\r\n"_qs) << two;
    // 0x5C, the trail byte of "ソ" and "表", is a backslash on its own: no escape in CSV anyway.
    QTest::newRow("code page 932 trail byte 0x5C")
        << cp932(u"ソ,表\r\n"_qs) << Rows {{u"ソ"_qs, u"表"_qs}};
    // Here 0xB6 and 0xC5 are one character each. 0xB6 cannot start a UTF-8 character, so with no
    // mark in front the bytes have to be taken as code page 932.
    QTest::newRow("half-width katakana in code page 932")
        << QByteArray("\xB6\xC5,x\r\n") << Rows {{u"ｶﾅ"_qs, u"x"_qs}};
    // No bytes give no rows at all, not one row with an empty cell. The file holding just a mark,
    // further down, follows the same rule.
    QTest::newRow("empty file") << QByteArray() << Rows {};
    // Only the first mark is taken off; the second stays in the cell as U+FEFF. The literal is
    // broken before the letter because "a" is a hex digit and would otherwise become part of the
    // \xBF escape.
    QTest::newRow("a second mark is a character") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                "a\r\n")
                                                  << Rows {{u"\uFEFFa"_qs}};
    QTest::newRow("marks at the start of a cell are characters") << QByteArray(
        "a,\xEF\xBB\xBF\xEF\xBB\xBF"
        "b\r\n") << Rows {{u"a"_qs, u"\uFEFF\uFEFFb"_qs}};
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << Rows {};
    // An empty line is a record of one empty cell. The line end after the last record opens no
    // further one, so the four line ends here give four rows.
    QTest::newRow("empty line inside and at the end")
        << QByteArray("a\r\n\r\nb\r\n\r\n") << Rows {{u"a"_qs}, {u""_qs}, {u"b"_qs}, {u""_qs}};
    // A comma at the end of a line leaves one more empty cell after it: two commas make three
    // cells.
    QTest::newRow("empty cells") << QByteArray(",a,\r\n,,\r\n")
                                 << Rows {{u""_qs, u"a"_qs, u""_qs}, {u""_qs, u""_qs, u""_qs}};
    // A doubled quote stands for one quote, and line breaks inside quotes keep their own form: CR
    // LF stays CR LF and LF stays LF.
    QTest::newRow("quoted comma, quote and line breaks")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"1\r\n2\",\"3\n4\"\r\nnext\r\n")
        << Rows {{u"a,b"_qs, u"say \"hi\""_qs, u"1\r\n2"_qs, u"3\n4"_qs}, {u"next"_qs}};
    QTest::newRow("quoted empty cell") << QByteArray("\"\",x\r\n") << Rows {{u""_qs, u"x"_qs}};
    QTest::newRow("spaces kept") << QByteArray(" 12 , a b \r\n")
                                 << Rows {{u" 12 "_qs, u" a b "_qs}};
    QTest::newRow("lone CR ends a record") << QByteArray("a\rb\r") << Rows {{u"a"_qs}, {u"b"_qs}};
    // U+FFFD is also what decoders put in place of broken bytes. Properly encoded in the file it
    // is ordinary text and must not be mistaken for a decoding error.
    QTest::newRow("replacement character is a character")
        << u"\uFFFD,a\r\n"_qs.toUtf8() << Rows {{u"\uFFFD"_qs, u"a"_qs}};
    // Cells are found four characters at a time: separators at every place in such a group,
    // characters just below and above ',' and ones whose low bits are ',' or '"'.
    QTest::newRow("cells long and short around every separator place")
        << u"abcdefghij,+-*,\u802C\u8022,\u9BD6\r\n\r\n,,,x,1234567\n \t!#"_qs.toUtf8()
        << Rows {{u"abcdefghij"_qs, u"+-*"_qs, u"\u802C\u8022"_qs, u"\u9BD6"_qs}, {u""_qs},
               {u""_qs, u""_qs, u""_qs, u"x"_qs, u"1234567"_qs}, {u" \t!#"_qs}};
    QTest::newRow("rows of differing width")
        << QByteArray("a,b,c\nd\n") << Rows {{u"a"_qs, u"b"_qs, u"c"_qs}, {u"d"_qs}};
}

void TestCsv::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    const auto result = readCsv(bytes);
    // Reports the reader's own line and reason. QFAIL leaves the function, so the std::get below
    // it runs only when the variant holds a table.
    if (const CsvError *failure = std::get_if<CsvError>(&result))
        QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(failure->line).arg(failure->reason)));
    QCOMPARE(std::get<CsvTable>(result).rows(), rows);
}

void TestCsv::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<QString>("reason");

    // The error names the line where the open cell began, 2, not the line where the file ran out.
    QTest::newRow("quote never closed") << QByteArray("a\r\n\"open,\r\nstill\r\n") << qsizetype(2)
                                        << u"引用符で始まるセルが閉じられていません。"_qs;
    QTest::newRow("text after a closing quote") << QByteArray("a\r\n\"x\"y,b\r\n") << qsizetype(2)
                                                << u"閉じた引用符の後に文字があります。"_qs;
    QTest::newRow("quote inside an unquoted cell")
        << QByteArray("a\r\nb\"c\r\n") << qsizetype(2)
        << u"引用符で囲まれていないセルの中に引用符があります。"_qs;
    QTest::newRow("quote far into an unquoted cell")
        << QByteArray("a,bcdefgh\"i\r\n") << qsizetype(1)
        << u"引用符で囲まれていないセルの中に引用符があります。"_qs;
    // Spaces belong to the cell, so the space has already begun an unquoted cell when the quote
    // arrives.
    QTest::newRow("space before an opening quote") << QByteArray(
        " \"a\"\r\n") << qsizetype(1) << u"引用符で囲まれていないセルの中に引用符があります。"_qs;
    QTest::newRow("line counted past a quoted line break")
        << QByteArray("\"a\r\nb\",c\r\nd\"\r\n") << qsizetype(3)
        << u"引用符で囲まれていないセルの中に引用符があります。"_qs;
    // The mark settles the encoding. The bytes 0x82 0xA0 are a valid code page 932 pair, but after
    // a mark the reader must not fall back to that encoding.
    QTest::newRow("broken UTF-8 after a mark") << QByteArray(
        "\xEF\xBB\xBF"
        "a\r\n\x82\xA0\r\n") << qsizetype(2) << u"UTF-8 として読めないバイトがあります。"_qs;
    // The length 8 has to be given because the data holds zero bytes; without it QByteArray would
    // stop at the first one.
    QTest::newRow("UTF-16")
        << QByteArray("\xFF\xFE"
                      "a\0"
                      "\r\0\n\0",
               8)
        << qsizetype(1)
        << u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。"_qs;
    QTest::newRow("UTF-16 big-endian")
        << QByteArray("\xFE\xFF"
                      "\0a"
                      "\0\r\0\n",
               8)
        << qsizetype(1)
        << u"UTF-16 のファイルは読めません。UTF-8 か Shift_JIS の CSV として保存してください。"_qs;
    QTest::newRow("neither encoding: a lead byte without its trail byte")
        << QByteArray("ok\r\n\x82") << qsizetype(2)
        << u"UTF-8 としても Shift_JIS としても読めない文字があります。"_qs;
    QTest::newRow("neither encoding: a byte code page 932 never uses")
        << QByteArray("ok\r\nok\r\n\xFF") << qsizetype(3)
        << u"UTF-8 としても Shift_JIS としても読めない文字があります。"_qs;
    // A well-formed pair with no character assigned to it gets its own message, apart from the one
    // for bytes that cannot form a pair.
    QTest::newRow("code page 932 code with no character")
        << QByteArray("ok\r\n\x85\x40\r\n") << qsizetype(2)
        << u"Shift_JIS に割り当てのない文字コードがあります。"_qs;
    QTest::newRow("code page 932 code with no character after lines of characters")
        << QByteArray("1,12345678,\x82\xA0\r\n\x8B\xCB,2,12345678\r\nabc,\x82\xA0\x85\x40\r\n")
        << qsizetype(3) << u"Shift_JIS に割り当てのない文字コードがあります。"_qs;
    QTest::newRow("too large") << QByteArray(maxCsvBytes + 1, 'a') << qsizetype(0)
                               << u"ファイルが大きすぎます（16 MB まで）。"_qs;
    // N commas separate N + 1 cells, so this single line goes exactly one cell over the limit.
    QTest::newRow("too many cells")
        << QByteArray(maxCsvCells, ',') << qsizetype(1) << u"セルが多すぎます。"_qs;
}

void TestCsv::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, line);
    QFETCH(QString, reason);
    const auto result = readCsv(bytes);
    QVERIFY(std::holds_alternative<CsvError>(result));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(std::get<CsvError>(result), (CsvError {line, reason}));
}

void TestCsv::writesQuotedCrLfWithMark()
{
    // Covers both sides of the quoting rule: a comma, a quote or a line break gets a cell quoted,
    // plain and empty cells stay bare. The line feed inside the cell is not turned into CR LF.
    const QByteArray written = writeCsv({{u"姓"_qs, u"a,b"_qs, u""_qs}, {u"x\"y"_qs, u"1\n2"_qs}});
    QCOMPARE(written,
        QByteArray("\xEF\xBB\xBF") + u"姓,\"a,b\",\r\n\"x\"\"y\",\"1\n2\"\r\n"_qs.toUtf8());
}

void TestCsv::writtenRowsReadBack_data()
{
    QTest::addColumn<Rows>("rows");

    QTest::newRow("plain") << Rows {{u"1"_qs, u"新規"_qs, u"x:00ff"_qs}};
    // Each special character stands alone in a cell. A bare CR matters as much as LF here, since
    // the reader ends a record at either.
    QTest::newRow("every special character")
        << Rows {{u"\""_qs, u","_qs, u"\r"_qs, u"\n"_qs, u"\r\n"_qs, u"\"\""_qs, u" "_qs}};
    QTest::newRow("empty rows and cells") << Rows {{u""_qs}, {u""_qs, u""_qs}, {u"a"_qs}, {u""_qs}};
}

void TestCsv::writtenRowsReadBack()
{
    QFETCH(Rows, rows);
    const auto result = readCsv(writeCsv(rows));
    QVERIFY(std::holds_alternative<CsvTable>(result));
    QCOMPARE(std::get<CsvTable>(result).rows(), rows);
}

void TestCsv::guardsFormulaCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guarded");

    QTest::newRow("plain") << u"新規"_qs << u"新規"_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
    QTest::newRow("formula") << u"=1+1"_qs << u"'=1+1"_qs;
    QTest::newRow("plus") << u"+A1"_qs << u"'+A1"_qs;
    QTest::newRow("minus") << u"-A1"_qs << u"'-A1"_qs;
    QTest::newRow("at") << u"@SUM"_qs << u"'@SUM"_qs;
    // A text that already begins with an apostrophe gets a second one. Taking exactly one away
    // then gives back 'a and not a.
    QTest::newRow("apostrophe") << u"'a"_qs << u"''a"_qs;
    QTest::newRow("inside only") << u"a=b"_qs << u"a=b"_qs;
    // What a spreadsheet would read as a number, a date, a time or a truth value and save
    // otherwise: 000123 as 123, 1e5 as 1.00E+05, 1-2 as a date.
    for (const char16_t *name : {u"000123", u"0012", u"1e5", u"1.50", u"1-2", u"1/2", u"12:30",
             u"10%", u"TRUE", u"=A1", u"-5", u"＋１", u"(1)", u".5", u"$5", u"￥100", u"true",
             u"False", u"ｆａｌｓｅ", u"１２", u"＝A1"}) {
        const QString text = QString::fromUtf16(name);
        QTest::newRow(qPrintable(text)) << text << u'\'' + text;
    }
    QTest::newRow("truth value inside a name") << u"TRUE1"_qs << u"TRUE1"_qs;
    QTest::newRow("letter") << u"a1"_qs << u"a1"_qs;
    QTest::newRow("full-width space first") << u"\u3000森"_qs << u"\u3000森"_qs;
    QTest::newRow("kanji numeral") << u"一郎"_qs << u"一郎"_qs;
    // A circled digit is guarded although the kanji numeral in the row above is not.
    QTest::newRow("circled digit") << u"①"_qs << u"'①"_qs;
}

// A guarded cell reads back as the text itself, through the file as written and as a
// spreadsheet saves it again: every text cell quoted, the apostrophe kept as a character.
void TestCsv::guardsFormulaCells()
{
    QFETCH(QString, text);
    QFETCH(QString, guarded);
    QCOMPARE(guardedCell(text), guarded);
    QCOMPARE(unguardedCell(guarded), text);
    const Rows written {{u"姓"_qs, u"名"_qs}, {guarded, u"x"_qs}};
    // The second file is put together by hand the way a spreadsheet saves: no mark, LF line ends,
    // all cells quoted. None of the texts holds a quote, so nothing needs doubling.
    for (const QByteArray &file : {writeCsv(written),
             QByteArray(
                 "\"\xE5\xA7\x93\",\"\xE5\x90\x8D\"\n\"" + guarded.toUtf8() + "\",\"x\"\n")}) {
        const auto read = readCsv(file);
        QVERIFY(std::holds_alternative<CsvTable>(read));
        QCOMPARE(unguardedCell(std::get<CsvTable>(read).rows().at(1).at(0)), text);
    }
}

// Well-formed and malformed sequences at the edges of UTF-8. For example F4 8F BF BF is U+10FFFF,
// the last code point, while F4 90 80 80 would be U+110000.
void TestCsv::utf8AsTheStrictDecoderTakesIt_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << QByteArray("a,\xE5\xA7\x93");
    QTest::newRow("overlong two bytes") << QByteArray("a,\xC0\x80");
    QTest::newRow("overlong three bytes") << QByteArray("a,\xE0\x80\xAF");
    QTest::newRow("surrogate") << QByteArray("a,\xED\xA0\x80");
    QTest::newRow("last code point") << QByteArray("a,\xF4\x8F\xBF\xBF");
    QTest::newRow("past the last code point") << QByteArray("a,\xF4\x90\x80\x80");
    QTest::newRow("noncharacter") << QByteArray("a,\xEF\xBF\xBE");
    QTest::newRow("lone continuation byte") << QByteArray("a,\x80");
    QTest::newRow("cut short at the end") << QByteArray("a,\xE5\xA7");
    QTest::newRow("cut short before a comma") << QByteArray("\xE5\xA7,a");
    QTest::newRow("five-byte form") << QByteArray("a,\xF8\x88\x80\x80\x80");
}

// A file with a mark is read when the strict decoder reads it whole, and refused when it does
// not; a character cut short at the end is refused too, not dropped.
void TestCsv::utf8AsTheStrictDecoderTakesIt()
{
    QFETCH(QByteArray, bytes);
    // Stateless makes a character cut off at the end an error. A decoder with state would hold the
    // bytes back for the next call and report none.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Turning the result into a QString is what runs the decoder, so hasError() has an answer only
    // after this line.
    const QString text = decoder.decode(bytes);
    // The mark in front rules out code page 932, which might otherwise accept some of these bytes.
    const auto result = readCsv("\xEF\xBB\xBF" + bytes);
    QCOMPARE(std::holds_alternative<CsvTable>(result), !decoder.hasError());
    // Splitting at commas is enough for the expected row because none of the byte strings holds a
    // quote or a line end.
    if (const CsvTable *table = std::get_if<CsvTable>(&result))
        QCOMPARE(table->rows(), (Rows {text.split(u',')}));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
