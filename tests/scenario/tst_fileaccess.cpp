/*
 * Exercises reading, saving, joining a name to the program folder, and the message wrapper. The
 * functions under test take no platform argument, so a test first creates a platform object,
 * prepares its folder, and only then calls them. Results come back by several routes: a return
 * value, the bytes on disk, the messages the platform recorded, a thrown RuntimeError, and
 * GVar_ProcName. The boolean given to the read and save functions tells whether the name is joined
 * to the program folder or used as it stands.
 */
#include "support/TestPlatform.h"

#include "platform/RuntimeError.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A program folder given as text, to see how file names are joined to it.
class FolderPlatform : public TestPlatform
{
public:
    explicit FolderPlatform(QString folder)
        : m_programFolder(std::move(folder))
    {
    }
    // Returns the text unchanged. The folder need not exist, since only the joined text is
    // compared.
    QString programFolder() override { return m_programFolder; }

private:
    QString m_programFolder;
};

const QString missingFileMessage = QStringLiteral("指定されたファイルは存在しません。");

// A failed QVERIFY returns from this helper alone, so the calling test goes on with its next line.
void makeReadOnly(const QString &path)
{
    QVERIFY(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// The description of the error that saving new bytes over taiki.kvx raises, empty when it saves.
QString saveError()
{
    try {
        GSub_SaveFile(QByteArray("new"), u"taiki.kvx"_qs, true);
    } catch (const RuntimeError &e) {
        return e.description();
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row.
class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void programFileJoinsWithOneSeparator_data();
    void programFileJoinsWithOneSeparator();
    void readsWholeFile_data();
    void readsWholeFile();
    void missingFileShowsMessage_data();
    void missingFileShowsMessage();
    void emptyFileFails();
    void saveReplacesWholeFile();
    void saveRefusesReadOnlyTarget();
    void saveFailureLeavesOldFile_data();
    void saveFailureLeavesOldFile();
    void messageWrapper_data();
    void messageWrapper();
};

void TestFileAccess::programFileJoinsWithOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no trailing separator") << u"/games/data"_qs << u"/games/data/taiki.kvx"_qs;
    QTest::newRow("trailing separator") << u"/games/data/"_qs << u"/games/data/taiki.kvx"_qs;
    QTest::newRow("root") << u"/"_qs << u"/taiki.kvx"_qs;
}

void TestFileAccess::programFileJoinsWithOneSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    // Folder and expected path go through the same conversion, so the rows can be written with
    // slashes and still hold where the native separator is a backslash.
    FolderPlatform platform(QDir::toNativeSeparators(folder));
    QCOMPARE(programFilePath(u"taiki.kvx"_qs), QDir::toNativeSeparators(expected));
}

void TestFileAccess::readsWholeFile_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::newRow("in the program folder") << true;
    QTest::newRow("path used as given") << false;
}

void TestFileAccess::readsWholeFile()
{
    QFETCH(bool, inProgramFolder);
    TestPlatform platform;
    // The length is passed because the content starts with a zero byte, at which the constructor
    // would otherwise stop. CR LF and 0x1A are bytes that a read in text mode may change on
    // Windows.
    const QByteArray content("\x00\x01\xff\r\n\x1a tail", 10);
    platform.writeFile(u"data.bin"_qs, content);

    const QString path = inProgramFolder ? u"data.bin"_qs : platform.path(u"data.bin"_qs);
    QCOMPARE(GFnc_ReadFile(path, inProgramFolder), std::optional<QByteArray>(content));
    QVERIFY(platform.messages.isEmpty());
}

void TestFileAccess::missingFileShowsMessage_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("folderOfThatName");
    QTest::newRow("in the program folder") << true << false;
    QTest::newRow("path used as given") << false << false;
    QTest::newRow("a folder is no file") << true << true;
}

void TestFileAccess::missingFileShowsMessage()
{
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, folderOfThatName);
    TestPlatform platform;
    if (folderOfThatName)
        QVERIFY(QDir(platform.programFolder()).mkdir(u"taiki.kvx"_qs));
    // With the flag clear the name is not looked up in the program folder.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    const QString path = inProgramFolder ? u"taiki.kvx"_qs : platform.path(u"none.kvz"_qs);

    QCOMPARE(GFnc_ReadFile(path, inProgramFolder), std::nullopt);
    // A failed comparison leaves the test here, so messages[0] below is read only when it exists.
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, missingFileMessage);
    QCOMPARE(platform.messages[0].style, int(vbExclamation));
    QCOMPARE(platform.messages[0].title, u"入力エラー"_qs);
    QCOMPARE(platform.endCount, 0);
}

void TestFileAccess::emptyFileFails()
{
    TestPlatform platform;
    platform.writeFile(u"taiki.kvx"_qs, QByteArray());
    QString error;
    try {
        GFnc_ReadFile(u"taiki.kvx"_qs, true);
    } catch (const RuntimeError &e) {
        error = e.description();
    }
    // An empty file is kept apart from a missing one: it raises the subscript error and shows no
    // message.
    QCOMPARE(error, RuntimeError::subscriptOutOfRange().description());
    QCOMPARE(QString::fromLatin1(GVar_ProcName), u"GFnc_ReadFile"_qs);
    QVERIFY(platform.messages.isEmpty());
}

void TestFileAccess::saveReplacesWholeFile()
{
    TestPlatform platform;
    // The old file has 500 bytes and the new content 3, so a save that only overwrote the
    // beginning would leave 497 old bytes to be found.
    platform.writeFile(u"out.kvz"_qs, QByteArray(500, 'x'));
    GSub_SaveFile(QByteArray("new"), u"out.kvz"_qs, true);
    QCOMPARE(platform.readFile(u"out.kvz"_qs), QByteArray("new"));

    GSub_SaveFile(QByteArray("fresh file"), platform.path(u"other.kvz"_qs), false);
    QCOMPARE(platform.readFile(u"other.kvz"_qs), QByteArray("fresh file"));
    // Only out.kvz and other.kvz may be there; a helper file left behind by a save would raise the
    // count.
    QCOMPARE(QDir(platform.programFolder()).entryList(QDir::Files).size(), 2);
}

void TestFileAccess::saveRefusesReadOnlyTarget()
{
    TestPlatform platform;
    const QByteArray old("old content");
    platform.writeFile(u"taiki.kvx"_qs, old);
    makeReadOnly(platform.path(u"taiki.kvx"_qs));

    const QString error = saveError();
    QVERIFY(!error.isEmpty());
    QCOMPARE(QString::fromLatin1(GVar_ProcName), u"GSub_SaveFile"_qs);
    QCOMPARE(platform.readFile(u"taiki.kvx"_qs), old);
    // Hidden entries are counted too, so that a leftover temporary file whose name starts with a
    // dot would show up.
    QCOMPARE(QDir(platform.programFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestFileAccess::saveFailureLeavesOldFile_data()
{
    QTest::addColumn<TestPlatform::WriteFault>("fault");
    QTest::newRow("cannot create") << TestPlatform::WriteFault::CannotCreate;
    QTest::newRow("no room") << TestPlatform::WriteFault::NoRoom;
}

void TestFileAccess::saveFailureLeavesOldFile()
{
    QFETCH(TestPlatform::WriteFault, fault);
    TestPlatform platform;
    platform.writeFile(u"taiki.kvx"_qs, QByteArray("old"));
    // Set after the old file is written, so that there is content the failing save could destroy.
    platform.writeFault = fault;

    const QString error = saveError();
    QVERIFY(!error.isEmpty());
    QCOMPARE(platform.readFile(u"taiki.kvx"_qs), QByteArray("old"));
}

void TestFileAccess::messageWrapper_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");

    QTest::newRow("shown") << u"保存が完了しました。"_qs << u"完了"_qs << true << u"完了"_qs;
    QTest::newRow("empty prompt") << QString() << u"完了"_qs << false << QString();
    // A prompt of nothing but spaces counts as empty: no message appears and the answer is 0.
    QTest::newRow("prompt of spaces") << u"   "_qs << u"完了"_qs << false << QString();
    QTest::newRow("blank title") << u"本文"_qs << u"  "_qs << true << u"KORIVAN"_qs;
    QTest::newRow("empty title") << u"本文"_qs << QString() << true << u"KORIVAN"_qs;
}

void TestFileAccess::messageWrapper()
{
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    TestPlatform platform;

    const qint16 answer = GFnc_ShowMessage(prompt, vbInformation, title);
    // Compared for the rows that show nothing too, so an early return must not skip setting the
    // name.
    QCOMPARE(QString::fromLatin1(GVar_ProcName), u"GFnc_ShowMessage"_qs);
    QCOMPARE(platform.messages.size(), shown ? 1 : 0);
    QCOMPARE(answer, qint16(shown ? 1 : 0));
    if (shown) {
        QCOMPARE(platform.messages[0].prompt, prompt);
        QCOMPARE(platform.messages[0].style, int(vbInformation));
        QCOMPARE(platform.messages[0].title, caption);
    }
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
