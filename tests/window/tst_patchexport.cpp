/*
 * Exports a patch from a window that holds edits and checks the file written, the questions asked
 * and what stays untouched. A run puts its archives into the test folder, starts the window on
 * loadedRosters(), edits it through its controls, queues the answers its dialogs will get and then
 * calls exportPatch(). Those answers wait in the platform's queues, so they must be there before
 * that call, in the order in which the dialogs come. Successful runs compare the bytes with a
 * patch made directly by diffPatch() and writePatch(); refused runs compare the folder and its
 * files before and after.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "patch/Patch.h"
#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <variant>

// 変更をパッチに書き出す: the patch from a base the player chooses to the roster as it stands,
// unsaved edits included, byte for byte the patch that diff makes of the same two rosters.
class PatchExportTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one named like it plus _data, and runs it once for each row
    // that one adds.
    void patchIsTheDiffFromTheChosenBase_data();
    void patchIsTheDiffFromTheChosenBase();
    void nothingIsWrittenWhenRefused_data();
    void nothingIsWrittenWhenRefused();
};

namespace {

const QString title = QStringLiteral("変更をパッチに書き出す");

// The base a row leads the player to. LoadedBesideBackup picks the same archive as Loaded, but
// with a backup in the folder, which moves that archive from choice 0 to choice 1.
enum class Base { Loaded, Backup, LoadedBesideBackup, OtherArchive };

// Steers one test body: the value decides which files and faults are set up, which answers are
// queued and whether the base question is expected.
enum class Refusal {
    ArchiveAsTarget,
    ArchiveInCapitalsAsTarget,
    BackupAsTarget,
    SaveDialogCancelled,
    QuestionCancelled,
    DamagedBackup,
    OtherArchiveOfOtherScenarios,
    OtherArchiveAsTarget,
    NoChange,
    WriteFails,
};

// Two scenarios, of 12 and 7 officers. editUnsaved() needs both, and clicks lines up to 8 in the
// first and up to 4 in the second, so smaller rosters would break it.
QList<RosterData::Roster> loadedRosters()
{
    return {RosterData::roster(12), RosterData::roster(7, 40)};
}

// The backup: the loaded archive before officer 5 of the first scenario was changed and with an
// officer the second has since lost.
QList<RosterData::Roster> backupRosters()
{
    QList<RosterData::Roster> rosters = loadedRosters();
    // Flipping one bit gives a different value whatever the field held, 0x47 becoming 0x57 for
    // example, so the backup is sure to differ here.
    rosters[0][5].PrsData.Chisai = quint8(rosters[0][5].PrsData.Chisai ^ 0x10);
    // The second scenario of the backup has eight officers against the loaded seven, so the patch
    // from it has a deletion to record besides changed fields.
    rosters[1].insert(3, RosterData::officer(77, QStringLiteral("去"), QStringLiteral("者")));
    return rosters;
}

// One officer fewer at the front and one more at the end: the second scenario still has seven
// officers and the archive still two scenarios, so it can be compared with the loaded one.
QList<RosterData::Roster> otherRosters()
{
    QList<RosterData::Roster> rosters = loadedRosters();
    rosters[1].removeAt(0);
    rosters[1].append(RosterData::officer(88, QStringLiteral("他"), QStringLiteral("家")));
    return rosters;
}

// One block for each scenario, in order. The tests compare taiki.kvx with this encoding of
// loadedRosters(), so it has to give the same bytes as the archive the window is started on.
QByteArray archiveOf(const QList<RosterData::Roster> &rosters)
{
    BlockList blocks;
    for (const RosterData::Roster &officers : rosters)
        blocks.append({RosterData::block(officers)});
    clsLS11 codec;
    return codec.EncodeLS11(blocks);
}

// Goes back through the codec instead of taking the rosters directly, so the expected patch starts
// from what the archive's bytes hold.
QList<ScenarioData> scenariosOfArchive(const QByteArray &archive)
{
    clsLS11 codec;
    return scenariosOf(codec.DecodeLS11(archive));
}

// Edits of every kind, none saved: a field, a rename, a registration and, in the second scenario,
// a deletion in the middle and a move.
void editUnsaved(RosterFixture &fixture)
{
    frmVELMO &window = fixture.window();
    fixture.clickLine(8);
    // Setting a text the box already shows would be no edit, so 7 becomes 8 and whatever else
    // stood there becomes 7.
    txtPrsData(window, 2)->setText(txtPrsData(window, 2)->text() == QLatin1String("7")
            ? QStringLiteral("8")
            : QStringLiteral("7"));
    // Queued before the handlers below run, since a dialog takes its answer from this queue at the
    // moment it asks.
    fixture.platform().inputAnswers.enqueue(QStringLiteral("新"));
    fixture.platform().inputAnswers.enqueue(QStringLiteral("名前"));
    fixture.clickLine(2);
    window.roster().lstName_DblClick();
    button(window, "btnRegist")->click();
    cmbScenario(window)->setCurrentIndex(1);
    fixture.clickLine(4);
    button(window, "btnDelete")->click();
    fixture.clickLine(1);
    button(window, "btnMoveDown")->click();
    // The star at the end of the title is the unsaved mark; without it the export would not be
    // tested on unsaved edits.
    QVERIFY(window.windowTitle().endsWith(u'*'));
}

FileDialogAnswer chosen(const QString &path)
{
    return {FileDialogAnswer::Chosen, path, {}};
}

} // namespace

void PatchExportTest::patchIsTheDiffFromTheChosenBase_data()
{
    QTest::addColumn<Base>("base");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("baseName");

    const QStringList withoutBackup {
        QStringLiteral("読み込んだときの taiki.kvx(&L)"), QStringLiteral("ほかのアーカイブ(&O)…")};
    // The backup's date is filled in by the test, once the file is there.
    const QStringList withBackup = QStringList {QStringLiteral("バックアップ")} + withoutBackup;
    QTest::newRow("archive as loaded")
        << Base::Loaded << withoutBackup << 0 << QStringLiteral("読み込んだときの taiki.kvx");
    QTest::newRow("backup") << Base::Backup << withBackup << 0 << QStringLiteral("バックアップ");
    QTest::newRow("archive as loaded beside a backup")
        << Base::LoadedBesideBackup << withBackup << 1
        << QStringLiteral("読み込んだときの taiki.kvx");
    // The name stays open here because it is the full path of the file, which is known only once
    // the fixture has made its folder.
    QTest::newRow("another archive") << Base::OtherArchive << withoutBackup << 1 << QString();
}

void PatchExportTest::patchIsTheDiffFromTheChosenBase()
{
    QFETCH(Base, base);
    QFETCH(QStringList, choices);
    QFETCH(int, answer);
    QFETCH(QString, baseName);

    RosterFixture fixture;
    TestPlatform &platform = fixture.platform();
    const QByteArray loaded = archiveOf(loadedRosters());
    QByteArray baseArchive = loaded;
    const QString backupPath = platform.path(QStringLiteral("taiki.kvx.bak"));
    if (base == Base::Backup || base == Base::LoadedBesideBackup) {
        platform.writeFile(QStringLiteral("taiki.kvx.bak"), archiveOf(backupRosters()));
        const QString backupName = QStringLiteral("バックアップ taiki.kvx.bak（%1）")
                                       .arg(QFileInfo(backupPath)
                                                .lastModified()
                                                .toString(QStringLiteral("yyyy/MM/dd HH:mm")));
        // The menu letter belongs to the choice alone; the closing message names the backup
        // without it, hence the two strings.
        choices[0] = backupName + QStringLiteral("(&B)");
        if (base == Base::Backup) {
            baseArchive = archiveOf(backupRosters());
            baseName = backupName;
        }
    }
    const QString otherPath = platform.path(QStringLiteral("other.kvx"));
    // Only this row has an other.kvx on disk, and only here does the message name the base by its
    // path, with the platform's separators.
    if (base == Base::OtherArchive) {
        baseArchive = archiveOf(otherRosters());
        platform.writeFile(QStringLiteral("other.kvx"), baseArchive);
        baseName = QDir::toNativeSeparators(otherPath);
    }
    frmVELMO &window = fixture.start(loadedRosters());
    editUnsaved(fixture);
    // A copy taken after the edits and before the export. It is the newer side of the expected
    // patch and later shows that exporting left the roster alone.
    const QList<ScenarioData> roster = GVar_Scenario;

    const QString patchPath = platform.path(QStringLiteral("mod.csv"));
    platform.fileDialogAnswers.enqueue(chosen(patchPath));
    // The save dialog comes first and takes patchPath. This second answer is used up only where
    // another archive is chosen; in the other rows it stays in the queue.
    platform.fileDialogAnswers.enqueue(chosen(otherPath));
    platform.choiceAnswers.enqueue(answer);
    window.exportPatch();

    // The save dialog proposes 改造.csv beside the archive; the question right after it offers
    // the backup first when there is one.
    QCOMPARE(platform.fileDialogFolders.first(), platform.path(QStringLiteral("改造.csv")));
    QCOMPARE(platform.fileDialogFilters.first(), QStringLiteral("パッチ (*.csv)"));
    QCOMPARE(platform.choiceQuestions.size(), 1);
    QCOMPARE(platform.choiceQuestions.first().title, title);
    QCOMPARE(platform.choiceQuestions.first().choices, choices);
    QCOMPARE(platform.choiceQuestions.first().defaultChoice, 0);

    const std::variant<Patch, QString> diff = diffPatch(scenariosOfArchive(baseArchive), roster);
    QVERIFY(std::holds_alternative<Patch>(diff));
    const Patch &patch = std::get<Patch>(diff);
    // An empty patch on both sides would let the comparison of bytes succeed without showing
    // anything.
    QVERIFY(!patch.isEmpty());
    QCOMPARE(platform.readFile(QStringLiteral("mod.csv")), writePatch(patch));
    // The call with two strings fills %1 and %2 together; each later call fills the lowest number
    // left, so the officers go to %3 and the cells to %4.
    fixture.expectMessages({{QStringLiteral("パッチ %1 を書き出しました。\r\n%2 と比べた変更: "
                                            "武将 %3 人、%4 か所")
                                 .arg(QDir::toNativeSeparators(patchPath), baseName)
                                 .arg(patch.officers.size())
                                 .arg(patch.cellCount()),
        vbInformation, title}});

    // Exporting changes nothing: the roster, its unsaved mark, the archive and its backup.
    QCOMPARE(GVar_Scenario, roster);
    QVERIFY(window.windowTitle().endsWith(u'*'));
    QCOMPARE(platform.readFile(QStringLiteral("taiki.kvx")), loaded);
    // The backup exists exactly in the rows that wrote one, so exporting neither makes a backup
    // nor removes it.
    QCOMPARE(
        QFileInfo::exists(backupPath), base == Base::Backup || base == Base::LoadedBesideBackup);
}

void PatchExportTest::nothingIsWrittenWhenRefused_data()
{
    QTest::addColumn<Refusal>("refusal");
    // What the one message says, empty for none, * for the library's own sentence; %1 stands for
    // the path of the file named.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("named");

    const QString refusedTarget = QStringLiteral("%1 にはパッチを書き出せません。アーカイブとその"
                                                 "バックアップは上書きしません。ほかの名前を選んで"
                                                 "ください。");
    QTest::newRow("archive as the patch")
        << Refusal::ArchiveAsTarget << refusedTarget << QStringLiteral("taiki.kvx");
    // Nothing is stored under this spelling: the refusal has to come from comparing names without
    // regard to case, whatever the file system does.
    QTest::newRow("archive in capitals as the patch")
        << Refusal::ArchiveInCapitalsAsTarget << refusedTarget << QStringLiteral("TAIKI.KVX");
    QTest::newRow("backup as the patch")
        << Refusal::BackupAsTarget << refusedTarget << QStringLiteral("taiki.kvx.bak");
    QTest::newRow("save dialog cancelled")
        << Refusal::SaveDialogCancelled << QString() << QString();
    QTest::newRow("question cancelled") << Refusal::QuestionCancelled << QString() << QString();
    QTest::newRow("damaged backup")
        << Refusal::DamagedBackup
        << QStringLiteral(
               "%1 は武将データのアーカイブとして読めません。壊れているか、別の種類のファ"
               "イルです。")
        << QStringLiteral("taiki.kvx.bak");
    // With the star, the test checks that one message came, with its style and title, but not its
    // wording.
    QTest::newRow("other archive of another number of scenarios")
        << Refusal::OtherArchiveOfOtherScenarios << QStringLiteral("*") << QString();
    QTest::newRow("other archive as the patch")
        << Refusal::OtherArchiveAsTarget
        << QStringLiteral(
               "%1 は比べるアーカイブそのものです。パッチはほかの名前で書き出してください。")
        << QStringLiteral("other.kvx");
    QTest::newRow("no change") << Refusal::NoChange
                               << QStringLiteral("読み込んだときの taiki.kvx と比べて変更はありませ"
                                                 "ん。パッチは書き出していません。")
                               << QString();
    QTest::newRow("write fails") << Refusal::WriteFails
                                 << QStringLiteral("パッチ %1 を書き込めません。ファイルを作成でき"
                                                   "ません。(test)")
                                 << QStringLiteral("mod.csv");
}

void PatchExportTest::nothingIsWrittenWhenRefused()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, message);
    QFETCH(QString, named);

    RosterFixture fixture;
    TestPlatform &platform = fixture.platform();
    const QByteArray loaded = archiveOf(loadedRosters());
    // The names the rows use unless the switch below says otherwise. It runs before the window
    // starts, so the files are in place by then.
    QString target = QStringLiteral("mod.csv");
    QString other = QStringLiteral("other.kvx");
    switch (refusal) {
    case Refusal::ArchiveAsTarget:
        target = QStringLiteral("taiki.kvx");
        break;
    case Refusal::ArchiveInCapitalsAsTarget:
        target = QStringLiteral("TAIKI.KVX");
        break;
    case Refusal::BackupAsTarget:
        target = QStringLiteral("taiki.kvx.bak");
        // A readable backup, so that the refusal can only be owed to the name chosen for the
        // patch.
        platform.writeFile(target, archiveOf(backupRosters()));
        break;
    case Refusal::DamagedBackup:
        platform.writeFile(QStringLiteral("taiki.kvx.bak"), QByteArray(300, 'x'));
        break;
    case Refusal::OtherArchiveOfOtherScenarios:
        // One scenario against the two loaded.
        platform.writeFile(other, archiveOf({RosterData::roster(12)}));
        break;
    case Refusal::OtherArchiveAsTarget:
        target = other;
        // A good archive that differs from the loaded one, which leaves its being the target as
        // the reason to refuse.
        platform.writeFile(other, archiveOf(otherRosters()));
        break;
    case Refusal::WriteFails:
        // The fault is tied to the patch's name, so the other files of the run are written as
        // usual.
        platform.writeFault = TestPlatform::WriteFault::CannotCreate;
        platform.writeFaultFile = target;
        break;
    case Refusal::SaveDialogCancelled:
    case Refusal::QuestionCancelled:
    case Refusal::NoChange:
        break;
    }
    const QByteArray backupBefore = platform.readFile(QStringLiteral("taiki.kvx.bak"));
    const QByteArray otherBefore = platform.readFile(other);
    frmVELMO &window = fixture.start(loadedRosters());
    // Listed after start(), so that what the start puts into the folder counts as there before.
    // Between this and the second listing lie just the edits and the export.
    const QStringList filesBefore = QDir(platform.path({})).entryList(QDir::Files);
    // Without edits the roster equals the archive it was loaded from, which is what the row
    // without a change needs.
    if (refusal != Refusal::NoChange)
        editUnsaved(fixture);

    if (refusal != Refusal::SaveDialogCancelled)
        platform.fileDialogAnswers.enqueue(chosen(platform.path(target)));
    // An answer of -1 closes the question without a choice. Rows that queue no answer expect the
    // first choice: the damaged backup's message names the backup, the one about no change the
    // loaded archive.
    if (refusal == Refusal::QuestionCancelled)
        platform.choiceAnswers.enqueue(-1);
    if (refusal == Refusal::OtherArchiveOfOtherScenarios
        || refusal == Refusal::OtherArchiveAsTarget) {
        // These two rows have no backup, so choice 0 is the loaded archive and choice 1 another
        // one. Its path is queued behind the target's because its dialog opens after the question.
        platform.choiceAnswers.enqueue(1);
        platform.fileDialogAnswers.enqueue(chosen(platform.path(other)));
    }
    window.exportPatch();

    if (message.isEmpty()) {
        QCOMPARE(platform.messages.size(), 0);
    } else {
        QCOMPARE(platform.messages.size(), 1);
        const TestPlatform::Message &shown = platform.messages.first();
        // Rows without a named file have no %1 in their message, and arg() would warn about the
        // missing marker.
        if (!named.isEmpty())
            message = message.arg(QDir::toNativeSeparators(platform.path(named)));
        if (message != QLatin1String("*"))
            QCOMPARE(shown.prompt, message);
        // Having nothing to write is news and not an error, so that row alone expects the
        // information style.
        QCOMPARE(shown.style, refusal == Refusal::NoChange ? vbInformation : vbExclamation);
        QCOMPARE(shown.title, title);
    }
    // A refused target is refused before the base is asked for.
    const bool refusedTarget = refusal == Refusal::ArchiveAsTarget
        || refusal == Refusal::ArchiveInCapitalsAsTarget || refusal == Refusal::BackupAsTarget;
    // Checked in both directions: the other rows must have asked. The other archive as target is
    // among them, since it is not known to be the base until the question is answered.
    QCOMPARE(platform.choiceQuestions.isEmpty(),
        refusedTarget || refusal == Refusal::SaveDialogCancelled);
    // On Windows TAIKI.KVX names the archive itself, so the folder's names are compared.
    QCOMPARE(QDir(platform.path({})).entryList(QDir::Files), filesBefore);
    QCOMPARE(platform.readFile(QStringLiteral("taiki.kvx")), loaded);
    QCOMPARE(platform.readFile(QStringLiteral("taiki.kvx.bak")), backupBefore);
    QCOMPARE(platform.readFile(other), otherBefore);
}

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included below.
QTEST_MAIN(PatchExportTest)
#include "tst_patchexport.moc"
