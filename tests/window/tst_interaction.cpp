#include "WindowFixture.h"

#include "platform/FileErrorText.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "window/NumberKeyFilter.h"
#include "window/frmVELMO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cerrno>

// What a stray click, key or turn of the wheel may not do, and what the user sees: the officer
// list's highlight, the wheel, Qt's own texts, typed names, Tab, pressed toggles and red boxes.
class tst_interaction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void highlightStaysOnCurrentLine_data();
    void highlightStaysOnCurrentLine();
    void onlyLeftDoubleClickRenames_data();
    void onlyLeftDoubleClickRenames();
    void wheelLeavesUnfocusedControlsAlone_data();
    void wheelLeavesUnfocusedControlsAlone();
    void wheelStillScrollsOfficerList();
    void qtOwnTextsAreJapanese_data();
    void qtOwnTextsAreJapanese();
    void fileErrorsAreJapanese_data();
    void fileErrorsAreJapanese();
    void failedExportSaysWhyInJapanese();
    void typedNameNeverEndsInsideCharacter_data();
    void typedNameNeverEndsInsideCharacter();
    void storedNameIsNeverRewritten();
    void keyFilterVerdict_data();
    void keyFilterVerdict();
    void tabWalksInReadingOrder_data();
    void tabWalksInReadingOrder();
    void pressedToggleStandsOut_data();
    void pressedToggleStandsOut();
    void redMarksOnlyRefusedValue_data();
    void redMarksOnlyRefusedValue();
    void importStartsInProgramFolder();

private:
    // Searches all descendants of the window. A missing name or a wrong type ends the run through
    // qFatal, so callers use the result without a null check.
    template<typename Control = QWidget>
    Control *control(const QString &name) const
    {
        auto *found = window->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QListWidget *list() const { return control<QListWidget>(QStringLiteral("lstName")); }
    void activate();

    std::unique_ptr<WindowFixture> fixture;
    // Refers to the window opened by the fixture, so it is valid only while that fixture lives.
    frmVELMO *window = nullptr;
};

namespace {

constexpr int firstSeisai = 10;

// Three officers, told apart by Seisai, so that the list has blank space under its last line;
// the second scenario is long enough to scroll.
QList<WindowFixture::Roster> scenarios()
{
    WindowFixture::Roster few;
    for (int i = 0; i < 3; ++i) {
        OfficerDetail officer = WindowFixture::ordinaryOfficer();
        officer.PrsData.Seisai = quint8(firstSeisai + i);
        few.append(officer);
    }
    // These 60 officers are identical, so tests on the second scenario can tell lines apart by
    // position only.
    const WindowFixture::Roster many(60, WindowFixture::ordinaryOfficer());
    return {few, many};
}

// The point is in the coordinates of the list's viewport, so the click must be sent to
// lines->viewport() and not to the list itself. The row must exist and be scrolled into view.
QPoint lineCentre(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// The rows the list highlights.
QList<int> highlightedRows(QListWidget *list)
{
    QList<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows.append(list->row(item));
    return rows;
}

// One notch is 120 units of angle delta. Positive notches turn away from the user, which scrolls
// up or picks the previous entry; negative ones do the opposite. sendEvent delivers at once, so
// the effect can be checked on return.
void turnWheel(QWidget *target, int notches)
{
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Whether text, beside an accelerator "(&X)", a shortcut after a tab and "OK", holds a word of
// Latin letters: a text Qt left untranslated.
bool hasEnglishWord(QString text)
{
    // The order counts: the shortcut goes first, then "(&P)" as a whole, and only then a lone
    // ampersand. "貼り付け(&P)\tCtrl+V" is reduced to "貼り付け" and passes, while "&Open" becomes "Open"
    // and is found. Removing ampersands first would leave "(P)", which the accelerator pattern no
    // longer matches.
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    text.remove(QStringLiteral("OK"));
    // Two letters in a row are needed, so a single Latin letter does not count as a word.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// Every caption and tip a dialog or menu shows.
QStringList shownTexts(QWidget *widget)
{
    QStringList texts;
    const auto add = [&texts](const QString &text) {
        if (!text.isEmpty())
            texts.append(text);
    };
    add(widget->windowTitle());
    for (const QLabel *label : widget->findChildren<QLabel *>())
        add(label->text());
    for (const QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
        add(button->text());
        add(button->toolTip());
    }
    // Finds only the actions that are children of the widget. A menu may also show actions owned
    // by another object, so its own list is read below. A text collected twice does no harm, as
    // callers only look for texts or test each one.
    for (const QAction *action : widget->findChildren<QAction *>())
        add(action->text());
    if (const auto *menu = qobject_cast<QMenu *>(widget)) {
        for (const QAction *action : menu->actions())
            add(action->text());
    }
    return texts;
}

// Mean brightness from 0 for black to 1 for white, taken over device pixels, so that images drawn
// at different scales stay comparable. The image must not be empty, or the division has a zero
// divisor.
double meanGrey(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y)) / 255.0;
    }
    return sum / (image.width() * image.height());
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison yields 0 or 1 and is added to the count. Strong red such as (255, 0,
            // 0) counts, but a pale tint such as (255, 200, 200) fails on green and blue.
            count += c.red() > 170 && c.green() < 110 && c.blue() < 110;
        }
    }
    return count;
}

// Pixels clearly redder than grey: red text, or the tint of a refused box's background.
int reddishPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey has equal channels and a difference of 0, so it never counts. The tint (255,
            // 200, 200) differs by 55 and does, and so does pure red.
            count += c.red() - c.green() > 20 && c.red() - c.blue() > 20;
        }
    }
    return count;
}

// The scaling this run draws at, set for the whole process by QT_SCALE_FACTOR.
qreal expectedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    // With the variable unset or not a number the conversion fails, and the drawing is expected at
    // scale 1.
    return ok ? scale : 1.0;
}

// The Tab chain from txtSearch round to it again.
QStringList tabChain(QWidget *start)
{
    QStringList chain;
    // focusWidget() below follows this only in an active window, so the caller runs activate()
    // first.
    start->setFocus(Qt::OtherFocusReason);
    QWidget *at = start;
    // The limit ends the walk if the focus is caught in a circle that never returns to start.
    // Otherwise the walk stops when it is back at start, which is listed once, or when nothing has
    // the focus.
    for (int i = 0; i < 300; ++i) {
        chain.append(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || at == start)
            break;
    }
    return chain;
}

enum class Gesture {
    LeftClickOther,
    CtrlClickCurrent,
    ClickBelowLastLine,
    CtrlSpace,
    CtrlDown,
    RightClickOther,
    MiddleClickOther,
};

} // namespace

// Lets Gesture travel through the test table's columns and QFETCH. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

void tst_interaction::init()
{
    fixture = std::make_unique<WindowFixture>();
    window = &fixture->open(scenarios());
}

void tst_interaction::cleanup()
{
    // Cleared first, so that no pointer is left to a window that goes with the fixture.
    window = nullptr;
    fixture.reset();
}

// Qt gives a widget the keyboard focus only while its window is active, and activation may arrive
// late from the window system, so this waits for it. Tests that read or move the focus call it
// before they do so.
void tst_interaction::activate()
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void tst_interaction::highlightStaysOnCurrentLine_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("shown");

    // Line 1 is selected before each gesture.
    QTest::newRow("left click on another line") << Gesture::LeftClickOther << 0;
    QTest::newRow("Ctrl+click on the highlighted line") << Gesture::CtrlClickCurrent << 1;
    QTest::newRow("click under the last line") << Gesture::ClickBelowLastLine << 1;
    QTest::newRow("Ctrl+Space") << Gesture::CtrlSpace << 1;
    QTest::newRow("Ctrl+Down") << Gesture::CtrlDown << 2;
    QTest::newRow("right click on another line") << Gesture::RightClickOther << 1;
    QTest::newRow("middle click on another line") << Gesture::MiddleClickOther << 1;
}

void tst_interaction::highlightStaysOnCurrentLine()
{
    QFETCH(Gesture, gesture);
    QFETCH(int, shown);
    activate();
    QListWidget *lines = list();
    QWidget *viewport = lines->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 1));
    QCOMPARE(GVar_OfficerNo, 1);

    switch (gesture) {
    case Gesture::LeftClickOther:
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 0));
        break;
    case Gesture::CtrlClickCurrent:
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, lineCentre(lines, 1));
        break;
    case Gesture::ClickBelowLastLine: {
        const QRect last = lines->visualItemRect(lines->item(lines->count() - 1));
        // Three line heights under the last line is blank space, which exists because the first
        // scenario has only three officers. The check that follows makes sure that the point is
        // still inside the viewport, since a click outside it would prove nothing.
        const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
        QVERIFY(viewport->rect().contains(below));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, below);
        break;
    }
    case Gesture::CtrlSpace:
        QTest::keyClick(lines, Qt::Key_Space, Qt::ControlModifier);
        break;
    case Gesture::CtrlDown:
        QTest::keyClick(lines, Qt::Key_Down, Qt::ControlModifier);
        break;
    case Gesture::RightClickOther:
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, lineCentre(lines, 0));
        break;
    case Gesture::MiddleClickOther:
        QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, lineCentre(lines, 2));
        break;
    }

    // Four things must agree: the highlight, the current row, the global officer number and the
    // officer shown in the boxes. After Ctrl+Down all stand at 2, and the Seisai shown is 10 + 2 =
    // 12.
    QCOMPARE(highlightedRows(lines), QList<int> {shown});
    QCOMPARE(lines->currentRow(), shown);
    QCOMPARE(GVar_OfficerNo, shown);
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Seisai), firstSeisai + shown);

    // The buttons act on the highlighted line, and the highlight moves on with them.
    QTest::mouseClick(control(QStringLiteral("btnDelete")), Qt::LeftButton);
    QList<int> left;
    for (const PrsData &prs : std::as_const(GVar_Scenario[0].PrsData))
        left.append(prs.Seisai - firstSeisai);
    QVERIFY(!left.contains(shown));
    QCOMPARE(left.size(), 2);
    // Which line is highlighted after the deletion is left open; it only has to be exactly one,
    // and the current one.
    QCOMPARE(highlightedRows(lines), QList<int> {lines->currentRow()});
}

void tst_interaction::onlyLeftDoubleClickRenames_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("prompts");

    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
    QTest::newRow("middle") << Qt::MiddleButton << 0;
}

void tst_interaction::onlyLeftDoubleClickRenames()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, prompts);
    QListWidget *lines = list();
    const QList<NameData> names = GVar_Scenario[0].NameData;

    // The rename prompt is cancelled: only whether it opened matters.
    QTest::mouseClick(lines->viewport(), button, Qt::NoModifier, lineCentre(lines, 2));
    QTest::mouseDClick(lines->viewport(), button, Qt::NoModifier, lineCentre(lines, 2));

    QCOMPARE(fixture->platform().inputPrompts.size(), prompts);
    QCOMPARE(GVar_OfficerNo, prompts == 0 ? 0 : 2);
    QCOMPARE(highlightedRows(lines), QList<int> {GVar_OfficerNo});
    // The names are compared as a whole, so a cancelled prompt may not change any officer of the
    // scenario.
    QCOMPARE(GVar_Scenario[0].NameData, names);
}

void tst_interaction::wheelLeavesUnfocusedControlsAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("turnsWhenFocused");

    // Combo boxes ignore the wheel only until they have the focus. The number box and the spin
    // button are marked false, and for them the test ends after the unfocused part.
    for (const char *list : {"cmbHeitai", "cmbShokugyou", "cmbKuchou", "cmbMibun", "cmbJoutai",
             "cmbSeibetsu", "cmbScenario"})
        QTest::newRow(list) << QString::fromLatin1(list) << true;
    QTest::newRow("number box") << QStringLiteral("txtPrsData_0") << false;
    QTest::newRow("spin button") << QStringLiteral("updPrsData_0") << false;
}

void tst_interaction::wheelLeavesUnfocusedControlsAlone()
{
    QFETCH(QString, name);
    QFETCH(bool, turnsWhenFocused);
    activate();
    QWidget *target = control(name);
    QWidget *search = control(QStringLiteral("txtSearch"));
    search->setFocus(Qt::OtherFocusReason);
    // A copy of all scenarios, so that a change to any value of any officer shows, and not only
    // one to the control under the wheel.
    const QList<ScenarioData> before = GVar_Scenario;
    auto *list = qobject_cast<QComboBox *>(target);
    // The value -1 stands for a target that is not a combo box, whose index is then not compared.
    const int chosen = list ? list->currentIndex() : -1;

    // Over a spin button the wheel reaches its arrows first.
    QWidget *under = target->childAt(target->rect().center());
    for (const int notches : {-1, 1, 1}) {
        turnWheel(under ? under : target, notches);
        turnWheel(target, notches);
    }

    QVERIFY(search->hasFocus());
    QCOMPARE(GVar_Scenario, before);
    QCOMPARE(GVar_ScenarioNo, 0);
    QCOMPARE(GVar_OfficerNo, 0);
    if (list)
        QCOMPARE(list->currentIndex(), chosen);
    QVERIFY(fixture->platform().messages.isEmpty());

    // Only combo boxes get past this point, so list is not null below.
    if (!turnsWhenFocused)
        return;
    // Given the focus by Tab or a click, the list takes the wheel as usual.
    QCOMPARE(target->focusPolicy(), Qt::StrongFocus);
    target->setFocus(Qt::TabFocusReason);
    // The direction is chosen so that there is an entry to move to. From index 0 the wheel turns
    // down to index 1; from a later index it turns up to the one before.
    turnWheel(target, chosen == 0 ? -1 : 1);
    QVERIFY(list->currentIndex() != chosen);
}

void tst_interaction::wheelStillScrollsOfficerList()
{
    // The second scenario is needed here, as the three lines of the first leave nothing to scroll.
    control<QComboBox>(QStringLiteral("cmbScenario"))->setCurrentIndex(1);
    QListWidget *lines = list();
    QCOMPARE(lines->count(), 60);
    QVERIFY(!lines->hasFocus());
    const int top = lines->verticalScrollBar()->value();
    turnWheel(lines->viewport(), -3);
    // Unlike the combo boxes, the list reacts without the focus, but it only scrolls: the selected
    // officer stays at 0.
    QVERIFY(lines->verticalScrollBar()->value() > top);
    QCOMPARE(GVar_OfficerNo, 0);
}

void tst_interaction::qtOwnTextsAreJapanese_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("input box") << QStringLiteral("input");
    QTest::newRow("file dialog drawn by Qt") << QStringLiteral("file");
    QTest::newRow("number box context menu") << QStringLiteral("menu");
}

void tst_interaction::qtOwnTextsAreJapanese()
{
    QFETCH(QString, what);
    // Owns the dialog or menu. It is destroyed when the test returns, before cleanup() destroys
    // the window that is the parent of the two dialogs.
    std::unique_ptr<QWidget> shown;
    QStringList mustShow;
    if (what == QLatin1String("input")) {
        // As the platform's input box builds it.
        auto *input = new QInputDialog(window);
        input->setLabelText(QStringLiteral("武将の姓を入力してください。"));
        shown.reset(input);
        mustShow = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
    } else if (what == QLatin1String("file")) {
        auto *dialog = new QFileDialog(window, QString(), fixture->platform().programFolder(),
            QStringLiteral("武将ファイル (*.kvz)"));
        // A native dialog belongs to the system and has no child widgets whose texts could be
        // read.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        shown.reset(dialog);
    } else {
        auto *box = control<QLineEdit>(QStringLiteral("txtPrsData_0"));
        // The caller owns the menu that createStandardContextMenu() returns.
        shown.reset(box->createStandardContextMenu());
        mustShow = {QStringLiteral("貼り付け(&P)\tCtrl+V"), QStringLiteral("すべてを選択\tCtrl+A")};
    }
    // The texts are read after show(), because QInputDialog builds its layout, buttons included,
    // only when it is needed.
    shown->show();
    const QStringList texts = shownTexts(shown.get());
    QVERIFY(!texts.isEmpty());
    for (const QString &text : texts)
        QVERIFY2(!hasEnglishWord(text), qPrintable(text));
    // Finding no English is not enough, since a dialog with texts missing would pass as well.
    // These captions must be present, compared in full with accelerator and shortcut.
    for (const QString &text : std::as_const(mustShow))
        QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
}

void tst_interaction::fileErrorsAreJapanese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentence");

#ifdef Q_OS_WIN
    // Windows reports its own error numbers.
    const int noSuchFile = 2, accessDenied = 5, noSpaceLeft = 112, readOnly = 19;
#else
    const int noSuchFile = ENOENT, accessDenied = EACCES, noSpaceLeft = ENOSPC, readOnly = EROFS;
#endif
    QTest::newRow("no such file") << noSuchFile << u"ファイルまたはフォルダーが見つかりません。"_qs;
    QTest::newRow("access denied") << accessDenied << u"アクセスが拒否されました。"_qs;
    QTest::newRow("no space left") << noSpaceLeft << u"ディスクの空き容量が足りません。"_qs;
    QTest::newRow("read-only") << readOnly << u"読み取り専用のため書き込めません。"_qs;
    // Not one the program reports itself: Qt's description stays.
    QTest::newRow("other") << EISDIR << qt_error_string(EISDIR);
}

// fileErrorText() is given a description and not a number, so each code is first put into Qt's
// words. An error it has no sentence for must come back unchanged, as the last row shows.
void tst_interaction::fileErrorsAreJapanese()
{
    QFETCH(int, code);
    QFETCH(QString, sentence);
    // As Qt describes the error with its translation loaded.
    QCOMPARE(fileErrorText(qt_error_string(code)), sentence);
}

void tst_interaction::failedExportSaysWhyInJapanese()
{
    TestPlatform &platform = fixture->platform();
    // Without its folder the export cannot create the file, which raises a real "not found" error
    // from the system.
    QDir folder(platform.programFolder());
    QVERIFY(folder.removeRecursively());

    QTest::mouseClick(control(QStringLiteral("btnExport")), Qt::LeftButton);
    // The folder is put back before the checks, because a failing QCOMPARE leaves the function at
    // once and would skip this.
    QVERIFY(QDir().mkpath(platform.programFolder()));

    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt,
        u"データを出力できませんでした。\r\nファイルを作成できません。(ファイルまたはフォルダーが見つかりません。)"_qs);
}

// A name part has room for six bytes, kept as three 16-bit values with the first byte in the upper
// half. In Shift JIS "aあいう" is 61 82A0 82A2 82A4, seven bytes. The cut after six would keep 82,
// the first half of う, so that byte becomes 00 and the values are 6182, A082 and A200.
void tst_interaction::typedNameNeverEndsInsideCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint32>>("codes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("double-byte character across the end")
        << u"aあいう"_qs << QList<qint32> {0x6182, 0xA082, 0xA200} << u"aあい"_qs;
    QTest::newRow("after five single bytes")
        << u"ABCDE勝"_qs << QList<qint32> {0x4142, 0x4344, 0x4500} << u"ABCDE"_qs;
    // Here the bytes are 61 82A0 82A2 62, exactly six, so nothing is cut and the last value ends
    // in 62.
    QTest::newRow("single byte as the sixth")
        << u"aあいb"_qs << QList<qint32> {0x6182, 0xA082, 0xA262} << u"aあいb"_qs;
    QTest::newRow("four double-byte characters keep three")
        << u"あいうえ"_qs << QList<qint32> {0x82A0, 0x82A2, 0x82A4} << u"あいう"_qs;
    // An exception to the limit of three double-byte characters: these four are stored in three
    // values and shown as four again. The next row differs from this one in the first value only.
    QTest::newRow("special surname")
        << u"雪柳堂筒"_qs << QList<qint32> {0xEC8C, 0xEC8D, 0xEC8E} << u"雪柳堂筒"_qs;
    QTest::newRow("second special surname")
        << u"霧柳堂筒"_qs << QList<qint32> {0xEC8F, 0xEC8D, 0xEC8E} << u"霧柳堂筒"_qs;
}

void tst_interaction::typedNameNeverEndsInsideCharacter()
{
    QFETCH(QString, typed);
    QFETCH(QList<qint32>, codes);
    QFETCH(QString, shown);
    QListWidget *lines = list();
    // Queued twice because a rename asks for the surname and then for the given name. Both parts
    // have to be cut by the same rule.
    fixture->platform().inputAnswers.enqueue(typed);
    fixture->platform().inputAnswers.enqueue(typed);

    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 0));
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 0));

    const NameData &name = WindowFixture::shownOfficer().NameData;
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the list at its commas into extra macro arguments.
    QCOMPARE((QList<qint32> {name.Sei1, name.Sei2, name.Sei3}), codes);
    QCOMPARE((QList<qint32> {name.Mei1, name.Mei2, name.Mei3}), codes);
    QCOMPARE(lines->item(0)->text(), QStringLiteral("001 - ") + shown + shown);
}

// The cut rule applies to names the user types and not to names read from a file. The sixth byte
// here is 82 with no second half, and saving must write it back as it was.
void tst_interaction::storedNameIsNeverRewritten()
{
    // A name that another tool cut inside a character: 61 82A0 82A2 82.
    OfficerDetail broken = WindowFixture::ordinaryOfficer();
    broken.NameData.Sei1 = 0x6182;
    broken.NameData.Sei2 = 0xA082;
    broken.NameData.Sei3 = 0xA282;
    const QByteArray block = WindowFixture::block({broken, WindowFixture::ordinaryOfficer()});
    // The old fixture is destroyed first, because the assignment alone would build the new one
    // while the old still existed.
    fixture.reset();
    fixture = std::make_unique<WindowFixture>();
    window = &fixture->open(BlockList {BlockData {block}});

    QListWidget *lines = list();
    // Leaving the broken officer and coming back makes the window display the name again before
    // the save, so a repair on display would show in the written block.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 1));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lineCentre(lines, 0));
    QTest::mouseClick(control(QStringLiteral("btnSave")), Qt::LeftButton);

    QCOMPARE(fixture->writtenBlocks(), BlockList {BlockData {block}});
}

void tst_interaction::keyFilterVerdict_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    // Fixes the types and order of the five columns, so each row below reads as key, modifiers,
    // text and verdict.
    const auto row
        = [](const char *name, int key, Qt::KeyboardModifiers modifiers, const QString &text,
              bool passes) { QTest::newRow(name) << key << modifiers << text << passes; };
    row("digit", Qt::Key_7, Qt::NoModifier, u"7"_qs, true);
    row("keypad digit", Qt::Key_3, Qt::KeypadModifier, u"3"_qs, true);
    // Editing keys carry a control character as their text, so a filter that looked for digits in
    // the text alone would stop them.
    row("backspace", Qt::Key_Backspace, Qt::NoModifier, u"\b"_qs, true);
    row("Delete", Qt::Key_Delete, Qt::NoModifier, u"\x7f"_qs, true);
    row("Tab", Qt::Key_Tab, Qt::NoModifier, u"\t"_qs, true);
    row("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), true);
    row("arrow", Qt::Key_Left, Qt::NoModifier, QString(), true);
    row("Home", Qt::Key_Home, Qt::NoModifier, QString(), true);
    row("letter", Qt::Key_A, Qt::NoModifier, u"a"_qs, false);
    row("capital", Qt::Key_Z, Qt::ShiftModifier, u"Z"_qs, false);
    row("space", Qt::Key_Space, Qt::NoModifier, u" "_qs, false);
    row("minus", Qt::Key_Minus, Qt::NoModifier, u"-"_qs, false);
    row("full stop", Qt::Key_Period, Qt::NoModifier, u"."_qs, false);
    // QChar::isDigit() accepts this character too, so the filter has to admit the ASCII digits
    // only.
    row("full-width digit", Qt::Key_unknown, Qt::NoModifier, u"７"_qs, false);
    row("kana", Qt::Key_unknown, Qt::NoModifier, u"あ"_qs, false);
    row("Enter", Qt::Key_Return, Qt::NoModifier, u"\r"_qs, false);
    // The modifier decides here: a digit that passes alone is stopped with Ctrl or Alt, while the
    // keypad modifier above does no harm.
    row("Ctrl+V", Qt::Key_V, Qt::ControlModifier, u"\x16"_qs, false);
    row("Ctrl+digit", Qt::Key_7, Qt::ControlModifier, u"7"_qs, false);
    row("Alt+digit", Qt::Key_7, Qt::AltModifier, u"7"_qs, false);
}

void tst_interaction::keyFilterVerdict()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, passes);

    for (const char *name : {"txtAppData_0", "txtPrsData_8"}) {
        auto *box = control<QLineEdit>(QLatin1String(name));
        // The filter the window put on the box; true means it swallowed the key.
        QObject *filter = box->findChild<NumberKeyFilter *>();
        QVERIFY(filter);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // The filter is called directly, so neither focus nor an active window is needed. It
        // returns true for a key it swallows, hence the negation.
        QCOMPARE(!filter->eventFilter(box, &press), passes);
    }
}

void tst_interaction::tabWalksInReadingOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");

    // Names the row after the pair, so a failure tells which step of the round is wrong.
    const auto follows = [](const char *first, const char *then) {
        QTest::addRow("%s, %s", first, then)
            << QString::fromLatin1(first) << QString::fromLatin1(then);
    };
    follows("btnExport", "cmbScenario");
    follows("cmbScenario", "lstName");
    follows("lstName", "txtAppData_0");
    follows("txtAppData_2", "txtPrsData_0");
    // The numbers in the object names do not give the order: the round goes from 0 to 3, and the
    // chkAshigaru row below starts at 5 and counts down.
    follows("txtPrsData_0", "txtPrsData_3");
    follows("txtPrsData_3", "chkSeiteki_2");
    follows("chkSeiteki_0", "txtPrsData_6");
    follows("txtPrsData_6", "txtPrsData_1");
    follows("chkAshigaru_5", "chkAshigaru_4");
    follows("chkAshigaru_0", "chkTaihou");
    follows("txtPrsData_11", "cmbHeitai");
    follows("txtPrsData_18", "cmbMibun");
    follows("txtPrsData_26", "cmbJoutai");
    follows("cmbShokugyou", "cmbKuchou");
    follows("btnMoveDown10", "btnRegist");
    follows("btnExit", "txtSearch");
}

void tst_interaction::tabWalksInReadingOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    activate();
    const QStringList chain = tabChain(control(QStringLiteral("txtSearch")));

    // Every control that takes the focus is on the round once.
    QStringList focusable;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // A widget with a focus proxy passes the focus on and never holds it, so it would not
        // appear on the walk.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && !widget->focusProxy())
            focusable.append(widget->objectName());
    }
    QStringList sorted = chain;
    sorted.sort();
    focusable.sort();
    // Sorting both lists compares the members without the order. A control left out makes the walk
    // too short, and one visited twice makes it too long.
    QCOMPARE(sorted, focusable);

    const qsizetype at = chain.indexOf(first);
    // Needed before the next line, where an index of -1 would become 0 and silently compare the
    // start of the round.
    QVERIFY(at >= 0);
    // The round is closed: btnExit comes last, so its successor wraps to index 0, which is
    // txtSearch, where the walk began.
    QCOMPARE(chain.value((at + 1) % chain.size()), then);

    // Shift+Tab walks the same round backwards.
    auto *next = control(then);
    next->setFocus(Qt::OtherFocusReason);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with a modifier.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
}

void tst_interaction::pressedToggleStandsOut_data()
{
    QTest::addColumn<QString>("name");

    // The ordinary officer has these released.
    QTest::newRow("rank row member") << QStringLiteral("chkAshigaru_5");
    QTest::newRow("aptitude member") << QStringLiteral("chkSeiteki_0");
    QTest::newRow("skill") << QStringLiteral("chkGinou_1");
    QTest::newRow("single toggle") << QStringLiteral("chkTaihou");
}

void tst_interaction::pressedToggleStandsOut()
{
    QFETCH(QString, name);
    auto *toggle = control<QAbstractButton>(name);
    QVERIFY(!toggle->isChecked());
    const QImage released = toggle->grab().toImage();
    // Makes sure that the scale factor of the run took effect, since the contrast would otherwise
    // be measured at the wrong size.
    QCOMPARE(released.devicePixelRatio(), expectedScale());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    const QImage pressed = toggle->grab().toImage();

    const double contrast = meanGrey(released) - meanGrey(pressed);
    // The pressed toggle must be darker by at least a fifth of the range from black to white, for
    // example 0.9 released and 0.7 pressed. A toggle that turns lighter gives a negative contrast
    // and fails.
    QVERIFY2(contrast >= 0.2, qPrintable(QString::number(contrast)));
}

void tst_interaction::redMarksOnlyRefusedValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("red");

    // Typed into 政才 (1 to 110), which holds 10.
    QTest::newRow("plain number") << u"55"_qs << 55 << false;
    QTest::newRow("leading zeros") << u"007"_qs << 7 << false;
    QTest::newRow("above the limit") << u"120"_qs << firstSeisai << true;
    QTest::newRow("below the limit") << u"0"_qs << firstSeisai << true;
    QTest::newRow("empty") << QString() << firstSeisai << true;
}

void tst_interaction::redMarksOnlyRefusedValue()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(bool, red);
    auto *box = control<QLineEdit>(QStringLiteral("txtPrsData_0"));
    // Nothing may be red at the start, so red found later comes from the typing.
    QCOMPARE(redPixels(box->grab().toImage()), 0);
    QCOMPARE(reddishPixels(box->grab().toImage()), 0);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);

    // A refused text stays in the box as typed, even though another value is stored.
    QCOMPARE(box->text(), typed);
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Seisai), stored);
    QCOMPARE(box->palette().color(QPalette::Text) == QColor(Qt::red), red);
    // An empty box has no text to draw in red; its background shows the refusal.
    const QImage drawn = box->grab().toImage();
    QCOMPARE(drawn.devicePixelRatio(), expectedScale());
    QCOMPARE(redPixels(drawn) > 0, red && !typed.isEmpty());
    // More than a quarter of the box must be tinted, so the background has to carry the mark. For
    // the empty row this holds while the count of strong red is 0, which keeps the tint apart from
    // red text.
    QCOMPARE(reddishPixels(drawn) > drawn.width() * drawn.height() / 4, red);
}

void tst_interaction::importStartsInProgramFolder()
{
    TestPlatform &platform = fixture->platform();
    const QString elsewhere = QDir::currentPath();
    // If the two folders were the same, a dialog that opened in the current directory would pass
    // unnoticed.
    QVERIFY(QDir::cleanPath(elsewhere) != QDir::cleanPath(platform.programFolder()));

    // The dialog is cancelled.
    QTest::mouseClick(control(QStringLiteral("btnImport")), Qt::LeftButton);

    QCOMPARE(platform.fileDialogFolders.size(), 1);
    // The recorded path may use the system's separators, so both sides are brought to one form
    // before they are compared.
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(platform.fileDialogFolders[0])),
        QDir::cleanPath(platform.programFolder()));
}

QTEST_MAIN(tst_interaction)
#include "tst_interaction.moc"
