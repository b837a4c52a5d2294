/*
 * Feeds broken input to the program through two doors: start-up with a bad taiki.kvx, and the
 * import button with an officer file of a given size. The data functions pair each input with its
 * expected outcome. The test bodies put the input into a fresh TestPlatform folder, run Main() or
 * btnImport_Click(), and read the result from the messages and end count the platform recorded.
 * Scenarios are global, so the start-up test empties them after each run, while the import test
 * compares them with a copy taken before the click.
 */
#include "ArchiveFixtures.h"
#include "CodeWriter.h"
#include "support/TestPlatform.h"

#include "codec/LS11Records.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "window/Main.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>

// Damaged archives at start-up and exchange files of every size rule, each through the program's
// real path: the expected message, the expected end (or none) and nothing else.
class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    void damagedArchive_data();
    void damagedArchive();
    void exchangeFile_data();
    void exchangeFile();

private:
    // Expected descriptions come from RuntimeError itself, so the rows follow its wording instead
    // of repeating it.
    static QString index() { return RuntimeError::subscriptOutOfRange().description(); }
    static QString overflow() { return RuntimeError::overflow().description(); }
};

namespace {

// These markers go in the kind column; a row with an empty kind has its bytes written as an
// ordinary file.
const QString missing = QStringLiteral("<missing>");
const QString folder = QStringLiteral("<folder>");
const QString anyText; // the row leaves this part of the message to the implementation

// An archive of one entry of 70 x officers bytes: literal 0, then one back-reference that fills
// the rest with copies of it.
QByteArray archiveOfBlockSize(qint64 size)
{
    // Codes above 256 are distances, so 257 points one byte back, and the following code is the
    // copy length less 3. For size 105 the code is 101: 104 copied bytes after the one literal.
    return singleEntryArchive(CodeWriter().code(0).code(257).code(size - 4).bytes(), size);
}

// Writes the input where the program will look for it.
void place(
    TestPlatform &platform, const QString &name, const QString &kind, const QByteArray &bytes)
{
    if (kind == missing)
        return;
    if (kind == folder) {
        QVERIFY(QDir(platform.path(QString())).mkdir(name));
        return;
    }
    platform.writeFile(name, bytes);
}

} // namespace

void HostileInputTest::damagedArchive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("procedure");

    // The length is passed explicitly because the second byte is zero, where a plain C string
    // would end.
    const QByteArray abc("\x18\x00", 2);
    const QByteArray none;

    QTest::newRow("shorter than its dictionary")
        << QString() << QByteArray(headerMagic.data(), headerMagic.size()).append(100, '\0')
        << index() << "Sub_SetHeaderDict";
    // The table of one entry ends at 276 + 12 = 288, so 281 bytes cut into it.
    QTest::newRow("table cut off")
        << QString() << craftedArchive({{2, 3}}, abc).left(281) << index() << "Sub_SetHeaderPos";
    // The third field is where the entry's data starts, which also fixes the table's length. Here
    // that is five bytes past the regular 288; the five bytes added to the data keep the two
    // encoded bytes inside the file, so only the table length is at fault.
    QTest::newRow("table length not a multiple of 12")
        << QString() << craftedArchive({{2, 3, 276 + 12 + 5}}, abc + QByteArray(5, '\0')) << index()
        << "Sub_SetHeaderPos";
    // Data starting at 276 leaves no room for even one entry.
    QTest::newRow("table length zero")
        << QString() << craftedArchive({{2, 3, 276}}, abc) << index() << "Sub_SetHeaderPos";
    // 2^31 is one more than a signed 32-bit number holds, hence overflow and not a bad index.
    QTest::newRow("table field of 2^31") << QString() << craftedArchive({{0x80000000LL, 3}}, abc)
                                         << overflow() << "Sub_SetHeaderPos";
    QTest::newRow("EncSize 0") << QString() << craftedArchive({{0, 3}}, abc) << index()
                               << "Sub_SetHeaderPos";
    // Unlike an EncSize of 0, which is refused while the table is read, this one is reported from
    // the decoding step.
    QTest::newRow("DecSize 0") << QString() << craftedArchive({{2, 0}}, abc) << index()
                               << "Fnc_DecodeDictVal";
    QTest::newRow("data past the end")
        << QString() << craftedArchive({{40, 3}}, abc) << index() << "Sub_SetHeaderPos";
    QTest::newRow("data appends nothing")
        << QString() << singleEntryArchive(QByteArray(1, '\xff'), 3) << index() << anyText;
    // 256 is a distance of 0: the code is read but adds no output, so the three claimed bytes
    // never come.
    QTest::newRow("only a no-op code")
        << QString() << singleEntryArchive(CodeWriter().code(256).bytes(), 3) << index() << anyText;
    // Only one byte has been output when 256 + 2 asks for a copy from two bytes back.
    QTest::newRow("distance beyond the output")
        << QString() << singleEntryArchive(CodeWriter().code(0).code(256 + 2).code(1).bytes(), 9)
        << index() << "Sub_PutDictVal";
    QTest::newRow("prefix of 32 bits")
        << QString() << singleEntryArchive(CodeWriter().bits(32, true).bits(1, false).bytes(), 3)
        << index() << "Fnc_GetWeylVal";
    // Thirty ones and a zero make the prefix 2^31 - 2; the 31 one bits after it add 2^31 - 1,
    // which takes the sum past the signed 32-bit range.
    QTest::newRow("code value above 2^31 - 1")
        << QString()
        << singleEntryArchive(CodeWriter().bits(30, true).bits(1, false).bits(31, true).bytes(), 3)
        << overflow() << "Fnc_GetPosVal";
    QTest::newRow("DecSize above 16 MiB")
        << QString() << craftedArchive({{2, 16'777'217}}, abc) << anyText << anyText;
    // The table claims only 3 bytes, so a check of DecSize alone would let this through; the copy
    // length itself has to be limited.
    QTest::newRow("copy of more than 16 MiB")
        << QString()
        << singleEntryArchive(CodeWriter().code(0).code(257).code(16'777'216).bytes(), 3) << anyText
        << anyText;
    // All 40 entries share the same two data bytes, and each claim of 1,000,000 is below 16 MiB:
    // only the total is excessive.
    QTest::newRow("40 entries padded to 40 MB in all")
        << QString() << craftedArchive(QList<CraftedEntry>(40, {2, 1'000'000, 276 + 12 * 40}), abc)
        << anyText << anyText;
    // At 70 bytes an officer, 105 bytes are 1.5 officers and 245 are 3.5. These rows rest on the
    // count being rounded up, to 2 and 4, which would need 140 and 280 bytes.
    QTest::newRow("block too short for its officers (105 bytes)")
        << QString() << archiveOfBlockSize(105) << index() << anyText;
    QTest::newRow("block too short for its officers (245 bytes)")
        << QString() << archiveOfBlockSize(245) << index() << anyText;
    // Half an officer counts as none here, so the block is refused for being empty rather than too
    // short.
    QTest::newRow("block of no officers (35 bytes)")
        << QString() << archiveOfBlockSize(35) << anyText << anyText;
    QTest::newRow("empty file") << QString() << none << anyText << "GFnc_ReadFile";
    // A folder is no file: it is reported like a missing one.
    QTest::newRow("a folder named taiki.kvx") << folder << none << QString() << QString();
    QTest::newRow("missing file") << missing << none << QString() << QString();
}

void HostileInputTest::damagedArchive()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, archive);
    QFETCH(QString, description);
    QFETCH(QString, procedure);

    TestPlatform platform;
    place(platform, QStringLiteral("taiki.kvx"), kind, archive);
    std::unique_ptr<frmVELMO> window;
    // When the program ends, the exception leaves the window pointer null; endCount below confirms
    // that it really ended, and only once.
    try {
        window = Main();
    } catch (const ProgramEnded &) {
    }
    // Done before the first check, because a failing check returns at once and would leave
    // scenarios behind for the next row.
    writableScenarios().clear();

    QVERIFY2(!window, "a damaged archive was loaded");
    for (const QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), "a window was shown");
    QCOMPARE(platform.endCount, 1);
    QCOMPARE(platform.messages.size(), 1);
    const TestPlatform::Message &message = platform.messages.constFirst();
    // A file that is not there gets a plain input warning, not the unexpected-error message the
    // other rows are parsed for, so the two expected texts are not used.
    if (kind == missing || kind == folder) {
        QCOMPARE(message.prompt, QStringLiteral("指定されたファイルは存在しません。"));
        QCOMPARE(message.style, int(vbExclamation));
        QCOMPARE(message.title, QStringLiteral("入力エラー"));
        return;
    }
    const std::optional<TestPlatform::UnexpectedError> error
        = TestPlatform::unexpectedError(message);
    QVERIFY2(error, qPrintable(message.prompt));
    QVERIFY(!error->description.isEmpty());
    QVERIFY(!error->procName.isEmpty());
    // An empty expectation skips the comparison, but the checks above still demand some
    // description and some procedure name.
    if (!description.isEmpty())
        QCOMPARE(error->description, description);
    if (!procedure.isEmpty())
        QCOMPARE(error->procName, procedure);
}

void HostileInputTest::exchangeFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("imported");

    // Acceptance does not simply grow with size: 104 bytes pass, 105 and 121 are refused, and 122
    // pass again. The neighbouring sizes pin down both edges.
    for (const int size : {70, 71, 104, 122, 140, 175, 209, 245})
        QTest::addRow("%d bytes", size) << QString() << size << true;
    for (const int size : {0, 1, 35, 36, 69, 105, 121})
        QTest::addRow("%d bytes", size) << QString() << size << false;
    QTest::newRow("a folder") << folder << 0 << false;
}

void HostileInputTest::exchangeFile()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(bool, imported);

    TestPlatform platform;
    // Three officers in the first scenario give the selected one, row 1, a neighbour on either
    // side to be checked for stray writes.
    platform.writeFile(QStringLiteral("taiki.kvx"), encodedArchive(randomBlocks({3, 3}, 1)));
    const std::unique_ptr<frmVELMO> window = Main();
    QVERIFY(window);
    QListWidget *list = window->findChild<QListWidget *>(QStringLiteral("lstName"));
    QVERIFY(list);
    list->setCurrentRow(1);
    QCOMPARE(GVar_OfficerNo, 1);
    // A copy by value, since the import changes the global scenario in place.
    const ScenarioData before = writableScenarios()[0];
    const QString lineBefore = list->item(1)->text();

    // The last argument lets the officer's 70 bytes be cut as well as padded: size 69 loses a
    // byte, size 71 gains one 0x33, and size 0 gives an empty file.
    const QByteArray bytes = randomBlocks({1}, 7)[0].Data.leftJustified(size, '\x33', true);
    place(platform, QStringLiteral("officer.kvz"), kind, bytes);
    // The answer must be queued before the click, which asks for the file name.
    platform.fileDialogAnswers.enqueue(
        {FileDialogAnswer::Chosen, platform.path(QStringLiteral("officer.kvz")), {}});
    platform.messages.clear();
    window->roster().btnImport_Click();

    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    const TestPlatform::Message &message = platform.messages.constFirst();
    ScenarioData &after = writableScenarios()[0];
    if (imported) {
        QCOMPARE(message.prompt, QStringLiteral("データを読込みました。"));
        QCOMPARE(message.style, int(vbInformation));
        QCOMPARE(message.title, QStringLiteral("完了"));
        // Writing the officer now held over a copy of the file must change nothing; a field
        // imported wrongly would show up as a differing byte.
        QByteArray rewritten = bytes;
        Sub_PutDetail(rewritten, {after.AppData[1], after.PrsData[1], after.NameData[1]}, 0);
        QCOMPARE(rewritten, bytes);
    } else {
        QCOMPARE(message.prompt, QStringLiteral("入力ファイルが不正です。"));
        QCOMPARE(message.style, int(vbCritical));
        QCOMPARE(message.title, QStringLiteral("入力エラー"));
        QCOMPARE(list->item(1)->text(), lineBefore);
    }
    // Only the selected officer may change.
    for (const qsizetype other : {0, 2}) {
        QCOMPARE(after.AppData[other], before.AppData[other]);
        QCOMPARE(after.PrsData[other], before.PrsData[other]);
        QCOMPARE(after.NameData[other], before.NameData[other]);
    }
    // A refused file must not leave the selected officer half overwritten either, so the whole
    // scenario is compared.
    if (!imported)
        QCOMPARE(after, before);
    QCOMPARE(GVar_OfficerNo, 1);
}

// The tests open real widgets, so they need the main function that creates a QApplication.
QTEST_MAIN(HostileInputTest)
#include "tst_hostileInput.moc"
