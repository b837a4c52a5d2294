#include "RosterFixture.h"
#include "WindowControls.h"

#include "scenario/Globals.h"
#include "window/ControlTable.h"
#include "window/OfficerListWidget.h"
#include "window/RosterHandlers.h"
#include "window/frmVELMO.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

// What changed, at a glance: the officers that differ from the base stand in bold in the list,
// and the captions of the shown officer's changed fields in the frames. The base is the archive's
// backup when there is one, else the archive as loaded; saving leaves it alone.
class ChangeMarksTest : public QObject
{
    Q_OBJECT

private slots:
    void marksFollowEachKindOfStep_data();
    void marksFollowEachKindOfStep();
    void marksBelongToTheirScenario();
    void savingKeepsTheBase();
    void backupIsTheBaseWhenThereIsOne_data();
    void backupIsTheBaseWhenThereIsOne();
    void captionsOfChangedFieldsAreBold();
    void addedOfficerHasEveryCaptionBold();
    void everyCaptionFitsInBold();
};

namespace {

enum class Step { Field, Rename, ExchangeFile, Register, Delete, MoveDown, MoveUp10 };

QList<int> boldLines(const frmVELMO &window)
{
    auto *list = qobject_cast<OfficerListWidget *>(lstName(window));
    if (!list)
        qFatal("the officer list is no OfficerListWidget");
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->lineFont(row).bold())
            rows.append(row);
    }
    return rows;
}

// The frames' controls drawn in bold, by object name.
QStringList boldCaptions(const frmVELMO &window)
{
    QStringList names;
    for (const char *frame : {"frmAppData", "frmPrsData"}) {
        for (QWidget *control :
            window.findChild<QWidget *>(QLatin1String(frame))->findChildren<QWidget *>()) {
            if (control->font().bold() && !control->objectName().startsWith(QLatin1String("qt_")))
                names.append(control->objectName());
        }
    }
    names.sort();
    return names;
}

QString labelName(const char *array, const LabelPlace &label)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(label.number);
}

// Every caption of the frames: each field's label, or a toggle's or check box's own text.
QStringList everyCaption()
{
    QStringList names;
    for (const NumberBoxControl &row : appNumberBoxes)
        names.append(labelName("lblAppData", row.label));
    for (const NumberBoxControl &row : prsNumberBoxes)
        names.append(labelName("lblPrsData", row.label));
    for (const RankRowControl &row : rankRowControls)
        names.append(labelName("lblPrsData", row.label));
    for (const ChoiceControl &row : choiceControls)
        names.append(labelName("lblPrsData", row.label));
    for (const ToggleControl &row : toggleControls)
        names.append(QLatin1String(row.name));
    for (std::size_t k = 0; k < skillControls.size(); ++k)
        names.append(QStringLiteral("chkGinou_%1").arg(k));
    for (std::size_t k = 0; k < kaikenControls.size(); ++k)
        names.append(QStringLiteral("chkKaiken_%1").arg(k));
    names.sort();
    return names;
}

// A number box's text changed to another value within its limits, as typing does.
void changeNumber(QLineEdit *box)
{
    box->setText(box->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
}

void take(RosterFixture &fixture, Step step)
{
    frmVELMO &window = fixture.window();
    switch (step) {
    case Step::Field:
        changeNumber(txtPrsData(window, 0));
        break;
    case Step::Rename:
        fixture.platform().inputAnswers.enqueue(QStringLiteral("改名"));
        fixture.platform().inputAnswers.enqueue(QStringLiteral("武将"));
        window.roster().lstName_DblClick();
        break;
    case Step::ExchangeFile: {
        const QString file = fixture.platform().path(QStringLiteral("他.kvz"));
        fixture.platform().writeFile(QStringLiteral("他.kvz"),
            RosterData::block(
                {RosterData::officer(500, QStringLiteral("他"), QStringLiteral("家"))}));
        fixture.platform().fileDialogAnswers.enqueue({FileDialogAnswer::Chosen, file, {}});
        button(window, "btnImport")->click();
        break;
    }
    case Step::Register:
        button(window, "btnRegist")->click();
        break;
    case Step::Delete:
        button(window, "btnDelete")->click();
        break;
    case Step::MoveDown:
        button(window, "btnMoveDown")->click();
        break;
    case Step::MoveUp10:
        button(window, "btnMoveUp10")->click();
        break;
    }
}

} // namespace

void ChangeMarksTest::marksFollowEachKindOfStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QList<int>>("marked");

    // Officer 14 of twenty is selected. Only the officer a step changed is marked: one that moved
    // or was deleted leaves no officer after it marked, and a moved one's records are its own.
    QTest::newRow("field") << Step::Field << QList<int> {14};
    QTest::newRow("rename") << Step::Rename << QList<int> {14};
    QTest::newRow("exchange file") << Step::ExchangeFile << QList<int> {14};
    QTest::newRow("register") << Step::Register << QList<int> {20};
    QTest::newRow("delete") << Step::Delete << QList<int> {};
    QTest::newRow("move down") << Step::MoveDown << QList<int> {};
    QTest::newRow("move up ten") << Step::MoveUp10 << QList<int> {};
}

void ChangeMarksTest::marksFollowEachKindOfStep()
{
    QFETCH(Step, step);
    QFETCH(QList<int>, marked);

    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(20), RosterFixture::roster(5, 100)});
    fixture.clickLine(14);
    QCOMPARE(boldLines(window), QList<int> {});

    take(fixture, step);
    QCOMPARE(boldLines(window), marked);
    // The line's text is as it would be without the mark.
    QCOMPARE(listLines(window).size(), lstName(window)->count());

    window.roster().undo();
    QCOMPARE(boldLines(window), QList<int> {});
    window.roster().redo();
    QCOMPARE(boldLines(window), marked);

    // A second officer changed after the step is marked as well, where it now stands.
    fixture.clickLine(2);
    changeNumber(txtPrsData(window, 0));
    QList<int> both = marked;
    both.append(2);
    std::ranges::sort(both);
    QCOMPARE(boldLines(window), both);
}

void ChangeMarksTest::marksBelongToTheirScenario()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(8), RosterFixture::roster(8, 50)});
    fixture.clickLine(2);
    changeNumber(txtPrsData(window, 0));
    cmbScenario(window)->setCurrentIndex(1);
    QCOMPARE(boldLines(window), QList<int> {});
    fixture.clickLine(5);
    changeNumber(txtPrsData(window, 1));
    QCOMPARE(boldLines(window), QList<int> {5});

    cmbScenario(window)->setCurrentIndex(0);
    QCOMPARE(boldLines(window), QList<int> {2});
    // Undo shows the step's scenario: the second one's officer is no longer marked, the first's
    // still is.
    window.roster().undo();
    QCOMPARE(GVar_ScenarioNo, 1);
    QCOMPARE(boldLines(window), QList<int> {});
    cmbScenario(window)->setCurrentIndex(0);
    QCOMPARE(boldLines(window), QList<int> {2});

    // Back to the value it had: no longer a change.
    window.roster().undo();
    QCOMPARE(boldLines(window), QList<int> {});
}

void ChangeMarksTest::savingKeepsTheBase()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(10)});
    fixture.clickLine(3);
    changeNumber(txtPrsData(window, 0));
    button(window, "btnRegist")->click();
    QCOMPARE(boldLines(window), (QList<int> {3, 10}));

    button(window, "btnSave")->click();
    QVERIFY(QFileInfo::exists(fixture.platform().path(QStringLiteral("taiki.kvx.bak"))));
    QCOMPARE(boldLines(window), (QList<int> {3, 10}));

    // After the save, undo still leads back to the base.
    window.roster().undo();
    window.roster().undo();
    QCOMPARE(boldLines(window), QList<int> {});
}

void ChangeMarksTest::backupIsTheBaseWhenThereIsOne_data()
{
    QTest::addColumn<bool>("backupReadable");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("markedWithBackupsValue");

    // The archive is the backup with officer 4 changed and officer 7 deleted; then officer 4 gets
    // the backup's value back.
    QTest::newRow("backup") << true << QList<int> {4} << QList<int> {};
    // A backup the codec refuses leaves the archive as loaded to compare with.
    QTest::newRow("damaged backup") << false << QList<int> {} << QList<int> {4};
}

void ChangeMarksTest::backupIsTheBaseWhenThereIsOne()
{
    QFETCH(bool, backupReadable);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, markedWithBackupsValue);

    RosterFixture fixture;
    const RosterData::Roster before = RosterFixture::roster(10);
    RosterData::Roster after = before;
    after[4].PrsData.Seisai = quint8(after[4].PrsData.Seisai + 1);
    after.removeAt(7);
    clsLS11 codec;
    fixture.platform().writeFile(QStringLiteral("taiki.kvx.bak"),
        backupReadable ? codec.EncodeLS11({{RosterFixture::block(before)}})
                       : QByteArray("no archive at all"));
    frmVELMO &window = fixture.start({after});
    QCOMPARE(boldLines(window), marked);

    fixture.clickLine(4);
    txtPrsData(window, 0)->setText(QString::number(before[4].PrsData.Seisai));
    QCOMPARE(boldLines(window), markedWithBackupsValue);
}

void ChangeMarksTest::captionsOfChangedFieldsAreBold()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(6)});
    fixture.clickLine(2);
    QCOMPARE(boldCaptions(window), QStringList {});

    // A number box's and a drop-down list's labels, and a skill toggle's own text.
    changeNumber(txtPrsData(window, 0));
    QComboBox *mibun
        = control<QComboBox>(window, QLatin1String(choiceControls[Choice::Mibun].name));
    mibun->setCurrentIndex(mibun->currentIndex() == 0 ? 1 : 0);
    member<QPushButton>(window, "chkGinou", 3)->click();
    QStringList changed {labelName("lblPrsData", prsNumberBoxes[0].label),
        labelName("lblPrsData", choiceControls[Choice::Mibun].label), QStringLiteral("chkGinou_3")};
    changed.sort();
    QCOMPARE(boldCaptions(window), changed);

    // The captions follow the officer shown.
    fixture.clickLine(0);
    QCOMPARE(boldCaptions(window), QStringList {});
    fixture.clickLine(2);
    QCOMPARE(boldCaptions(window), changed);

    // Undone one by one, each caption loses its mark with its own step.
    window.roster().undo();
    changed.removeOne(QStringLiteral("chkGinou_3"));
    QCOMPARE(boldCaptions(window), changed);
    window.roster().undo();
    window.roster().undo();
    QCOMPARE(boldCaptions(window), QStringList {});
}

void ChangeMarksTest::addedOfficerHasEveryCaptionBold()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(3)});
    button(window, "btnRegist")->click();
    QCOMPARE(GVar_OfficerNo, 3);
    QCOMPARE(boldCaptions(window), everyCaption());
    fixture.clickLine(1);
    QCOMPARE(boldCaptions(window), QStringList {});
}

// Every caption still fits its place in bold, at the window's fonts: a label its width, a
// toggle's text the inside of its frame, a check box's text beside its box.
void ChangeMarksTest::everyCaptionFitsInBold()
{
    RosterFixture fixture;
    frmVELMO &window = fixture.start({RosterFixture::roster(1)});
    button(window, "btnRegist")->click();
    const QStringList names = boldCaptions(window);
    QCOMPARE(names, everyCaption());

    for (const QString &name : names) {
        QWidget *caption = control<QWidget>(window, name);
        const QFontMetrics metrics = caption->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(caption)) {
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(name));
            QVERIFY2(label->height() >= metrics.height(), qPrintable(name));
        } else if (auto *box = qobject_cast<QCheckBox *>(caption)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect text
                = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            QVERIFY2(metrics.horizontalAdvance(box->text()) <= text.width(), qPrintable(name));
        } else if (auto *toggle = qobject_cast<QPushButton *>(caption)) {
            QStyleOptionButton option;
            option.initFrom(toggle);
            option.text = toggle->text();
            const QRect contents
                = toggle->style()->subElementRect(QStyle::SE_PushButtonContents, &option, toggle);
            const QRect line = metrics.boundingRect(contents, Qt::AlignCenter, toggle->text());
            const QRect strokes = metrics.tightBoundingRect(toggle->text())
                                      .translated(line.left(), line.top() + metrics.ascent());
            QVERIFY2(contents.contains(strokes), qPrintable(name));
        } else {
            QFAIL(qPrintable(name + QStringLiteral(" is no caption")));
        }
    }
}

QTEST_MAIN(ChangeMarksTest)
#include "tst_changemarks.moc"
