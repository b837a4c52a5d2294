/*
 * Drives the real window through a save and checks what is left on disk, in memory and in the
 * recorded messages. openAndEdit comes first, so that memory differs from the archive file;
 * saveFails or saveSucceeds then presses the button. They share the global scenarios and the
 * platform's message list. A failed check returns only from the helper, so a caller must test for
 * failure itself before going on.
 */
#include "SaveChecks.h"

#include "ArchiveFixtures.h"

#include "support/TestPlatform.h"

#include "demo/DemoArchive.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "scenario/Taiki.h"
#include "window/Main.h"
#include "window/frmVELMO.h"

#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QTest>

namespace {

QString archivePath(TestPlatform &platform)
{
    return QDir(platform.programFolder()).filePath(QStringLiteral("taiki.kvx"));
}

QByteArray readArchive(TestPlatform &platform)
{
    QFile file(archivePath(platform));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pressSave(frmVELMO &window)
{
    window.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
}

} // namespace

QStringList entriesBelow(const TestPlatform &platform)
{
    const QDir root(platform.path(QString()));
    QStringList found;
    QDirIterator entries(root.path(),
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (entries.hasNext())
        found.append(root.relativeFilePath(entries.next()));
    // Directory iteration has no fixed order, and saveFails compares two of these lists.
    found.sort();
    return found;
}

std::unique_ptr<frmVELMO> openAndEdit(TestPlatform &platform)
{
    QFile file(archivePath(platform));
    if (!file.open(QIODevice::WriteOnly) || file.write(demoArchive(false)) <= 0)
        return nullptr;
    // Flushes the archive to disk before Main runs.
    file.close();
    std::unique_ptr<frmVELMO> window = Main();
    if (!window)
        return window;
    // XOR changes the value whatever it was. The two edits touch the first record of the first
    // scenario and the last of the last.
    writableScenarios()[0].AppData[0].Toujounen ^= 0x01;
    writableScenarios().last().NameData.last().Kaobangou ^= 0x0100;
    platform.messages.clear();
    return window;
}

void saveFails(TestPlatform &platform, frmVELMO &window)
{
    // Taken before the click, to show that a failed save leaves the old archive, no stray files
    // and the unsaved edits. The message list must be empty on entry, as it isn't cleared here.
    const QByteArray oldFile = readArchive(platform);
    const QStringList oldEntries = entriesBelow(platform);
    const QList<ScenarioData> edited = GVar_Scenario;

    pressSave(window);

    QCOMPARE(platform.endCount, 0);
    QCOMPARE(platform.messages.size(), 1);
    const TestPlatform::Message &message = platform.messages.constFirst();
    const std::optional<TestPlatform::UnexpectedError> error
        = TestPlatform::unexpectedError(message);
    QVERIFY2(error, qPrintable(message.prompt));
    QVERIFY(!error->description.isEmpty());
    QCOMPARE(error->procName, QStringLiteral("GSub_SaveFile"));

    QVERIFY(window.isVisible());
    QCOMPARE(GVar_Scenario, edited);
    QCOMPARE(readArchive(platform), oldFile);
    QCOMPARE(entriesBelow(platform), oldEntries);
}

void saveSucceeds(TestPlatform &platform, frmVELMO &window)
{
    // Drops earlier messages, so this can follow saveFails on the same window.
    platform.messages.clear();
    pressSave(window);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, QStringLiteral("保存が完了しました。"));
    QCOMPARE(platform.messages[0].title, QStringLiteral("完了"));
    const std::optional<BlockList> saved = decodedArchive(readArchive(platform));
    QVERIFY(saved);
    QCOMPARE(*saved, Fnc_PutData());
}
