/*
 * Runs the start-up function Main on archives written to a test platform's folder. A sound archive
 * must give a visible window, the loaded scenarios and an active SlotGuard. A bad one must show
 * exactly one message, end the program through ProgramEnded and leave no window and no active
 * guard. Main keeps its results in globals, so these are reset around each test and each row.
 */
#include "support/TestPlatform.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "window/Main.h"
#include "window/SlotGuard.h"
#include "window/frmVELMO.h"

#include <QApplication>
#include <QTest>

namespace {

const QString archiveName = QStringLiteral("taiki.kvx");

// Makes one block per length, filled with 0x01, and encodes them properly, so that start-up fails
// on the block lengths and not on the compression.
QByteArray archiveOf(const QList<qsizetype> &lengths)
{
    BlockList blocks;
    for (const qsizetype length : lengths)
        blocks.append(BlockData {QByteArray(length, '\x01')});
    return clsLS11().EncodeLS11(blocks);
}

// Searches the application's own widgets, because a Main that throws hands back no window to ask.
bool windowIsShown()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(),
        [](QWidget *widget) { return qobject_cast<frmVELMO *>(widget) && widget->isVisible(); });
}

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithTheWindowShown();
    void startUpFailuresShowNoWindow_data();
    void startUpFailuresShowNoWindow();
};

void TestMain::init()
{
    SlotGuard::activate(false);
    GVar_LS11.reset();
    writableScenarios().clear();
}

void TestMain::cleanup()
{
    // The same reset as before a test; the window, a local of the test, is already destroyed by
    // now.
    init();
}

void TestMain::startsWithTheWindowShown()
{
    TestPlatform platform;
    platform.writeFile(archiveName, demoArchive(false));

    const std::unique_ptr<frmVELMO> window = Main();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(windowIsShown());
    QVERIFY(GVar_LS11);
    QCOMPARE(GVar_Scenario.size(), 6);
    QVERIFY(SlotGuard::isActive());
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(platform.endCount, 0);
}

void TestMain::startUpFailuresShowNoWindow_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QString>("prompt"); // empty: the codec's own message
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");

    const QString outOfRange = RuntimeError::subscriptOutOfRange().description();
    const QString critical = unexpectedErrorTitle();
    QTest::newRow("missing file") << QByteArray() << u"指定されたファイルは存在しません。"_qs
                                  << int(vbExclamation) << u"入力エラー"_qs;
    // QByteArray("") is empty but not null, so a file of no bytes is written, unlike in the row
    // above.
    QTest::newRow("empty file") << QByteArray("")
                                << unexpectedErrorMessage(outOfRange, "GFnc_ReadFile")
                                << int(vbCritical) << critical;
    QTest::newRow("damaged archive")
        << QByteArray(300, '\x7f') << QString() << int(vbCritical) << critical;
    // The procedure named in the message tells how far reading came: blocks of 70 and 105 bytes
    // reach GFnc_GetDword, while the single block of 35 below stops in Sub_ReadData.
    QTest::newRow("block too short")
        << archiveOf({70, 105}) << unexpectedErrorMessage(outOfRange, "GFnc_GetDword")
        << int(vbCritical) << critical;
    QTest::newRow("block without officers")
        << archiveOf({35}) << unexpectedErrorMessage(outOfRange, "Sub_ReadData") << int(vbCritical)
        << critical;
}

void TestMain::startUpFailuresShowNoWindow()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, prompt);
    QFETCH(int, style);
    QFETCH(QString, title);
    TestPlatform platform;
    if (!file.isNull())
        platform.writeFile(archiveName, file);

    bool ended = false;
    try {
        Main();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    QVERIFY(ended);
    QCOMPARE(platform.endCount, 1);
    QVERIFY(!windowIsShown());
    QVERIFY(!SlotGuard::isActive());
    QCOMPARE(platform.messages.size(), 1);
    if (prompt.isEmpty())
        QVERIFY(platform.messages[0].prompt.startsWith(u"予期せぬエラーが発生しました。\r\n"_qs));
    else
        QCOMPARE(platform.messages[0].prompt, prompt);
    QCOMPARE(platform.messages[0].style, style);
    QCOMPARE(platform.messages[0].title, title);
}

// Needs a full QApplication, since a real window is created.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
