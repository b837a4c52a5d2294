/*
 * Drives the real editor window against a test platform and checks what it shows, stores, writes
 * and reports. A test packs officer records into blocks, hands them to WindowFixture::open, which
 * returns the window already loaded, and then works the controls as a player would. Results are
 * read back from three places: the controls themselves, the GVar_ globals holding the loaded
 * scenarios and the current selection, and the platform's lists of messages, questions and files.
 * Expected displays are maps from object name to shown text, built from one ordinary officer plus
 * the differences a case makes. Answers and write faults have to be set on the platform before the
 * click that uses them, because the click runs its whole handler before it returns.
 */
#include "WindowControls.h"
#include "WindowFixture.h"

#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/OfficerFields.h"
#include "window/SpinButton.h"
#include "window/WindowFonts.h"
#include "window/frmVELMO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using Expectations = QMap<QString, QString>;

// QTest carries a column's value from the _data function to QFETCH inside a QVariant, and this
// declaration lets OfficerDetail travel that way.
Q_DECLARE_METATYPE(OfficerDetail)

// The window, its start-up, the officer display and saving and closing.
class tst_window : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots in the order they are declared. Each test opens a WindowFixture
    // of its own, so none builds on the window of the one before.
    void windowLooksAsDesigned();
    void captionsAreInTheChosenFont();
    // A slot whose name ends in _data is not a test: QTest calls it first to fill a table, then
    // runs the slot of the same name without the suffix once for each row.
    void controlsStandWhereDrawn_data();
    void controlsStandWhereDrawn();
    void choiceListsHoldCodesInOrder_data();
    void choiceListsHoldCodesInOrder();
    void startUpShowsFirstOfficerOfFirstScenario();
    void displayShowsEveryField_data();
    void displayShowsEveryField();
    void displaySetsControlsInFixedOrder();
    void showingOfficersChangesNoRecord();
    void saveWritesArchiveAndKeepsWindow();
    void failedSaveKeepsWindowAndData();
    void exitButtonClosesAndErases();
    void titleBarCloseEndsEventLoop();
    void failingHandlerReportsAndKeepsWindow_data();
    void failingHandlerReportsAndKeepsWindow();
    void selectingEveryRandomOfficerThenSavingWritesSameBytes();
    void showingOfficerOfFullScenarioIsQuick();
};

namespace {

// Reduces a control to one string, so that boxes, buttons and lists can be compared in a single
// map. A list gives its index rather than its text, because the index is the stored code; -1 means
// that nothing is chosen.
QString shownState(QWidget *control)
{
    if (auto *box = qobject_cast<QLineEdit *>(control))
        return box->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *list = qobject_cast<QComboBox *>(control))
        return QString::number(list->currentIndex());
    // No number, flag or index is written as a question mark, so a control of an unexpected kind
    // cannot match an expected value by accident.
    return QStringLiteral("?");
}

// Every number box, toggle, check box and list of the two frames with what it shows.
Expectations shownStates(frmVELMO &window)
{
    Expectations states;
    for (const char *name : {"frmAppData", "frmPrsData"}) {
        // The frame is fetched before the inner loop, whose variable named control hides the
        // helper template of the same name.
        const QGroupBox *frame = control<QGroupBox>(window, QLatin1String(name));
        // findChildren searches at every depth, so the skill boxes inside frmGinou are found too.
        // The isCheckable test keeps plain push buttons out, as they have no state to show.
        for (QWidget *control : frame->findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control)
                || (qobject_cast<QAbstractButton *>(control)
                    && static_cast<QAbstractButton *>(control)->isCheckable()))
                states.insert(control->objectName(), shownState(control));
        }
    }
    // For a window as designed this holds 87 entries: 32 number boxes, 33 members of rank rows, 16
    // single flags and 6 lists. Comparing the whole map therefore also fails when a control is
    // added to a frame or taken out without its expectation.
    return states;
}

// A row of toggles, "1" for the pressed member only (none for -1).
void expectRow(Expectations &expected, const char *row, int count, int pressed)
{
    // Every member gets an entry, not just the pressed one, so a member left pressed from the
    // previous officer shows up as a difference. With -1 no index matches and the whole row is
    // expected at 0.
    for (int i = 0; i < count; ++i) {
        expected.insert(QStringLiteral("%1_%2").arg(QLatin1String(row)).arg(i),
            i == pressed ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// What the window shows for WindowFixture::ordinaryOfficer().
Expectations ordinaryOfficerShown()
{
    Expectations e;
    // The year box shows the stored byte plus 1454, so 1560 stands for a stored 106. The birth
    // year in txtPrsData_18 has the same base: 1534 is a stored 80.
    const QStringList app = {"1560", "100", "30000"};
    for (int i = 0; i < app.size(); ++i)
        e.insert(QStringLiteral("txtAppData_%1").arg(i), app[i]);
    // The position in this list is the control's index, 0 to 28, so an entry put in or taken out
    // shifts all those after it. Boxes 23 and 24 share one byte (5 and 10 are 0x5A), and so do
    // boxes 25 to 27.
    const QStringList prs = {"50", "60", "70", "1000", "1100", "1200", "80", "90", "55", "500",
        "200", "40000", "20000", "150", "10000", "45", "99", "66", "1534", "128", "50000", "77",
        "4", "5", "10", "2", "5", "3", "1234"};
    for (int i = 0; i < prs.size(); ++i)
        e.insert(QStringLiteral("txtPrsData_%1").arg(i), prs[i]);
    // The pressed index is the stored code, and a higher code is a better rank: in a row of three
    // 2 is A and 0 is C, in a row of six 5 is S and 0 is E.
    expectRow(e, "chkSeiteki", 3, 2);
    expectRow(e, "chkSenteki", 3, 1);
    expectRow(e, "chkChiteki", 3, 0);
    expectRow(e, "chkAshigaru", 6, 2);
    expectRow(e, "chkKiba", 6, 3);
    expectRow(e, "chkTeppou", 6, 2);
    expectRow(e, "chkSuigun", 6, 5);
    e.insert("chkTaihou", "0");
    e.insert("chkKitetsu", "0");
    e.insert("chkTekkousen", "0");
    // Ginou 0xA5: positions 1, 3, 6 and 8.
    const QStringList ginou = {"1", "0", "1", "0", "0", "1", "0", "1"};
    for (int i = 0; i < ginou.size(); ++i)
        e.insert(QStringLiteral("chkGinou_%1").arg(i), ginou[i]);
    const QStringList kaiken = {"1", "0", "0", "1", "1"};
    for (int i = 0; i < kaiken.size(); ++i)
        e.insert(QStringLiteral("chkKaiken_%1").arg(i), kaiken[i]);
    e.insert("cmbHeitai", "2");
    e.insert("cmbShokugyou", "2");
    e.insert("cmbKuchou", "5");
    e.insert("cmbMibun", "4");
    e.insert("cmbJoutai", "2");
    e.insert("cmbSeibetsu", "1");
    return e;
}

// Looks at the palette the box really has, so it tells what the player sees and not what some flag
// says about the value.
bool isRed(const QLineEdit *box)
{
    return box->palette().color(QPalette::Text) == QColor(Qt::red);
}

// Makes a block of raw records, 70 bytes for each officer. The generator comes in by reference so
// that it moves on: blocks drawn one after another differ, while a fixed seed gives the same bytes
// on every run.
QByteArray randomBlock(QRandomGenerator &random, int officers)
{
    QByteArray bytes(70 * officers, '\0');
    // bounded(256) yields 0 to 255, so a byte can take any value, including those no control
    // offers.
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

// Checks the look of the window as a whole: title, size, buttons of the frame, accessible names,
// and whether texts fit. Sizes are measured with the style and fonts in use, so the result depends
// on the platform the test runs on.
void tst_window::windowLooksAsDesigned()
{
    const QFont applicationFont = QApplication::font();
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    // Building the window borrows the application's font; dialogs get it back unchanged.
    QCOMPARE(QApplication::font(), applicationFont);

    QCOMPARE(window.windowTitle(), QStringLiteral("KORIVAN 武将登場順エディタ"));
    // The designed area under the menu bar, the window larger by the bar's height alone.
    const QList<QMenuBar *> bars = window.findChildren<QMenuBar *>();
    QCOMPARE(bars.size(), 1);
    const QRect bar = bars.first()->geometry();
    QVERIFY(bar.height() > 0);
    QCOMPARE(bar, QRect(0, 0, 628, bar.height()));
    QCOMPARE(window.size(), QSize(628, 568 + bar.height()));
    // Equal minimum and maximum sizes are what keeps the player from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.findChildren<QToolBar *>().isEmpty());
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.font().pointSize(), 9);

    // Screen readers find every control by a name.
    for (QWidget *control : window.findChildren<QWidget *>()) {
        // Qt creates helper widgets inside its own controls, without a name or with one starting
        // with qt_. They are not part of the design and are passed over.
        if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_"))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(txtPrsData(window, 28)->accessibleName(), QStringLiteral("顔番号"));

    for (QLineEdit *box : numberBoxes(window)) {
        QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Switching the input method off lets digits reach the box directly instead of passing
        // through a Japanese composition first.
        QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled));
    }
    // No caption or number is cut off: five digits fit every box (less the line edit's own
    // two-pixel margins) and every label is a full line high.
    for (QLineEdit *box : numberBoxes(window)) {
        // initFrom fills in the rectangle, state and font metrics but not the frame's line width.
        // Without the next assignment the width inside would be measured as if the box had no
        // frame.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect inside
            = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        QVERIFY2(
            box->fontMetrics().horizontalAdvance(QStringLiteral("65535")) <= inside.width() - 4,
            qPrintable(box->objectName()));
    }
    // A caption's strokes stay inside the part of its button that the style draws text into: a
    // rank letter cut at the top or bottom reads as another one.
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        // The line the caption is laid out in, and its strokes measured from that line's baseline.
        const QRect line = metrics.boundingRect(contents, Qt::AlignCenter, button->text());
        // tightBoundingRect measures from the start of the baseline, so strokes above it have a
        // negative top. Adding the line's top and the ascent moves them into the button's
        // coordinates: with a line top of 1 and an ascent of 10, a stroke starting at -8 lands at
        // 3.
        const QRect strokes = metrics.tightBoundingRect(button->text())
                                  .translated(line.left(), line.top() + metrics.ascent());
        QVERIFY2(contents.contains(strokes), qPrintable(button->objectName()));
    }
    for (QLabel *label : window.findChildren<QLabel *>()) {
        QVERIFY2(label->height() >= label->fontMetrics().height(), qPrintable(label->objectName()));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
            qPrintable(label->objectName()));
    }
    for (QComboBox *list : window.findChildren<QComboBox *>())
        QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
    // The list has six entries although this archive holds a single block, so its length says
    // nothing about how many scenarios are loaded.
    QCOMPARE(cmbScenario(window)->count(), 6);
    for (int i = 0; i < 6; ++i) {
        QVERIFY(cmbScenario(window)->itemText(i).startsWith(
            QStringLiteral("シナリオ%1 - ").arg(i + 1)));
        // The prefix checked above is 8 characters long, so a longer text means that a scenario
        // name follows it.
        QVERIFY(cmbScenario(window)->itemText(i).size() > 8);
    }
    // Rank rows are not exclusive groups: they can show no member pressed.
    QVERIFY(!member<QPushButton>(window, "chkSeiteki", 0)->autoExclusive());
    // A button group set to exclusive would refuse to leave a row without a pressed member, and a
    // stored code outside the row needs exactly that.
    QVERIFY(member<QPushButton>(window, "chkSeiteki", 0)->group() == nullptr);
}

// Checks that the fonts asked for are really the ones in use and can draw each caption. QFont only
// holds the wish, while QFontInfo reports the family Qt found for it.
void tst_window::captionsAreInTheChosenFont()
{
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    qInfo("window font: %s, numbers: %s", qPrintable(QFontInfo(window.font()).family()),
        qPrintable(QFontInfo(txtPrsData(window, 0)->font()).family()));

    // The family asked for is the one drawn: a substitute would have other widths than the boxes
    // were drawn for.
    QCOMPARE(QFontInfo(window.font()).family(), WindowFonts::windowFont().family());
    QCOMPARE(QFontInfo(txtPrsData(window, 0)->font()).family(), WindowFonts::numberFont().family());

    // Every character of a caption has a glyph of its own in that font; one missing would be drawn
    // from another font, or as a box.
    const auto expectInFont = [](QWidget *control, const QString &text) {
        // The metrics come from the control and not from the window, because the number boxes have
        // a font of their own.
        const QFontMetrics metrics = control->fontMetrics();
        for (const char32_t ch : text.toUcs4()) {
            // In a caption the ampersand marks the shortcut letter and is not drawn as such, so it
            // needs no glyph. The text is walked as UCS-4, so a character outside the basic plane
            // counts as one and not as two surrogates.
            QVERIFY2(ch == u'&' || metrics.inFontUcs4(ch),
                qPrintable(QStringLiteral("%1: U+%2 of \"%3\"")
                               .arg(control->objectName())
                               .arg(uint(ch), 4, 16, QLatin1Char('0'))
                               .arg(text)));
        }
    };
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(control))
            expectInFont(label, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            expectInFont(button, button->text());
        else if (auto *frame = qobject_cast<QGroupBox *>(control))
            expectInFont(frame, frame->title());
        else if (auto *list = qobject_cast<QComboBox *>(control);
                 list && list != cmbScenario(window)) {
            for (int i = 0; i < list->count(); ++i)
                expectInFont(list, list->itemText(i));
        }
        // A failed QVERIFY2 inside the lambda returns from the lambda alone. Without this check
        // the loop would go on and report the same missing font for one control after another.
        if (QTest::currentTestFailed())
            return;
    }
    // The loop above sees only captions; a number box may come to hold any digit, so all ten are
    // tried.
    for (QLineEdit *box : numberBoxes(window))
        expectInFont(box, QStringLiteral("0123456789"));
    expectInFont(&window, window.windowTitle());
}

// A sample of controls with parent and rectangle, picked so that a shift of a whole frame, row or
// column shows. Spin buttons stand flush against their boxes: the year box starts at 52 and is 40
// wide, so its spin button starts at 92.
void tst_window::controlsStandWhereDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("search box") << "txtSearch"
                                << "frmVELMO" << QRect(10, 10, 101, 21);
    QTest::newRow("list") << "lstName"
                          << "frmVELMO" << QRect(10, 40, 141, 472);
    QTest::newRow("officer frame") << "frmPrsData"
                                   << "frmVELMO" << QRect(160, 100, 457, 413);
    QTest::newRow("exit") << "btnExit"
                          << "frmVELMO" << QRect(536, 536, 81, 21);
    QTest::newRow("year box") << "txtAppData_0"
                              << "frmAppData" << QRect(52, 20, 40, 18);
    QTest::newRow("year spin") << "updAppData_0"
                               << "frmAppData" << QRect(92, 20, 15, 18);
    QTest::newRow("face box") << "txtPrsData_28"
                              << "frmPrsData" << QRect(248, 308, 40, 18);
    QTest::newRow("face spin") << "updPrsData_28"
                               << "frmPrsData" << QRect(288, 308, 15, 18);
    // Indexes run from right to left, the best rank standing leftmost. In this row A is index 2 at
    // x 248 and C is index 0 at 308, a step of 30 for each member.
    QTest::newRow("Seiteki A") << "chkSeiteki_2"
                               << "frmPrsData" << QRect(248, 22, 30, 14);
    QTest::newRow("Seiteki C") << "chkSeiteki_0"
                               << "frmPrsData" << QRect(308, 22, 30, 14);
    QTest::newRow("Teppou S") << "chkTeppou_5"
                              << "frmPrsData" << QRect(40, 150, 30, 14);
    QTest::newRow("Teppou E") << "chkTeppou_0"
                              << "frmPrsData" << QRect(190, 150, 30, 14);
    // The skills also run backwards: index 7 is at the top left and index 0 at the bottom right.
    // Rows are 18 high, so the fourth starts at 16 + 3 * 18 = 70.
    QTest::newRow("skill 一喝") << "chkGinou_7"
                                << "frmGinou" << QRect(9, 16, 40, 18);
    QTest::newRow("skill 挑発") << "chkGinou_0"
                                << "frmGinou" << QRect(49, 70, 40, 18);
    QTest::newRow("flag ？") << "chkKaiken_4"
                             << "frmPrsData" << QRect(328, 378, 50, 18);
    QTest::newRow("Kuchou") << "cmbKuchou"
                            << "frmPrsData" << QRect(144, 379, 62, 20);
}

// Geometry is relative to the parent, so the same rectangle in another frame would be another
// place on the screen. That is why the parent is compared as well, and first.
void tst_window::controlsStandWhereDrawn()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    // A control standing directly in the window is given the name frmVELMO whatever object name
    // the window carries; any other parent goes by its own name.
    const QString parentName = control->parentWidget() == &window
        ? QStringLiteral("frmVELMO")
        : control->parentWidget()->objectName();
    QCOMPARE(parentName, parent);
    QCOMPARE(control->geometry(), geometry);
}

// The complete texts of six lists in code order. Putting an item in the middle or sorting a list
// would change the meaning of records already saved.
void tst_window::choiceListsHoldCodesInOrder_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");

    // An item's position is the code stored for it.
    QTest::newRow("身分") << "cmbMibun"
                          << QStringList {
                                 "隠居", "大名", "宿老", "家老", "部将", "侍大将", "足軽頭"};
    QTest::newRow("兵態") << "cmbHeitai" << QStringList {"足軽", "騎馬", "鉄砲", "騎鉄"};
    QTest::newRow("職業") << "cmbShokugyou" << QStringList {"なし", "忍者", "茶人", "剣豪", "僧侶"};
    QTest::newRow("口調") << "cmbKuchou"
                          << QStringList {
                                 "無口", "礼儀", "粗暴", "高貴", "生意気", "威厳", "饒舌", "一般"};
    QTest::newRow("状態") << "cmbJoutai"
                          << QStringList {
                                 "大名", "軍長", "現役", "隠居", "浪人", "姫", "未登場", "死亡"};
    QTest::newRow("性別") << "cmbSeibetsu" << QStringList {"男", "女"};
}

// Compares the whole list at once, so a missing, extra or swapped item fails, and the report shows
// where the two lists part.
void tst_window::choiceListsHoldCodesInOrder()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);

    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    auto *choice = window.findChild<QComboBox *>(list);
    QVERIFY(choice);
    QStringList held;
    for (int i = 0; i < choice->count(); ++i)
        held.append(choice->itemText(i));
    QCOMPARE(held, items);
}

// The three scenarios hold 2, 1 and 3 officers, so a list of 2 lines can only be the first one.
void tst_window::startUpShowsFirstOfficerOfFirstScenario()
{
    WindowFixture fixture;
    OfficerDetail second = WindowFixture::ordinaryOfficer();
    // The other officer has 1 here where the ordinary one has 50, so showing the wrong record
    // would be seen in txtPrsData_0.
    second.PrsData.Seisai = 1;
    frmVELMO &window = fixture.open(
        {{WindowFixture::ordinaryOfficer(), second}, {second}, {second, second, second}});

    QCOMPARE(cmbScenario(window)->currentIndex(), 0);
    QVERIFY(cmbScenario(window)->currentText().startsWith(QStringLiteral("シナリオ1 - ")));
    QCOMPARE(GVar_ScenarioNo, 0);
    QCOMPARE(lstName(window)->count(), 2);
    QCOMPARE(lstName(window)->currentRow(), 0);
    QCOMPARE(GVar_OfficerNo, 0);
    QCOMPARE(shownStates(window), ordinaryOfficerShown());
    for (QLineEdit *box : numberBoxes(window))
        QVERIFY2(!isRed(box), qPrintable(box->objectName()));
    QVERIFY(fixture.platform().messages.isEmpty());
}

// Each row gives an officer and only those entries that differ from the ordinary officer's
// display. The rows cover how packed bytes are taken apart and what happens at the ends of a
// value's range.
void tst_window::displayShowsEveryField_data()
{
    QTest::addColumn<OfficerDetail>("officer");
    QTest::addColumn<Expectations>("changes");

    const OfficerDetail ordinary = WindowFixture::ordinaryOfficer();
    QTest::newRow("ordinary") << ordinary << Expectations();
    {
        OfficerDetail o = ordinary;
        // The stored byte counts years from 1454: 0 shows 1454, 100 shows 1554, and the largest
        // byte, 255, shows 1709.
        o.AppData.Toujounen = 0;
        o.PrsData.Seinen = 100;
        QTest::newRow("first year, birth 1554")
            << o << Expectations {{"txtAppData_0", "1454"}, {"txtPrsData_18", "1554"}};
        o.AppData.Toujounen = 255;
        o.PrsData.Seinen = 255;
        QTest::newRow("last years")
            << o << Expectations {{"txtAppData_0", "1709"}, {"txtPrsData_18", "1709"}};
    }
    {
        OfficerDetail o = ordinary;
        o.PrsData.Tekisei = 0x00;
        Expectations e;
        expectRow(e, "chkSeiteki", 3, 0);
        expectRow(e, "chkSenteki", 3, 0);
        expectRow(e, "chkChiteki", 3, 0);
        QTest::newRow("aptitudes C after A") << o << e;
    }
    {
        OfficerDetail o = ordinary;
        // Heika packs four ranks of three bits each, from the lowest bit up: Ashigaru, Kiba,
        // Teppou, Suigun. Teppou is bits 6 to 8, so it lies across the byte boundary: 0x0140 sets
        // bits 6 and 8, binary 101, which is 5 or S.
        o.PrsData.Heika = 0x0140;
        Expectations e;
        expectRow(e, "chkAshigaru", 6, 0);
        expectRow(e, "chkKiba", 6, 0);
        expectRow(e, "chkTeppou", 6, 5);
        expectRow(e, "chkSuigun", 6, 0);
        QTest::newRow("Teppou S across both bytes") << o << e;
        // Only bit 6 is left, so the rank is binary 001, which is 1. The map is reused from row to
        // row: QTest has already copied it for the row above, and the other three ranks stay at 0.
        o.PrsData.Heika = 0x0040;
        expectRow(e, "chkTeppou", 6, 1);
        QTest::newRow("Teppou D from the low byte") << o << e;
        // Bits 12 to 14 lie above the four ranks and are the three single flags, while all ranks
        // read 0.
        o.PrsData.Heika = 0x7000;
        expectRow(e, "chkTeppou", 6, 0);
        e.insert("chkTaihou", "1");
        e.insert("chkKitetsu", "1");
        e.insert("chkTekkousen", "1");
        QTest::newRow("cannon, mounted musketeers, iron ships") << o << e;
    }
    {
        OfficerDetail o = ordinary;
        // The two bits set, 7 and 0, belong to the first and last flag, and the Kuchou code, which
        // shares this byte, stays 0.
        o.PrsData.Kaiken = 0x81;
        // The high half is Mibun and the low half Joutai, so 0x37 selects items 3 and 7.
        o.NameData.MibunJoutai = 0x37;
        QTest::newRow("Kaiken 0x81, 家老 and 死亡")
            << o
            << Expectations {{"chkKaiken_0", "1"}, {"chkKaiken_1", "0"}, {"chkKaiken_2", "0"},
                   {"chkKaiken_3", "0"}, {"chkKaiken_4", "1"}, {"cmbKuchou", "0"},
                   {"cmbMibun", "3"}, {"cmbJoutai", "7"}};
    }
    {
        OfficerDetail o = ordinary;
        o.PrsData.Ginou = 0x81;
        // Each half of the byte fills a box: 0xF0 gives 15 and 0.
        o.PrsData.AishouGiri = 0xF0;
        // Split into two, three and three bits from the top: 0xC7 is 11 000 111, which gives 3, 0
        // and 7.
        o.PrsData.Seikaku = 0xC7;
        QTest::newRow("skills and packed numbers")
            << o
            << Expectations {{"chkGinou_0", "1"}, {"chkGinou_1", "0"}, {"chkGinou_2", "0"},
                   {"chkGinou_5", "0"}, {"chkGinou_7", "1"}, {"txtPrsData_23", "15"},
                   {"txtPrsData_24", "0"}, {"txtPrsData_25", "3"}, {"txtPrsData_26", "0"},
                   {"txtPrsData_27", "7"}};
    }
    {
        // Codes that have no choice: nothing pressed, nothing chosen, nothing rewritten.
        OfficerDetail o = ordinary;
        // Each two-bit aptitude reads 3 where the row ends at 2, and each three-bit rank below
        // reads 7 where the row ends at 5. The flags above the ranks stay clear in 0x0FFF, so they
        // need no entry here.
        o.PrsData.Tekisei = 0xFF;
        o.PrsData.Heika = 0x0FFF;
        o.PrsData.Heitai = 4;
        o.PrsData.Shokugyou = 0x5F;
        // Mibun reads 7 and Joutai 15, while their lists end at 6 and 7. Kuchou has no such case:
        // five flags leave it three bits, and its list has all eight items.
        o.NameData.MibunJoutai = 0x7F;
        o.NameData.Seibetsu = 2;
        Expectations e {{"cmbHeitai", "-1"}, {"cmbShokugyou", "-1"}, {"cmbMibun", "-1"},
            {"cmbJoutai", "-1"}, {"cmbSeibetsu", "-1"}};
        expectRow(e, "chkSeiteki", 3, -1);
        expectRow(e, "chkSenteki", 3, -1);
        expectRow(e, "chkChiteki", 3, -1);
        expectRow(e, "chkAshigaru", 6, -1);
        expectRow(e, "chkKiba", 6, -1);
        expectRow(e, "chkTeppou", 6, -1);
        expectRow(e, "chkSuigun", 6, -1);
        QTest::newRow("codes with no choice") << o << e;
    }
    {
        OfficerDetail o = ordinary;
        o.PrsData.Seisai = 120;
        o.AppData.Kyojou = 0;
        o.PrsData.Seijuku = 65535;
        o.PrsData.Shikou = 200;
        QTest::newRow("numbers beyond their limits shown as stored")
            << o
            << Expectations {{"txtPrsData_0", "120"}, {"txtAppData_1", "0"},
                   {"txtPrsData_3", "65535"}, {"txtPrsData_22", "200"}};
    }
}

void tst_window::displayShowsEveryField()
{
    QFETCH(OfficerDetail, officer);
    QFETCH(Expectations, changes);

    // The officer before it differs everywhere, so that every control has to change.
    OfficerDetail before;
    before.AppData = {200, 5, 5};
    before.PrsData.Seisai = 9;
    before.PrsData.Tekisei = 0x2A; // every aptitude A
    before.PrsData.Heika = 0x7B6D; // every rank S, every flag set
    // 0x5A has the opposite of each bit in the ordinary officer's 0xA5, so all eight skills have
    // to flip.
    before.PrsData.Ginou = 0x5A;
    before.PrsData.Kaiken = 0x6E;
    before.PrsData.Heitai = 3;
    before.NameData.MibunJoutai = 0x65;

    WindowFixture fixture;
    frmVELMO &window = fixture.open({{before, officer}});
    lstName(window)->setCurrentRow(1);

    Expectations expected = ordinaryOfficerShown();
    // Inserting a map replaces the values of keys already present, so the row's changes win over
    // the ordinary display.
    expected.insert(changes);
    const Expectations shown = shownStates(window);
    // An object name that is absent from the window yields an empty string, which equals none of
    // the expected values and so fails with the control's name.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(shown.value(it.key()) == it.value(),
            qPrintable(QStringLiteral("%1 shows %2, not %3")
                           .arg(it.key(), shown.value(it.key()), it.value())));
    QCOMPARE(WindowFixture::shownOfficer(), officer);
    // Setting a control raises its handler, and a handler still pointing at the officer shown
    // before would write the new values into that record. Officer 0 must therefore be untouched.
    QCOMPARE(GVar_Scenario.at(0).PrsData.at(0), before.PrsData);
    // A stored value, also one beyond its limits, is what the box shows: nothing is red.
    for (QLineEdit *box : numberBoxes(window))
        QVERIFY2(!isRed(box), qPrintable(box->objectName()));
}

// Listens to the controls while one officer replaces another and compares the order in which they
// first report a change. The expected list has 61 names, a rank row counting as one.
void tst_window::displaySetsControlsInFixedOrder()
{
    // Each control set raises its handler before the next is set, and the rank rows rely on it;
    // the order is fixed, group by group, the name record's fields last.
    QStringList order = {"txtAppData_0", "txtAppData_1", "txtAppData_2"};
    for (int i = 0; i <= 27; ++i)
        order.append(QStringLiteral("txtPrsData_%1").arg(i));
    order += {"cmbHeitai", "cmbShokugyou", "cmbKuchou", "chkSeiteki", "chkSenteki", "chkChiteki",
        "chkAshigaru", "chkKiba", "chkTeppou", "chkSuigun", "chkTaihou", "chkKitetsu",
        "chkTekkousen"};
    for (int k = 0; k < 8; ++k)
        order.append(QStringLiteral("chkGinou_%1").arg(k));
    for (int k = 0; k < 5; ++k)
        order.append(QStringLiteral("chkKaiken_%1").arg(k));
    // txtPrsData_28 stands here and not after box 27, which is why the loop above stops at 27.
    order += {"txtPrsData_28", "cmbMibun", "cmbJoutai", "cmbSeibetsu"};

    // The second officer differs from the first in every field, so that every control changes.
    const OfficerDetail first = WindowFixture::ordinaryOfficer();
    OfficerDetail second = first;
    // Walks the field table instead of naming members. A field takes its lower limit unless it is
    // already there, and then the upper one; a field left equal would raise no signal and be
    // missing from the result.
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &field : group.fields) {
            const qint32 value = fieldValue(field, recordsOf(first));
            setFieldValue(
                field, recordsOf(second), value == field.lower ? field.upper : field.lower);
        }
    }
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{first, second}});

    // The first signal of each control, a rank row's of any of its members, in the order raised.
    QStringList raised;
    const QStringList rankRows = {"chkSeiteki", "chkSenteki", "chkChiteki", "chkAshigaru",
        "chkKiba", "chkTeppou", "chkSuigun"};
    const auto record = [&raised, &rankRows](const QString &name) {
        // Cuts the index off: chkKiba_3 becomes chkKiba, which is a rank row and is recorded under
        // that name. For txtPrsData_3 the part before the underscore is no rank row, so the full
        // name is kept.
        const QString array = name.section(u'_', 0, 0);
        const QString control = rankRows.contains(array) ? array : name;
        // A rank row raises a signal for the member released and another for the one pressed. Only
        // the first counts, so the outcome does not depend on which of the two comes first.
        if (!raised.contains(control))
            raised.append(control);
    };
    for (const char *frame : {"frmAppData", "frmPrsData"}) {
        // In the range expression control is still the helper template; the loop variable of that
        // name begins only with the body.
        for (QWidget *control :
            control<QGroupBox>(window, QLatin1String(frame))->findChildren<QWidget *>()) {
            const QString name = control->objectName();
            if (auto *box = qobject_cast<QLineEdit *>(control))
                connect(box, &QLineEdit::textChanged, [&record, name] { record(name); });
            else if (auto *button = qobject_cast<QAbstractButton *>(control);
                     button && button->isCheckable())
                connect(button, &QAbstractButton::toggled, [&record, name] { record(name); });
            else if (auto *list = qobject_cast<QComboBox *>(control))
                connect(list, &QComboBox::currentIndexChanged, [&record, name] { record(name); });
        }
    }

    lstName(window)->setCurrentRow(1);

    // Comparing complete lists also catches a control that never changed, not just one out of
    // turn.
    QCOMPARE(raised, order);
    QCOMPARE(WindowFixture::shownOfficer(), second);
}

// Loads random records and checks that start-up alone leaves them as read. The expected scenarios
// are decoded here from the raw bytes, without passing through a control, so a value cut down to
// fit a box or list would show as a difference.
void tst_window::showingOfficersChangesNoRecord()
{
    QRandomGenerator random(4711);
    BlockList blocks;
    for (int s = 0; s < 3; ++s)
        blocks.append(BlockData {randomBlock(random, 5)});

    WindowFixture fixture;
    fixture.open(blocks);
    QList<ScenarioData> loaded;
    for (const BlockData &block : blocks) {
        ScenarioData scenario;
        for (int i = 0; i < 5; ++i) {
            const OfficerDetail detail = Fnc_ReadDetail(block.Data, i);
            scenario.AppData.append(detail.AppData);
            scenario.PrsData.append(detail.PrsData);
            scenario.NameData.append(detail.NameData);
        }
        loaded.append(scenario);
    }
    // Form_Load and the display of the first officer have run.
    QCOMPARE(GVar_Scenario, loaded);
}

// Saves from the third line of the list, so that a save that rebuilt the list or moved the
// selection back to the top would be noticed.
void tst_window::saveWritesArchiveAndKeepsWindow()
{
    WindowFixture fixture;
    const OfficerDetail ordinary = WindowFixture::ordinaryOfficer();
    frmVELMO &window = fixture.open({{ordinary, ordinary, ordinary}});
    lstName(window)->setCurrentRow(2);
    // The archive on disk is overwritten with bytes that are no archive. The save can only succeed
    // by building the file anew from the records in memory.
    fixture.platform().writeFile(QStringLiteral("taiki.kvx"), QByteArray(5000, 'x'));

    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);

    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages[0].prompt, QStringLiteral("保存が完了しました。"));
    QCOMPARE(fixture.platform().messages[0].style, 64);
    QCOMPARE(fixture.platform().messages[0].title, QStringLiteral("完了"));
    const BlockList written = fixture.writtenBlocks();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written[0].Data, WindowFixture::block({ordinary, ordinary, ordinary}));
    QVERIFY(window.isVisible());
    QCOMPARE(lstName(window)->currentRow(), 2);
    QCOMPARE(GVar_OfficerNo, 2);
}

// Lets the write fail for lack of room and checks that nothing is lost: neither the records in
// memory nor the archive that was there before.
void tst_window::failedSaveKeepsWindowAndData()
{
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    const QByteArray before = fixture.platform().readFile(QStringLiteral("taiki.kvx"));
    const QList<ScenarioData> held = GVar_Scenario;
    fixture.platform().writeFault = TestPlatform::WriteFault::NoRoom;

    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);

    QCOMPARE(fixture.platform().messages.size(), 1);
    QCOMPARE(fixture.platform().messages[0].style, 16);
    QVERIFY(!fixture.platform().messages[0].prompt.contains(QStringLiteral("保存が完了")));
    // The platform counts requests to end the program; a failed save is reported and must not lead
    // to one.
    QCOMPARE(fixture.platform().endCount, 0);
    QVERIFY(window.isVisible());
    QCOMPARE(GVar_Scenario, held);
    QCOMPARE(fixture.platform().readFile(QStringLiteral("taiki.kvx")), before);

    // Once the fault is gone the same work saves.
    fixture.platform().writeFault = TestPlatform::WriteFault::None;
    // The second save shows that the failed one left nothing behind that blocks a later attempt.
    // Messages add up over the test, so the new one is at index 1.
    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);
    QCOMPARE(fixture.platform().messages.size(), 2);
    QCOMPARE(fixture.platform().messages[1].prompt, QStringLiteral("保存が完了しました。"));
}

// Leaves through the exit button with an edit pending, and checks that the question comes exactly
// once, that the loaded data is emptied and that the file stays as it was.
void tst_window::exitButtonClosesAndErases()
{
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    // Unsaved work is dropped once the player says so.
    txtPrsData(window, 0)->setText(QStringLiteral("99"));
    const QByteArray before = fixture.platform().readFile(QStringLiteral("taiki.kvx"));
    // The answer has to wait in the queue before the click, since the question is asked and
    // answered while the click is being handled.
    fixture.platform().saveAnswers.enqueue(SaveAnswer::Discard);

    QTest::mouseClick(button(window, "btnExit"), Qt::LeftButton);

    QCOMPARE(fixture.platform().saveQuestions.size(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(GVar_Scenario.isEmpty());
    QVERIFY(fixture.platform().messages.isEmpty());
    QCOMPARE(fixture.platform().readFile(QStringLiteral("taiki.kvx")), before);
}

// Closes the window from inside a running event loop and expects the loop to end by itself with
// code 0.
void tst_window::titleBarCloseEndsEventLoop()
{
    WindowFixture fixture;
    frmVELMO &window = fixture.open({{WindowFixture::ordinaryOfficer()}});
    // A timer of 0 fires only once the loop is running. Closing the window before exec would leave
    // no window whose closing could end the loop.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    // If closing does not end the loop, this ends it after five seconds with 99. The comparison
    // below then fails instead of the test run hanging.
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(5000);

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
    QVERIFY(GVar_Scenario.isEmpty());
}

// Each row names an action and the procedure expected in the error message. Apart from select, the
// action is the object name of the control to work.
void tst_window::failingHandlerReportsAndKeepsWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("procedure"); // empty: nothing to report

    // A list line with no officer behind it: the selection itself cannot show one.
    QTest::newRow("line beyond the officers") << "select"
                                              << "GSub_OutDetail";
    // The selection no longer names an officer of the scenario: every edit has nowhere to go.
    QTest::newRow("toggle") << "chkTaihou"
                            << "chkTaihou_Click";
    QTest::newRow("rank row") << "chkKiba_0"
                              << "chkKiba_Click";
    QTest::newRow("skill") << "chkGinou_3"
                           << "chkGinou_Click";
    QTest::newRow("list") << "cmbSeibetsu"
                          << "cmbSeibetsu_Click";
    // A number box shows the selected line's officer anew instead, which puts things right.
    QTest::newRow("typed digit") << "txtPrsData_8"
                                 << "";
    QTest::newRow("spin button") << "updAppData_1"
                                 << "";
}

// Puts the selection out of step with the records and works one control. The error has to be
// reported once, by the name of the procedure, and must neither end the program nor change a
// record.
void tst_window::failingHandlerReportsAndKeepsWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, procedure);

    WindowFixture fixture;
    const OfficerDetail ordinary = WindowFixture::ordinaryOfficer();
    frmVELMO &window = fixture.open({{ordinary, ordinary}});
    const QList<ScenarioData> held = GVar_Scenario;

    if (action == "select") {
        // The scenario has two officers, so the line added here is number 2, one past the last
        // valid index.
        lstName(window)->addItem(QStringLiteral("003 - "));
        lstName(window)->setCurrentRow(2);
    } else {
        GVar_OfficerNo = 2;
        QWidget *control = window.findChild<QWidget *>(action);
        QVERIFY(control);
        if (auto *list = qobject_cast<QComboBox *>(control)) {
            // The ordinary officer shows item 1 in this list, so choosing 0 is a real change;
            // setting the index already shown would raise no signal.
            list->setCurrentIndex(0);
        } else if (auto *spin = qobject_cast<SpinButton *>(control)) {
            QTest::mouseClick(spin->upArrow(), Qt::LeftButton);
        } else if (qobject_cast<QLineEdit *>(control)) {
            control->setFocus();
            // With everything selected the typed digit replaces the 55 in the box instead of being
            // added to it.
            static_cast<QLineEdit *>(control)->selectAll();
            QTest::keyClick(control, Qt::Key_1);
        } else {
            QTest::mouseClick(control, Qt::LeftButton);
        }
    }

    const int reported = procedure.isEmpty() ? 0 : 1;
    QCOMPARE(fixture.platform().messages.size(), reported);
    if (reported) {
        const TestPlatform::Message &message = fixture.platform().messages[0];
        QCOMPARE(message.prompt,
            unexpectedErrorMessage(
                RuntimeError::subscriptOutOfRange().description(), qPrintable(procedure)));
        QCOMPARE(message.style, 16);
        QCOMPARE(message.title, unexpectedErrorTitle());
    } else {
        // The selection is back on the list's own line, and the typed or stepped value is gone:
        // the display is the stored officer's again.
        QCOMPARE(GVar_OfficerNo, 0);
        QCOMPARE(shownStates(window), ordinaryOfficerShown());
    }
    QCOMPARE(fixture.platform().endCount, 0);
    QVERIFY(window.isVisible());
    QCOMPARE(GVar_Scenario, held);

    // Choosing a real officer again puts everything right.
    lstName(window)->setCurrentRow(1);
    QCOMPARE(GVar_OfficerNo, 1);
    QCOMPARE(shownStates(window), ordinaryOfficerShown());
    QCOMPARE(fixture.platform().messages.size(), reported);
}

// The round trip through the whole window: load random blocks, show every officer in both
// directions, save, and compare the bytes with the originals.
void tst_window::selectingEveryRandomOfficerThenSavingWritesSameBytes()
{
    // Random records hold every kind of value: beyond the limits, codes with no choice, carried
    // bits. Showing them and saving must give the loaded bytes back.
    QRandomGenerator random(20240611);
    BlockList blocks;
    for (const int officers : {60, 1, 25})
        blocks.append(BlockData {randomBlock(random, officers)});

    WindowFixture fixture;
    frmVELMO &window = fixture.open(blocks);
    QListWidget *list = lstName(window);
    for (int s = 0; s < blocks.size(); ++s) {
        // The first pass sets the scenario that start-up has already chosen, so only the later
        // ones cause a switch.
        cmbScenario(window)->setCurrentIndex(s);
        const int count = list->count();
        QCOMPARE(count, int(blocks[s].Data.size() / 70));
        // Forward, then backward, so each officer follows a different one.
        for (int row = 0; row < count; ++row) {
            QListWidgetItem *line = list->item(row);
            // visualItemRect is given in the coordinates of the visible part, so a line has to be
            // scrolled into view before its centre can be clicked. With 60 lines not all of them
            // fit at once.
            list->scrollToItem(line);
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(line).center());
            QCOMPARE(GVar_OfficerNo, row);
        }
        // The way down ended on the last line, so this loop's first step changes nothing and the
        // display moves from its second step on.
        for (int row = count - 1; row >= 0; --row)
            list->setCurrentRow(row);
    }
    QTest::mouseClick(button(window, "btnSave"), Qt::LeftButton);

    QCOMPARE(fixture.platform().messages.size(), 1);
    const BlockList written = fixture.writtenBlocks();
    QCOMPARE(written.size(), blocks.size());
    for (int s = 0; s < blocks.size(); ++s)
        QCOMPARE(written[s].Data, blocks[s].Data);
}

// Guards against work that grows with the size of the roster on each selection, such as filling
// the list anew.
void tst_window::showingOfficerOfFullScenarioIsQuick()
{
    // Showing one officer costs the same whatever the roster's size: selecting all 999 lines of a
    // full scenario one after another stays well within what feels instant for each.
    QRandomGenerator random(999);
    WindowFixture fixture;
    frmVELMO &window = fixture.open(BlockList {BlockData {randomBlock(random, 999)}});
    QListWidget *list = lstName(window);
    QCOMPARE(list->count(), 999);

    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < 999; ++row)
        list->setCurrentRow(row);
    // The limit is 19980 milliseconds for the whole run, an average of 20 for each line; a single
    // slow line does not fail the test.
    QVERIFY(clock.elapsed() < 999 * 20);
}

// Supplies main with a QApplication, which widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header; without it
// the class would lack its meta-object code and not link.
QTEST_MAIN(tst_window)
#include "tst_window.moc"
