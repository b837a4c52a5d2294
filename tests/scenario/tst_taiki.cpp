/*
 * Tests loading and saving of taiki.kvx with archives made on the spot. Random blocks are encoded
 * and written to the test platform's folder, GSub_ReadTaiki reads them into the global scenarios,
 * a test may alter these, and GSub_SaveTaiki writes them back for decoding and comparison. The
 * failure tests spoil the archive, the data or the writing and check the message as well as what
 * is left in the file and in memory. The codec and the scenarios are global, so they are set up
 * afresh around each test, and a TestPlatform has to exist before anything is loaded.
 */
#include "support/TestPlatform.h"

#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QString archiveName = QStringLiteral("taiki.kvx");

// The same seed gives the same bytes, so a failing case can be repeated. The array starts
// uninitialized, which is fine because the loop sets each byte, to a value from 0 to 255.
QByteArray randomBytes(qsizetype length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

BlockList randomBlocks(const QList<qsizetype> &lengths)
{
    // Each block has its own seed, so two blocks of equal length still differ and a mix-up in
    // their order is noticed.
    BlockList blocks;
    for (qsizetype s = 0; s < lengths.size(); ++s)
        blocks.append(BlockData {randomBytes(lengths[s], quint32(1000 + s))});
    return blocks;
}

QByteArray archiveOf(const BlockList &blocks)
{
    // A codec of its own, so building an archive does not touch the global one that loading and
    // saving use.
    return clsLS11().EncodeLS11(blocks);
}

BlockList blocksOfFile(const TestPlatform &platform)
{
    return clsLS11().DecodeLS11(platform.readFile(archiveName));
}

// What saving must give for a loaded block: its officers' bytes, without the leftover tail.
BlockList officerBytesOf(const BlockList &blocks)
{
    // Only whole officers are written back. For example, 175 bytes count as two officers of 70, so
    // the first 140 are expected and the other 35 are dropped.
    BlockList expected;
    for (const BlockData &block : blocks)
        expected.append(BlockData {block.Data.left(officerSize * officerCount(block.Data.size()))});
    return expected;
}

QString unexpected(const QString &description, const char *procName)
{
    return unexpectedErrorMessage(description, procName);
}

// Runs the start-up load; true when the program was ended.
bool loadEnds()
{
    // On the test platform the end of the program arrives as an exception, so the test survives it
    // and can look at the messages afterwards.
    try {
        GSub_ReadTaiki();
    } catch (const ProgramEnded &) {
        return true;
    }
    return false;
}

} // namespace

class TestTaiki : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsEveryBlockInOrder_data();
    void loadsEveryBlockInOrder();
    void startUpFailuresEndTheProgram_data();
    void startUpFailuresEndTheProgram();
    void damagedArchiveIsReportedByTheCodec();
    void loadThenSaveGivesTheOfficersBytes_data();
    void loadThenSaveGivesTheOfficersBytes();
    void savingTwiceWritesTheSameFile();
    void savedBlockFollowsTheTablesInMemory();
    void readOnlyArchiveIsLeftAsItWas();
    void failedWriteKeepsFileAndMemory_data();
    void failedWriteKeepsFileAndMemory();
    void encoderFailureShowsOnlyItsOwnMessage();
    void outOfRangeMemberFailsTheSave();
    void backupKeepsTheArchiveAsItWas_data();
    void backupKeepsTheArchiveAsItWas();
};

// Loading and saving use the global codec, so it must exist before a test starts. The scenarios
// are emptied so that nothing from an earlier test is taken for loaded data.
void TestTaiki::init()
{
    GVar_LS11 = std::make_unique<clsLS11>();
    writableScenarios().clear();
}

void TestTaiki::cleanup()
{
    writableScenarios().clear();
    GVar_LS11.reset();
}

void TestTaiki::loadsEveryBlockInOrder_data()
{
    QTest::addColumn<QList<qsizetype>>("lengths");

    QTest::newRow("six scenarios") << QList<qsizetype> {officerSize * 3, officerSize,
        officerSize * 12, officerSize * 2, officerSize * 5, officerSize * 7};
    QTest::newRow("one scenario") << QList<qsizetype> {officerSize * 4};
    QTest::newRow("eight scenarios") << QList<qsizetype>(8, 140);
    // These lengths are no multiples of 70 but still round down, to 2, 2, 2 and 1 officers. 175 is
    // exactly two and a half and counts as two, since a half goes to the even number.
    QTest::newRow("extra bytes past the officers") << QList<qsizetype> {141, 174, 175, 104};
}

// Checks one byte from each of the three tables for every officer, which pins down both the order
// of the blocks and the layout within a block.
void TestTaiki::loadsEveryBlockInOrder()
{
    QFETCH(QList<qsizetype>, lengths);
    TestPlatform platform;
    const BlockList blocks = randomBlocks(lengths);
    platform.writeFile(archiveName, archiveOf(blocks));

    GSub_ReadTaiki();
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(GVar_Scenario.size(), lengths.size());
    for (qsizetype s = 0; s < lengths.size(); ++s) {
        const ScenarioData &scenario = GVar_Scenario[s];
        const qint32 count = officerCount(lengths[s]);
        QCOMPARE(scenario.AppData.size(), count);
        QCOMPARE(scenario.PrsData.size(), count);
        QCOMPARE(scenario.NameData.size(), count);
        const QByteArray &block = blocks[s].Data;
        for (qint32 k = 0; k < count; ++k) {
            // A block holds three tables one after the other, with 5, 47 and 18 bytes for each
            // officer. With two officers the second table starts at 10 and the third at 104. The
            // second officer's Kaiken is then byte 103, the last of its table, and its Seibetsu
            // byte 139, the last of the block.
            QCOMPARE(scenario.AppData[k].Toujounen, quint8(block[5 * k]));
            QCOMPARE(scenario.PrsData[k].Kaiken, quint8(block[5 * count + 47 * k + 46]));
            QCOMPARE(scenario.NameData[k].Seibetsu, quint8(block[52 * count + 18 * k + 17]));
        }
    }
    // The global keeps the name of the last procedure that set it, even after a load that went
    // well. A later error is reported under that name, which explains some of the names in the
    // failure rows.
    QCOMPARE(QString::fromLatin1(GVar_ProcName), u"GFnc_GetDword"_qs);
}

// The expected message has the error's description and the procedure it is reported under. Both
// the missing and the empty file have no lengths; fileExists tells them apart.
void TestTaiki::startUpFailuresEndTheProgram_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QList<qsizetype>>("lengths"); // empty: an empty file
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("backupBeside");

    const QString outOfRange = RuntimeError::subscriptOutOfRange().description();
    const QString critical = unexpectedErrorTitle();
    QTest::newRow("missing file") << false << QList<qsizetype>()
                                  << u"指定されたファイルは存在しません。"_qs << int(vbExclamation)
                                  << u"入力エラー"_qs << false;
    QTest::newRow("empty file") << true << QList<qsizetype>()
                                << unexpected(outOfRange, "GFnc_ReadFile") << int(vbCritical)
                                << critical << false;
    // 105 bytes are one and a half officers and count as two, which would need 140, so reading
    // runs past the end of the block. Compare 175, where the half goes down to two and loading
    // works.
    QTest::newRow("105 bytes count two officers")
        << true << QList<qsizetype> {105} << unexpected(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical << false;
    // Three and a half officers count as four, which would need 280 bytes. The good block before
    // it does not save the load.
    QTest::newRow("245 bytes count four officers")
        << true << QList<qsizetype> {officerSize, 245} << unexpected(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical << false;
    QTest::newRow("36 bytes, one officer without room")
        << true << QList<qsizetype> {36} << unexpected(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical << false;
    // Half an officer rounds to none, so this fails before any record is read and the name is
    // still that of the calling procedure. One byte more, as in the row above, counts as one
    // officer and fails later.
    QTest::newRow("35 bytes, no officer")
        << true << QList<qsizetype> {35} << unexpected(outOfRange, "Sub_ReadData")
        << int(vbCritical) << critical << false;
    // Also a block without officers, but the name reported is the one left over from reading the
    // first block.
    QTest::newRow("no officer after a good block")
        << true << QList<qsizetype> {140, 20} << unexpected(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical << false;
    QTest::newRow("damaged, with a backup beside it")
        << true << QList<qsizetype> {105} << unexpected(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical << true;
}

// Each failure must give exactly one message and end the program once.
void TestTaiki::startUpFailuresEndTheProgram()
{
    QFETCH(bool, fileExists);
    QFETCH(QList<qsizetype>, lengths);
    QFETCH(QString, prompt);
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(bool, backupBeside);
    TestPlatform platform;
    if (fileExists)
        platform.writeFile(
            archiveName, lengths.isEmpty() ? QByteArray() : archiveOf(randomBlocks(lengths)));
    // The content is no archive at all: for the advice it only matters that a file of this name is
    // there.
    if (backupBeside)
        platform.writeFile(archiveName + u".bak"_qs, QByteArrayLiteral("kept"));

    QVERIFY(loadEnds());
    QCOMPARE(platform.endCount, 1);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, prompt);
    QCOMPARE(platform.messages[0].style, style);
    QCOMPARE(platform.messages[0].title, title);
    // What to do about it is said apart from the message: where the archive was looked for, or
    // that it seems damaged and how its backup restores it.
    const QString &advice = platform.messages[0].advice;
    // A missing file gets the full path where it was looked for. A damaged one gets the hint to
    // copy the backup over it, but only when there is a backup to copy.
    if (!fileExists) {
        QVERIFY2(advice.contains(QDir::toNativeSeparators(platform.path(archiveName))),
            qPrintable(advice));
        QVERIFY(advice.contains(u"ゲームのフォルダーの taiki.kvx と同じ場所に置いて"_qs));
    } else {
        QVERIFY2(advice.startsWith(
                     u"taiki.kvx を読み込めませんでした。ファイルが壊れているようです。"_qs),
            qPrintable(advice));
        QCOMPARE(
            advice.contains(u"taiki.kvx.bak を taiki.kvx に上書きコピーすると"_qs), backupBeside);
    }
}

void TestTaiki::damagedArchiveIsReportedByTheCodec()
{
    TestPlatform platform;
    QByteArray archive = archiveOf(randomBlocks({140, 210}));
    archive.truncate(300); // the entry table survives, the coded data does not
    platform.writeFile(archiveName, archive);

    QVERIFY(loadEnds());
    QCOMPARE(platform.endCount, 1);
    QCOMPARE(platform.messages.size(), 1);
    // Only the fixed opening of the message is compared; which procedure of the codec notices the
    // damage is left open.
    QVERIFY(platform.messages[0].prompt.startsWith(u"予期せぬエラーが発生しました。\r\n"_qs));
    QCOMPARE(platform.messages[0].style, int(vbCritical));
    QCOMPARE(platform.messages[0].title, unexpectedErrorTitle());
}

void TestTaiki::loadThenSaveGivesTheOfficersBytes_data()
{
    QTest::addColumn<QList<qsizetype>>("lengths");
    QTest::newRow("whole officers") << QList<qsizetype> {officerSize * 3, officerSize,
        officerSize * 40, officerSize * 2, officerSize * 9, officerSize};
    // The last block has 380 bytes. They count as five officers, or 350 bytes, and the 30 left
    // over must not come back in the saved file.
    QTest::newRow("extra bytes are dropped")
        << QList<qsizetype> {141, 174, 175, officerSize * 5 + 30};
}

void TestTaiki::loadThenSaveGivesTheOfficersBytes()
{
    QFETCH(QList<qsizetype>, lengths);
    TestPlatform platform;
    const BlockList blocks = randomBlocks(lengths);
    platform.writeFile(archiveName, archiveOf(blocks));
    GSub_ReadTaiki();

    QVERIFY(GSub_SaveTaiki());
    QVERIFY(platform.messages.isEmpty());
    // The decoded blocks are compared, not the files, since the loaded archive still has the extra
    // bytes and the saved one does not.
    QCOMPARE(blocksOfFile(platform), officerBytesOf(blocks));
}

// The same scenarios must encode to the same bytes each time. The first save also leaves a backup
// beside the archive, so the second one runs with the backup already there.
void TestTaiki::savingTwiceWritesTheSameFile()
{
    TestPlatform platform;
    platform.writeFile(archiveName, archiveOf(randomBlocks({officerSize * 8, officerSize * 3})));
    GSub_ReadTaiki();

    QVERIFY(GSub_SaveTaiki());
    const QByteArray first = platform.readFile(archiveName);
    QVERIFY(GSub_SaveTaiki());
    QCOMPARE(platform.readFile(archiveName), first);
}

// The place of an officer's bytes depends on the number of officers, so saving has to lay out the
// block anew instead of patching the loaded one.
void TestTaiki::savedBlockFollowsTheTablesInMemory()
{
    TestPlatform platform;
    const BlockList blocks = randomBlocks({officerSize * 3, officerSize * 2});
    platform.writeFile(archiveName, archiveOf(blocks));
    GSub_ReadTaiki();

    // A new officer at the end of the second scenario, as registering adds one.
    OfficerDetail added;
    added.AppData.Toujounen = 0x11;
    added.PrsData.Yobi1 = 0xFFFF;
    added.PrsData.Kaiken = 0x22;
    added.NameData.Sei1 = 0x8E52;
    added.NameData.Seibetsu = 0x01;
    // One officer is spread over three tables that share an index. Each of them gets a record;
    // otherwise their lengths would differ and the officers after saving would be mixed up.
    ScenarioData &scenario = writableScenarios()[1];
    scenario.AppData.append(added.AppData);
    scenario.PrsData.append(added.PrsData);
    scenario.NameData.append(added.NameData);

    QVERIFY(GSub_SaveTaiki());
    const BlockList saved = blocksOfFile(platform);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved[0], blocks[0]);
    const QByteArray &block = saved[1].Data;
    QCOMPARE(block.size(), officerSize * 3);
    QCOMPARE(Fnc_ReadDetail(block, 2), added);
    // With three officers the first table takes 15 bytes and the second 141, so the third starts
    // at 156. The new officer is the third in each, at 2 times 5, 47 and 18 bytes from the table's
    // start: 10, 15 + 94 and 156 + 36.
    QCOMPARE(quint8(block[10]), quint8(0x11));
    QCOMPARE(quint8(block[15 + 94]), quint8(0xFF));
    QCOMPARE(quint8(block[15 + 94 + 46]), quint8(0x22));
    // Sei1 was set to 0x8E52 and its first byte in the file is 0x8E, so the high byte comes first.
    QCOMPARE(quint8(block[156 + 36]), quint8(0x8E));
    QCOMPARE(quint8(block[156 + 36 + 17]), quint8(0x01));
    // The officers loaded before keep their bytes, in their new places.
    QCOMPARE(Fnc_ReadDetail(block, 0), Fnc_ReadDetail(blocks[1].Data, 0));
    QCOMPARE(Fnc_ReadDetail(block, 1), Fnc_ReadDetail(blocks[1].Data, 1));
}

void TestTaiki::readOnlyArchiveIsLeftAsItWas()
{
    TestPlatform platform;
    const QByteArray archive = archiveOf(randomBlocks({officerSize * 4}));
    platform.writeFile(archiveName, archive);
    GSub_ReadTaiki();
    // Turning over all the bits is sure to change the byte, whatever the random data was. Memory
    // and file now differ, so the checks below can tell whether the edit was kept and the file
    // left alone.
    writableScenarios()[0].AppData[0].Toujounen ^= 0xFF;
    const QList<ScenarioData> edited = GVar_Scenario;
    QVERIFY(QFile::setPermissions(platform.path(archiveName),
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QVERIFY(!GSub_SaveTaiki());
    // A save that fails must not end the program, unlike a failed load: the edits are still in
    // memory and can be saved later.
    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages[0].prompt.startsWith(u"予期せぬエラーが発生しました。\r\n"_qs));
    QVERIFY(platform.messages[0].prompt.endsWith(u"\r\nGSub_SaveFile\r\n"_qs));
    QVERIFY2(platform.messages[0].advice.contains(u"「読み取り専用」を外して"_qs),
        qPrintable(platform.messages[0].advice));
    QCOMPARE(platform.messages[0].style, int(vbCritical));
    QCOMPARE(platform.messages[0].title, unexpectedErrorTitle());
    QCOMPARE(platform.readFile(archiveName), archive);
    QCOMPARE(GVar_Scenario, edited);
}

// The description has the system's reason in brackets, and the advice depends on the kind of
// fault. Access denied appears in two rows with different advice, so the reason's text alone does
// not decide it. The first row has no known cause and gets no advice.
void TestTaiki::failedWriteKeepsFileAndMemory_data()
{
    QTest::addColumn<TestPlatform::WriteFault>("fault");
    QTest::addColumn<QString>("description"); // as the test platform reports the fault
    QTest::addColumn<QString>("advice");
    QTest::newRow("cannot create the temporary file")
        << TestPlatform::WriteFault::CannotCreate << u"ファイルを作成できません。(test)"_qs
        << QString();
    // Each cause in plain words, the design's description kept as it is.
    QTest::newRow("no room left")
        << TestPlatform::WriteFault::NoRoom
        << u"ファイルに書き込めません。(ディスクの空き容量が足りません。)"_qs
        << u"ディスクの空き容量が足りないため、taiki.kvx を保存できません。不要なファイルを削除して空きを作ってから、もう一度保存してください。"_qs;
    QTest::newRow("the folder takes no new file")
        << TestPlatform::WriteFault::AccessDenied
        << u"ファイルを作成できません。(アクセスが拒否されました。)"_qs
        << u"taiki.kvx のあるフォルダーに書き込めないため、保存できません。フォルダーに書き込めるようにするか、ゲームを書き込める場所に移してから、もう一度保存してください。"_qs;
    QTest::newRow("held open by another program")
        << TestPlatform::WriteFault::HeldOpen
        << u"ファイルに書き込めません。(アクセスが拒否されました。)"_qs
        << u"ほかのプログラム（ゲームなど）が taiki.kvx を開いているため、保存できません。そのプログラムを終了してから、もう一度保存してください。"_qs;
}

void TestTaiki::failedWriteKeepsFileAndMemory()
{
    QFETCH(TestPlatform::WriteFault, fault);
    QFETCH(QString, description);
    QFETCH(QString, advice);
    TestPlatform platform;
    const QByteArray archive = archiveOf(randomBlocks({officerSize * 4, officerSize * 6}));
    platform.writeFile(archiveName, archive);
    GSub_ReadTaiki();
    // Changes the last officer of the second scenario, so there is an unsaved edit for the failed
    // save to lose.
    writableScenarios()[1].PrsData[5].Seisai = 99;
    const QList<ScenarioData> edited = GVar_Scenario;
    platform.writeFault = fault;
    // The backup is written first; the fault hits the archive after it.
    platform.writeFaultFile = archiveName;

    QVERIFY(!GSub_SaveTaiki());
    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, unexpected(description, "GSub_SaveFile"));
    QCOMPARE(platform.messages[0].advice, advice);
    QCOMPARE(platform.messages[0].title, unexpectedErrorTitle());
    QCOMPARE(platform.readFile(archiveName), archive);
    // Hidden files are listed too, so a temporary file left behind would be found. The backup
    // written just before the fault has to be gone again as well.
    QCOMPARE(QDir(platform.programFolder()).entryList(QDir::Files | QDir::Hidden),
        QStringList {archiveName});
    QCOMPARE(GVar_Scenario, edited);

    // Once the fault is gone the same data saves.
    platform.writeFault = TestPlatform::WriteFault::None;
    platform.messages.clear();
    QVERIFY(GSub_SaveTaiki());
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(blocksOfFile(platform)[1].Data, Fnc_PutData()[1].Data);
}

void TestTaiki::encoderFailureShowsOnlyItsOwnMessage()
{
    TestPlatform platform;
    const QByteArray archive = archiveOf(randomBlocks({officerSize * 2, officerSize}));
    platform.writeFile(archiveName, archive);
    GSub_ReadTaiki();
    // A scenario without officers is a block without bytes, which the encoder refuses.
    writableScenarios()[1] = ScenarioData();

    // The encoder reports its failure itself. Saving must then stop quietly, since a report of its
    // own would make a second message.
    QVERIFY(!GSub_SaveTaiki());
    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].style, int(vbCritical));
    QVERIFY(!platform.messages[0].prompt.contains(u"GSub_SaveTaiki"_qs));
    // The codec's own procedure, not the one that called it.
    const std::optional<TestPlatform::UnexpectedError> error
        = TestPlatform::unexpectedError(platform.messages[0]);
    QVERIFY(error);
    QCOMPARE(error->procName, u"Fnc_GetDecodeLS11Array"_qs);
    QCOMPARE(platform.readFile(archiveName), archive);
}

void TestTaiki::outOfRangeMemberFailsTheSave()
{
    TestPlatform platform;
    const QByteArray archive = archiveOf(randomBlocks({officerSize * 2}));
    platform.writeFile(archiveName, archive);
    GSub_ReadTaiki();
    // One more than two bytes can hold. The member in memory is wide enough for it, so the error
    // comes up only when the record is turned into bytes.
    writableScenarios()[0].NameData[1].Kaobangou = 65536;

    QVERIFY(!GSub_SaveTaiki());
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt,
        unexpected(RuntimeError::overflow().description(), "GFnc_GetDwordByte"));
    // The bytes are made before the file is opened for writing, so the archive is still complete.
    QCOMPARE(platform.readFile(archiveName), archive);
}

namespace {

// What goes wrong during a row's save. The two write failures are separate because the backup is
// written before the archive.
enum class SaveTrouble { None, ReadOnly, ArchiveWriteFails, BackupWriteFails, EncoderFails };

const QString backupName = QStringLiteral("taiki.kvx.bak");

} // namespace

// The outcome is judged by the backup file at the end: the original archive, the earlier backup
// unchanged, or no file at all.
void TestTaiki::backupKeepsTheArchiveAsItWas_data()
{
    QTest::addColumn<QByteArray>("backupBefore"); // empty: none
    QTest::addColumn<SaveTrouble>("trouble");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("backupIsArchive"); // else backupBefore, or none when that is empty

    // Plain text instead of an archive, so it cannot be confused with a backup made by the save.
    const QByteArray earlier = QByteArrayLiteral("an earlier run's backup");
    QTest::newRow("the first save keeps the archive as it was")
        << QByteArray() << SaveTrouble::None << true << true;
    QTest::newRow("a backup already there stays as it is")
        << earlier << SaveTrouble::None << true << false;
    QTest::newRow("nothing written, nothing backed up")
        << QByteArray() << SaveTrouble::EncoderFails << false << false;
    QTest::newRow("a read-only archive is refused before any backup")
        << QByteArray() << SaveTrouble::ReadOnly << false << false;
    // The backup was made for a save that did not happen, so it is removed again. The next row
    // shows that this holds only for a backup the same save has made.
    QTest::newRow("a failed archive write takes the new backup away")
        << QByteArray() << SaveTrouble::ArchiveWriteFails << false << false;
    QTest::newRow("a failed archive write leaves an older backup")
        << earlier << SaveTrouble::ArchiveWriteFails << false << false;
    QTest::newRow("a backup that cannot be written refuses the save")
        << QByteArray() << SaveTrouble::BackupWriteFails << false << false;
}

void TestTaiki::backupKeepsTheArchiveAsItWas()
{
    QFETCH(QByteArray, backupBefore);
    QFETCH(SaveTrouble, trouble);
    QFETCH(bool, saved);
    QFETCH(bool, backupIsArchive);

    TestPlatform platform;
    const QByteArray archive = archiveOf(randomBlocks({officerSize * 3, officerSize * 2}));
    platform.writeFile(archiveName, archive);
    if (!backupBefore.isEmpty())
        platform.writeFile(backupName, backupBefore);
    GSub_ReadTaiki();
    // XOR with a value other than zero is sure to change the byte, so the save has something new
    // to write and the file will differ from the original.
    writableScenarios()[0].PrsData[1].Seisai ^= 0x55;
    // The trouble is set up after loading, so that it can only affect the save.
    switch (trouble) {
    case SaveTrouble::None:
        break;
    case SaveTrouble::ReadOnly:
        QVERIFY(QFile::setPermissions(platform.path(archiveName), QFileDevice::ReadOwner));
        break;
    case SaveTrouble::ArchiveWriteFails:
        platform.writeFault = TestPlatform::WriteFault::NoRoom;
        platform.writeFaultFile = archiveName;
        break;
    case SaveTrouble::BackupWriteFails:
        platform.writeFault = TestPlatform::WriteFault::CannotCreate;
        platform.writeFaultFile = backupName;
        break;
    case SaveTrouble::EncoderFails:
        writableScenarios()[1] = ScenarioData();
        break;
    }

    QCOMPARE(GSub_SaveTaiki(), saved);
    if (!saved) {
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.readFile(archiveName), archive);
        // A read-only archive and a failed encoding are noticed before anything is written, so no
        // file may have been replaced, not even the backup for a moment.
        if (trouble == SaveTrouble::ReadOnly || trouble == SaveTrouble::EncoderFails)
            QCOMPARE(platform.replacedFiles, QStringList());
        // The encoder's failure is reported under the codec's own procedure, so it is left out
        // here. The other troubles, the backup's included, are reported by the procedure that
        // writes the file.
        if (trouble != SaveTrouble::EncoderFails) {
            const std::optional<TestPlatform::UnexpectedError> error
                = TestPlatform::unexpectedError(platform.messages[0]);
            QVERIFY(error);
            QCOMPARE(error->procName, u"GSub_SaveFile"_qs);
        }
    } else {
        // Later saves, in this run and the next, leave the backup as it is.
        writableScenarios()[0].PrsData[2].Seisai ^= 0x55;
        // By now the archive already holds an edit. If this save made a new backup, the backup
        // would no longer be the original. Loading again then stands for the next run of the
        // program.
        QVERIFY(GSub_SaveTaiki());
        GSub_ReadTaiki();
        writableScenarios()[0].PrsData[0].Seisai ^= 0x55;
        QVERIFY(GSub_SaveTaiki());
        QVERIFY(platform.readFile(archiveName) != archive);
    }
    // An empty value means that no backup may exist. Reading the missing file gives empty bytes,
    // so the same two comparisons serve the rows with and without a backup.
    const QByteArray expected = backupIsArchive ? archive : backupBefore;
    QCOMPARE(QFile::exists(platform.path(backupName)), !expected.isEmpty());
    QCOMPARE(platform.readFile(backupName), expected);
    // Gives the archive back its write permission, which the read-only row took away; for the
    // other rows it makes no difference.
    QFile::setPermissions(
        platform.path(archiveName), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(TestTaiki)
#include "tst_taiki.moc"
