#include "support/TestPlatform.h"

#include "reliability/SaveChecks.h"

#include "roster/ExchangeFile.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "window/WindowControls.h"
#include "window/frmVELMO.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// The test platform with its program folder in a folder of the given name below its own.
class FolderPlatform : public TestPlatform
{
public:
    explicit FolderPlatform(const QString &folderName)
        : m_folder(QDir(TestPlatform::programFolder()).filePath(folderName))
    {
        QVERIFY(QDir().mkpath(m_folder));
    }

    QString programFolder() override { return m_folder; }

    QString filePath(const QString &fileName) const { return QDir(m_folder).filePath(fileName); }

    QByteArray read(const QString &fileName) const
    {
        QFile file(filePath(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_folder;
};

const QString exported = QStringLiteral("データを出力しました。");

// The prompt of message index, empty if there is none.
QString prompt(const TestPlatform &platform, int index)
{
    return platform.messages.value(index).prompt;
}

// The codes of a name part read as the bytes of text (at most six ASCII characters).
std::array<qint32, 3> nameCodes(const QByteArray &text)
{
    std::array<qint32, 3> codes {};
    for (qsizetype i = 0; i < text.size() && i < 6; ++i)
        codes[i / 2] |= quint8(text.at(i)) << (i % 2 == 0 ? 8 : 0);
    return codes;
}

} // namespace

// Saving, exporting and reading where Windows differs from other systems: folder names beyond
// ASCII, file names Windows gives another meaning, the read-only attribute, and a file another
// program holds open.
class tst_windowsFiles : public QObject
{
    Q_OBJECT

private slots:
    void worksInFolder_data();
    void worksInFolder();
    void readOnlyTargetKeepsEdits();
    void targetHeldOpenIsReported();
    void exportNameIsAFileInTheFolder_data();
    void exportNameIsAFileInTheFolder();
};

void tst_windowsFiles::worksInFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("Japanese and a space") << QStringLiteral("ゲーム/歴史 SLG");
    QTest::newRow("half-width katakana") << QStringLiteral("ｹﾞｰﾑ");
    // Programs that go through the system's code page cannot even name this folder.
    QTest::newRow("beyond code page 932") << QStringLiteral("𠮷野 家/①");
    QTest::newRow("trailing space in a parent") << QStringLiteral("a b /c");
}

void tst_windowsFiles::worksInFolder()
{
    QFETCH(QString, folder);
    FolderPlatform platform(folder);
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY2(window, qPrintable(prompt(platform, 0)));

    saveSucceeds(platform, *window);

    button(*window, "btnExport")->click();
    QCOMPARE(prompt(platform, 1), exported);
    const QString exchangeFile = exportFileName(GVar_Scenario[0].NameData[0]);
    QCOMPARE(platform.read(exchangeFile).size(), 70);
    // The first save keeps the archive as it was beside it, in such a folder too.
    QStringList expected {
        exchangeFile, QStringLiteral("taiki.kvx"), QStringLiteral("taiki.kvx.bak")};
    expected.sort();
    QCOMPARE(QDir(platform.programFolder()).entryList(QDir::Files, QDir::Name), expected);
    QVERIFY(!platform.read(QStringLiteral("taiki.kvx.bak")).isEmpty());
}

void tst_windowsFiles::readOnlyTargetKeepsEdits()
{
    FolderPlatform platform(QStringLiteral("ゲーム"));
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);
    const QString target = platform.filePath(QStringLiteral("taiki.kvx"));
    // On Windows this sets the read-only attribute, as the file's properties do.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    auto writable = qScopeGuard(
        [&] { QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
#ifdef Q_OS_WIN
    QVERIFY(GetFileAttributesW(
                reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()))
        & FILE_ATTRIBUTE_READONLY);
#endif

    saveFails(platform, *window);

    writable.dismiss();
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    saveSucceeds(platform, *window);
}

void tst_windowsFiles::targetHeldOpenIsReported()
{
#ifndef Q_OS_WIN
    QSKIP("only Windows keeps a file that another program has open from being replaced");
#else
    FolderPlatform platform(QStringLiteral("ゲーム"));
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);
    // The game reads the archive and lets others read it too, but neither write nor delete it.
    const QString target = QDir::toNativeSeparators(platform.filePath(QStringLiteral("taiki.kvx")));
    HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(target.utf16()), GENERIC_READ,
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    auto release = qScopeGuard([&] { CloseHandle(held); });

    saveFails(platform, *window);
    // Named as the other program's doing, not as a folder that cannot be written.
    QVERIFY2(platform.messages.constFirst().advice.startsWith(
                 u"ほかのプログラム（ゲームなど）が taiki.kvx を開いているため"_qs),
        qPrintable(platform.messages.constFirst().prompt));

    release.dismiss();
    CloseHandle(held);
    saveSucceeds(platform, *window);
#endif
}

void tst_windowsFiles::exportNameIsAFileInTheFolder_data()
{
    QTest::addColumn<QByteArray>("surname");
    QTest::addColumn<QByteArray>("givenName");

    QTest::newRow("console") << QByteArray("CON") << QByteArray();
    QTest::newRow("null device, lower case") << QByteArray("nul") << QByteArray();
    QTest::newRow("serial port") << QByteArray("COM1") << QByteArray();
    QTest::newRow("serial port 0") << QByteArray("COM0") << QByteArray();
    QTest::newRow("printer with an extension") << QByteArray("LPT9.a") << QByteArray();
    QTest::newRow("auxiliary before a space") << QByteArray("AUX") << QByteArray(" .x");
    QTest::newRow("trailing dot") << QByteArray("abc") << QByteArray("d.");
    QTest::newRow("trailing space") << QByteArray("abc") << QByteArray("d ");
    QTest::newRow("stream separator") << QByteArray("a:b") << QByteArray();
    QTest::newRow("up and out") << QByteArray("..\\..") << QByteArray("\\x");
}

void tst_windowsFiles::exportNameIsAFileInTheFolder()
{
    QFETCH(QByteArray, surname);
    QFETCH(QByteArray, givenName);
    FolderPlatform platform(QStringLiteral("ゲーム/歴史 SLG"));
    const std::unique_ptr<frmVELMO> window = openAndEdit(platform);
    QVERIFY(window);
    NameData &name = writableScenarios()[0].NameData[0];
    const std::array<qint32, 3> sei = nameCodes(surname);
    name.Sei1 = sei[0];
    name.Sei2 = sei[1];
    name.Sei3 = sei[2];
    const std::array<qint32, 3> given = nameCodes(givenName);
    name.Mei1 = given[0];
    name.Mei2 = given[1];
    name.Mei3 = given[2];
    const QStringList before = QDir(platform.programFolder()).entryList(QDir::Files | QDir::Hidden);

    button(*window, "btnExport")->click();

    QCOMPARE(prompt(platform, 0), exported);
    const QString file = exportFileName(name);
    QVERIFY2(QFileInfo(platform.filePath(file)).isFile(), qPrintable(file));
    QCOMPARE(platform.read(file).size(), 70);
    QStringList after = QDir(platform.programFolder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(after.size(), before.size() + 1);
    QVERIFY(after.contains(file, Qt::CaseInsensitive));
    // Nothing anywhere else in or beside the program folder.
    QCOMPARE(entriesBelow(platform).filter(QStringLiteral(".kvz")).size(), 1);
}

QTEST_MAIN(tst_windowsFiles)
#include "tst_windowsFiles.moc"
