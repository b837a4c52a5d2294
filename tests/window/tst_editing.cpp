/*
 * Drives an open window with simulated key presses, mouse clicks, menu commands and list choices,
 * and compares the shown officer, read back from memory as 70 bytes, with the bytes the edit
 * should leave. One window serves the whole run: it is opened once on two identical officers, and
 * before each data row the first of them is put back and shown again. Expected bytes start from a
 * baseline copy of that ordinary officer with the edited field replaced, so a write that spills
 * into neighbouring bits fails the comparison. The last test saves and checks the decoded archive
 * instead of memory.
 */
#include "WindowControls.h"
#include "WindowFixture.h"

#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "window/SpinButton.h"
#include "window/frmVELMO.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// One key press for the filter test. Most rows name just the key and its modifiers; a text is
// given where a platform sends a character that QTest would not supply by itself.
struct Press
{
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = QString(); // null: the text QTest gives the key
};

// Where a number box's value lies in an officer's 70 bytes: one byte or a little-endian pair, a
// bit field of one byte, or a year stored as its offset from 1454.
struct Field
{
    // Counted from the officer's first byte, not from the start of its record.
    int offset;
    int size = 1;
    // The bits the value occupies, used for one-byte fields; its lowest set bit fixes the shift,
    // so 0x38 means a shift of 3. A pair takes its whole 16 bits.
    int mask = 0xFF;
    // Subtracted before storing and added back when a one-byte field is read; the pairs in the
    // table have none.
    int bias = 0;
};

// What the tests expect of one box, written out here by hand so that the window is checked against
// independent numbers and not against its own tables.
struct NumberBox
{
    const char *name;
    // Both limits are inclusive and are in the units the box shows, so a year box has years here
    // and not stored offsets.
    qint32 lower;
    qint32 upper;
    Field field;
};

// The officer's bytes are three records in a row: AppData at 0 to 4, PrsData at 5 to 51 and
// NameData at 52 to 69.
constexpr int prsAt = 5;
constexpr int nameAt = 52;

// Names must match the window's object names, since the box and its arrows are found by them. A
// year box ends at 1709 because 1454 + 255 is the last year one byte can hold. Boxes 23 and 24
// share one byte as two halves, and boxes 25 to 27 share another as 2, 3 and 3 bits, which is
// where limits such as 15, 7 and 3 come from.
const NumberBox boxLayouts[] = {
    {"txtAppData_0", 1454, 1709, {0, 1, 0xFF, 1454}},
    {"txtAppData_1", 1, 214, {1, 2}},
    {"txtAppData_2", 1, 65535, {3, 2}},
    {"txtPrsData_0", 1, 110, {prsAt + 6}},
    {"txtPrsData_1", 1, 110, {prsAt + 7}},
    {"txtPrsData_2", 1, 110, {prsAt + 8}},
    {"txtPrsData_3", 0, 2000, {prsAt + 9, 2}},
    {"txtPrsData_4", 0, 2000, {prsAt + 11, 2}},
    {"txtPrsData_5", 0, 2000, {prsAt + 13, 2}},
    {"txtPrsData_6", 1, 110, {prsAt + 15}},
    {"txtPrsData_7", 1, 110, {prsAt + 16}},
    {"txtPrsData_8", 0, 100, {prsAt + 17}},
    {"txtPrsData_9", 0, 999, {prsAt + 18, 2}},
    {"txtPrsData_10", 0, 255, {prsAt + 33}},
    {"txtPrsData_11", 1, 65535, {prsAt + 21, 2}},
    {"txtPrsData_12", 1, 65535, {prsAt + 23, 2}},
    {"txtPrsData_13", 1, 214, {prsAt + 25, 2}},
    {"txtPrsData_14", 1, 65535, {prsAt + 27, 2}},
    {"txtPrsData_15", 0, 100, {prsAt + 29}},
    {"txtPrsData_16", 0, 200, {prsAt + 30}},
    {"txtPrsData_17", 0, 100, {prsAt + 31}},
    {"txtPrsData_18", 1454, 1709, {prsAt + 35, 1, 0xFF, 1454}},
    {"txtPrsData_19", 0, 255, {prsAt + 20}},
    {"txtPrsData_20", 0, 65535, {prsAt + 36, 2}},
    {"txtPrsData_21", 0, 255, {prsAt + 34}},
    {"txtPrsData_22", 0, 7, {prsAt + 38}},
    {"txtPrsData_23", 0, 15, {prsAt + 39, 1, 0xF0}},
    {"txtPrsData_24", 0, 15, {prsAt + 39, 1, 0x0F}},
    {"txtPrsData_25", 0, 3, {prsAt + 45, 1, 0xC0}},
    {"txtPrsData_26", 0, 7, {prsAt + 45, 1, 0x38}},
    {"txtPrsData_27", 0, 7, {prsAt + 45, 1, 0x07}},
    {"txtPrsData_28", 0, 65535, {nameAt + 14, 2}},
};

// The officer's bytes with value stored in field.
QByteArray withValue(QByteArray bytes, const Field &field, qint32 value)
{
    // The year 1709 becomes 255 here; fields without a bias pass through unchanged.
    const qint32 stored = value - field.bias;
    if (field.size == 2) {
        bytes[field.offset] = char(stored & 0xFF);
        bytes[field.offset + 1] = char(stored >> 8);
        return bytes;
    }
    // The value is moved up to the mask's lowest bit and the byte's other bits are kept. For mask
    // 0x38, storing 5 in 0xC7 keeps 0xC7 and adds 5 << 3 = 0x28, which makes 0xEF.
    const int shift = std::countr_zero(unsigned(field.mask));
    const int kept = quint8(bytes[field.offset]) & ~field.mask;
    bytes[field.offset] = char(kept | ((stored << shift) & field.mask));
    return bytes;
}

// The inverse of withValue for the fields in the table; it supplies the value a box holds before a
// test touches it.
qint32 valueIn(const QByteArray &bytes, const Field &field)
{
    // The casts to quint8 matter: a plain char may be signed, and a byte such as 0x9A would then
    // count as negative.
    if (field.size == 2)
        return quint8(bytes[field.offset]) + 256 * quint8(bytes[field.offset + 1]);
    const int shift = std::countr_zero(unsigned(field.mask));
    return ((quint8(bytes[field.offset]) & field.mask) >> shift) + field.bias;
}

// Each keystroke is a change of its own: the last text on the way that lies within the limits
// is what stays stored.
bool isRed(const QLineEdit *box)
{
    // The mark is read from the palette's text role and must be exactly Qt::red; another shade
    // counts as unmarked.
    return box->palette().color(QPalette::Text) == QColor(Qt::red);
}

} // namespace

// Makes the list usable as a test data column. The macro specialises a global template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Press>)

// Editing the shown officer through every control of the two frames.
class tst_editing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void numberBoxes_data();
    void numberBoxes();
    void keyFilter_data();
    void keyFilter();
    void focusKeysPass();
    void contextMenuPaste_data();
    void contextMenuPaste();
    void rankRows_data();
    void rankRows();
    void togglesAndLists_data();
    void togglesAndLists();
    void refusedNumberTurnsRedUntilShownAgain();
    void editsReachArchiveOnSaving();

private:
    // The whole officer and not just the edited field, so that one comparison also shows whether
    // anything else was changed.
    QByteArray shownBytes() const { return WindowFixture::officerBytes(fixture->shownOfficer()); }
    void showOfficer(const OfficerDetail &officer);
    // Inside the class this hides the free function of the same name and searches the shared
    // window, so it can be used once initTestCase has set that pointer.
    template<typename Control>
    Control *control(const QString &name) const
    {
        auto *found = window->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<WindowFixture> fixture;
    // Points into the fixture, which owns the window; it is valid from initTestCase until
    // cleanupTestCase.
    frmVELMO *window = nullptr;
    // The ordinary officer's 70 bytes. It is set once and then copied, not altered, by the tests.
    QByteArray baseline;
};

void tst_editing::initTestCase()
{
    fixture = std::make_unique<WindowFixture>();
    const OfficerDetail ordinary = WindowFixture::ordinaryOfficer();
    // Two officers are needed because showing the first anew means selecting another line in
    // between.
    window = &fixture->open({{ordinary, ordinary}});
    baseline = WindowFixture::officerBytes(ordinary);
    QGuiApplication::clipboard()->clear();
}

void tst_editing::init()
{
    // Runs before every data row, so a row starts from the ordinary officer whatever the one
    // before it stored or left in a box.
    showOfficer(WindowFixture::ordinaryOfficer());
    fixture->platform().messages.clear();
}

void tst_editing::cleanupTestCase()
{
    fixture.reset();
}

// Puts officer in place of the shown one and shows it anew, as selecting its line does.
void tst_editing::showOfficer(const OfficerDetail &officer)
{
    // The records are written straight into the held scenario, past the window's controls, so the
    // boxes show old values until the officer is selected again.
    ScenarioData &scenario = writableScenarios()[0];
    scenario.AppData[0] = officer.AppData;
    scenario.PrsData[0] = officer.PrsData;
    scenario.NameData[0] = officer.NameData;
    lstName(*window)->setCurrentRow(1);
    lstName(*window)->setCurrentRow(0);
    QCOMPARE(GVar_OfficerNo, 0);
}

void tst_editing::numberBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed"); // null: nothing typed; empty: the text deleted
    QTest::addColumn<int>("steps"); // clicks of the up (> 0) or down (< 0) arrow
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("red");

    // Qt Test calls a data function after initTestCase, so the baseline is already filled when the
    // rows are made from it.
    for (const NumberBox &box : boxLayouts) {
        const qint32 before = valueIn(baseline, box.field);
        const QString lower = QString::number(box.lower);
        const QString upper = QString::number(box.upper);
        const QString above = QString::number(box.upper + 1);
        // Begins a row named after the box and fills its first column; each use below streams the
        // other five in column order: typed, steps, text, stored, red.
        const auto row = [&box](const char *what) -> QTestData & {
            return QTest::addRow("%s %s", box.name, what) << QString::fromLatin1(box.name);
        };
        row("typed lower") << lower << 0 << lower << box.lower << false;
        row("typed upper") << upper << 0 << upper << box.upper << false;
        // A refused text keeps the value from before the typing, not the last one that fitted
        // on the way ("11" of "111").
        row("typed above") << above << 0 << above << before << true;
        // A box whose lower limit is 0 has no such rows: the number below it would need a minus
        // sign, which the key filter does not let through.
        if (box.lower > 0) {
            const QString below = QString::number(box.lower - 1);
            row("typed below") << below << 0 << below << before << true;
            row("step down from below") << below << -1 << lower << box.lower << false;
        }
        // Two clicks, so that the second is made with the limit already reached.
        row("step up stops at upper") << upper << 2 << upper << box.upper << false;
        row("step down stops at lower") << lower << -2 << lower << box.lower << false;
        // From an out-of-range text either arrow lands on the nearest limit: with an upper limit
        // of 110, a typed 111 becomes 110 on a click up or down.
        row("step up from above") << above << 1 << upper << box.upper << false;
        row("step down from above") << above << -1 << upper << box.upper << false;
        // An empty box steps to the lower limit itself and not one past it: 0 where the limit is
        // 0, 1454 in a year box.
        row("step up from empty") << QString("") << 1 << lower << box.lower << false;
        // The expected results are clamped because the ordinary value may lie close to a limit. A
        // box from 0 to 100 holding 55 goes to 56 after one click up and to 52 after three down.
        const qint32 up = std::min(box.upper, before + 1);
        const qint32 down = std::max(box.lower, before - 3);
        row("step up from stored") << QString() << 1 << QString::number(up) << up << false;
        row("step down from stored") << QString() << -3 << QString::number(down) << down << false;
        row("deleted") << QString("") << 0 << QString() << before << true;
    }
}

void tst_editing::numberBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, steps);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(bool, red);

    // The name comes from a row made out of this same table, so the search finds its entry and the
    // result can be dereferenced.
    const NumberBox &layout = *std::find_if(std::begin(boxLayouts), std::end(boxLayouts),
        [&box](const NumberBox &b) { return box == QLatin1String(b.name); });
    auto *edit = control<QLineEdit>(box);
    // A box and its arrows differ by prefix alone: txtPrsData_3 belongs to updPrsData_3.
    auto *spin = control<SpinButton>(QString(box).replace("txt", "upd"));
    QCOMPARE(spin->lower(), layout.lower);
    QCOMPARE(spin->upper(), layout.upper);

    // A null text leaves the box untouched, so the arrows start from the stored value; an empty
    // one means that the content is deleted first. The two compare equal as QString, hence the
    // test with isNull.
    if (!typed.isNull()) {
        edit->setFocus();
        // The first key then replaces the shown number instead of adding a digit to it.
        edit->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, typed);
    }
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::mouseClick(steps > 0 ? spin->upArrow() : spin->downArrow(), Qt::LeftButton);

    // For a refused text the box and the memory differ on purpose: the box keeps what was typed
    // while the bytes still hold the earlier value.
    QCOMPARE(edit->text(), text);
    QCOMPARE(shownBytes(), withValue(baseline, layout.field, stored));
    QCOMPARE(isRed(edit), red);
    // The red mark must stay with the box that earned it, so every other line edit in the window
    // is looked at too.
    for (QLineEdit *other : window->findChildren<QLineEdit *>()) {
        if (other != edit)
            QVERIFY2(!isRed(other), qPrintable(other->objectName()));
    }
    QVERIFY(fixture->platform().messages.isEmpty());
}

void tst_editing::keyFilter_data()
{
    QTest::addColumn<QList<Press>>("presses");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("text");

    // The box shows "55"; the caret stands at its end.
    const auto keys = [](std::initializer_list<Press> presses) { return QList<Press>(presses); };
    QTest::newRow("letter") << keys({{Qt::Key_A}}) << false << "55";
    QTest::newRow("capital") << keys({{Qt::Key_Z, Qt::ShiftModifier}}) << false << "55";
    QTest::newRow("space") << keys({{Qt::Key_Space}}) << false << "55";
    QTest::newRow("minus") << keys({{Qt::Key_Minus}}) << false << "55";
    QTest::newRow("full stop") << keys({{Qt::Key_Period}}) << false << "55";
    QTest::newRow("Enter") << keys({{Qt::Key_Return}}) << false << "55";
    // The clipboard holds "1" during these rows, so a paste that got through would show as "551".
    QTest::newRow("Ctrl+V") << keys({{Qt::Key_V, Qt::ControlModifier}}) << false << "55";
    QTest::newRow("Shift+Insert") << keys({{Qt::Key_Insert, Qt::ShiftModifier}}) << false << "55";
    // Runs with the whole text selected; a cut that got through would empty the box and replace
    // the clipboard's "1".
    QTest::newRow("Ctrl+X") << keys({{Qt::Key_X, Qt::ControlModifier}}) << true << "55";
    QTest::newRow("Ctrl+digit") << keys({{Qt::Key_7, Qt::ControlModifier}}) << false << "55";
    QTest::newRow("Alt+digit") << keys({{Qt::Key_7, Qt::AltModifier}}) << false << "55";
    // The filter judges the key and not the resulting number: 557 is beyond the box's limit of 100
    // and still appears as text.
    QTest::newRow("digit") << keys({{Qt::Key_7}}) << false << "557";
    QTest::newRow("keypad digit") << keys({{Qt::Key_3, Qt::KeypadModifier}}) << false << "553";
    QTest::newRow("backspace") << keys({{Qt::Key_Backspace}}) << false << "5";
    QTest::newRow("Home, digit") << keys({{Qt::Key_Home}, {Qt::Key_1}}) << false << "155";
    QTest::newRow("Left, digit") << keys({{Qt::Key_Left}, {Qt::Key_0}}) << false << "505";
    QTest::newRow("Home, Delete") << keys({{Qt::Key_Home}, {Qt::Key_Delete}}) << false << "5";
    // X11 gives Delete the text U+007F and Enter a carriage return.
    QTest::newRow("Home, Delete as X11 sends it")
        << keys({{Qt::Key_Home}, {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")}}) << false
        << "5";
    QTest::newRow("Enter as X11 sends it")
        << keys({{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")}}) << false << "55";
    QTest::newRow("Escape") << keys({{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")}})
                            << false << "55";
    // Shift+Home selects back to the start, so the digit replaces both fives.
    QTest::newRow("Shift+Home, digit")
        << keys({{Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_9}}) << false << "9";
}

void tst_editing::keyFilter()
{
    QFETCH(QList<Press>, presses);
    QFETCH(bool, selectAll);
    QFETCH(QString, text);

    // A known content serves both ways: a paste would put it in the box, and a cut or copy would
    // overwrite it.
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    QLineEdit *box = txtPrsData(*window, 8);
    QCOMPARE(box->text(), QStringLiteral("55"));
    box->setFocus();
    // The caret and selection may be left anywhere by the row before, and the expected texts
    // assume the caret behind "55".
    box->deselect();
    box->end(false);
    if (selectAll)
        box->selectAll();
    for (const Press &press : presses) {
        if (press.text.isNull())
            QTest::keyClick(box, Qt::Key(press.key), press.modifiers);
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(press.key), press.text, press.modifiers);
    }

    QCOMPARE(box->text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
    // What got through was handled as typed.
    const bool accepted = text.toInt() <= 100;
    // Limits are 0 to 100, so "5" is stored as 5, while "557", "155" and "505" leave 55 in memory.
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Chuusei), accepted ? text.toInt() : 55);
}

void tst_editing::focusKeysPass()
{
    // A widget reports focus only while its window is active, so the checks below would fail
    // without this wait.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QLineEdit *box = txtPrsData(*window, 8);
    box->setFocus();
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    // Backtab has to go to the widget that now has the focus; from there it must lead back to the
    // same box.
    QWidget *next = QApplication::focusWidget();
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("55"));
}

void tst_editing::contextMenuPaste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("red");

    // Two kinds of refusal are told apart. A text that would not be a 32-bit integer is put back
    // to "55" with no mark, as with "55abc" or "1.5". An integer outside 0 to 100 stays in the
    // box, turns red and leaves the stored 55 alone.
    QTest::newRow("letters after the number") << "abc" << false << "55" << 55 << false;
    QTest::newRow("decimal point") << "1.5" << true << "55" << 55 << false;
    QTest::newRow("beyond 32 bits") << "99999999999" << true << "55" << 55 << false;
    QTest::newRow("number") << "9" << true << "9" << 9 << false;
    QTest::newRow("negative number") << "-5" << true << "-5" << 55 << true;
    QTest::newRow("number too large") << "101" << true << "101" << 55 << true;
}

void tst_editing::contextMenuPaste()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, selectAll);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(bool, red);

    // Set before the menu is built, because Qt enables the paste entry according to what the
    // clipboard holds at that moment.
    QGuiApplication::clipboard()->setText(clipboard);
    QLineEdit *box = txtPrsData(*window, 8);
    box->setFocus();
    box->end(false);
    if (selectAll)
        box->selectAll();
    // The caller owns a menu made this way, so the pointer deletes it at the end of the test.
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Compared by its beginning, since Qt may add the shortcut after the label. The label is
        // the Japanese one, so the test depends on the translation being loaded.
        if (action->text().startsWith(QStringLiteral("貼り付け(&P)")))
            paste = action;
    }
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    paste->trigger();

    QCOMPARE(box->text(), text);
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Chuusei), stored);
    QCOMPARE(isRed(box), red);
    QVERIFY(fixture->platform().messages.isEmpty());
}

void tst_editing::rankRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("heika"); // -1: as the ordinary officer
    QTest::addColumn<QList<int>>("clicks");
    // The number of the member left pressed, which is also the code stored: 0 to 2 stand for C, B,
    // A in the Tekisei rows and 0 to 5 for E, D, C, B, A, S in the Heika rows.
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("tekisei");
    QTest::addColumn<int>("expectedHeika");

    // The ordinary officer: Tekisei 0xC6 (Chiteki C, Senteki B, Seiteki A, carried bits set),
    // Heika 0x8A9A (Ashigaru C, Kiba B, Teppou C, Suigun S, top bit carried).
    QTest::newRow("Seiteki C") << "chkSeiteki" << -1 << QList<int> {0} << 0 << 0xC4 << 0x8A9A;
    QTest::newRow("Seiteki pressed A again")
        << "chkSeiteki" << -1 << QList<int> {2} << 2 << 0xC6 << 0x8A9A;
    QTest::newRow("Senteki A") << "chkSenteki" << -1 << QList<int> {2} << 2 << 0xCA << 0x8A9A;
    QTest::newRow("Chiteki B") << "chkChiteki" << -1 << QList<int> {1} << 1 << 0xD6 << 0x8A9A;
    QTest::newRow("Ashigaru S") << "chkAshigaru" << -1 << QList<int> {5} << 5 << 0xC6 << 0x8A9D;
    QTest::newRow("Kiba E") << "chkKiba" << -1 << QList<int> {0} << 0 << 0xC6 << 0x8A82;
    // Teppou lies in bits 6 to 8 and so crosses the byte boundary: S is 5 << 6 = 0x0140, with 0x40
    // in the low byte and 0x01 in the high one.
    QTest::newRow("Teppou S from 0") << "chkTeppou" << 0 << QList<int> {5} << 5 << 0xC6 << 0x0140;
    QTest::newRow("Teppou S then E") << "chkTeppou" << 0 << QList<int> {5, 0} << 0 << 0xC6 << 0;
    QTest::newRow("Teppou E pressed twice")
        << "chkTeppou" << 0 << QList<int> {0, 0} << 0 << 0xC6 << 0;
    // A is 4 << 6 = 0x0100. The old C, 0x0080, has to be cleared in the low byte while bit 8 is
    // set in the high one, which turns 0x8A9A into 0x8B1A.
    QTest::newRow("Teppou A") << "chkTeppou" << -1 << QList<int> {4} << 4 << 0xC6 << 0x8B1A;
    QTest::newRow("Teppou pressed C again")
        << "chkTeppou" << -1 << QList<int> {2} << 2 << 0xC6 << 0x8A9A;
    // 0x01C0 holds code 7, for which the row has no button; choosing B must replace all three bits
    // and leave 3 << 6 = 0x00C0.
    QTest::newRow("Teppou B from no choice")
        << "chkTeppou" << 0x01C0 << QList<int> {3} << 3 << 0xC6 << 0x00C0;
    QTest::newRow("Suigun D") << "chkSuigun" << -1 << QList<int> {1} << 1 << 0xC6 << 0x829A;
    // Suigun lies in bits 9 to 11. The clicks end on A, 4 << 9 = 0x0800, and leave 0x889A, so no
    // bits of the earlier choices may remain.
    QTest::newRow("Suigun through every member")
        << "chkSuigun" << -1 << QList<int> {0, 1, 2, 3, 4, 5, 4} << 4 << 0xC6 << 0x889A;
}

void tst_editing::rankRows()
{
    QFETCH(QString, row);
    QFETCH(int, heika);
    QFETCH(QList<int>, clicks);
    QFETCH(int, pressed);
    QFETCH(int, tekisei);
    QFETCH(int, expectedHeika);

    // Zero is a real starting value here, so -1 marks the rows that keep the ordinary officer
    // already shown by init.
    if (heika >= 0) {
        OfficerDetail officer = WindowFixture::ordinaryOfficer();
        officer.PrsData.Heika = heika;
        showOfficer(officer);
    }
    const QList<QPushButton *> members
        = window->findChildren<QPushButton *>(QRegularExpression("^" + row + "_\\d$"));
    // Exactly one member must be down after each click, including a click on the one already
    // pressed, which must not release it.
    for (const int member : clicks) {
        QTest::mouseClick(
            control<QPushButton>(row + "_" + QString::number(member)), Qt::LeftButton);
        int down = 0;
        for (const QPushButton *button : members)
            down += button->isChecked() ? 1 : 0;
        QCOMPARE(down, 1);
    }

    QVERIFY(control<QPushButton>(row + "_" + QString::number(pressed))->isChecked());
    // Both Tekisei and the Heika pair are set in every row, so a click in one word that disturbs
    // the other is caught.
    QByteArray expected = baseline;
    expected[prsAt + 40] = char(tekisei);
    expected[prsAt + 43] = char(expectedHeika & 0xFF);
    expected[prsAt + 44] = char(expectedHeika >> 8);
    QCOMPARE(shownBytes(), expected);
}

void tst_editing::togglesAndLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("times"); // clicks of a button, or the position chosen in a list
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // Heika is stored low byte first, so 0x9A9A and 0x8A9A differ in the second byte, where the
    // toggles' bits 12 to 14 lie.
    const auto heika = [](int word) {
        QByteArray bytes;
        bytes.append(char(word & 0xFF));
        bytes.append(char(word >> 8));
        return bytes;
    };
    QTest::newRow("大砲") << "chkTaihou" << 1 << prsAt + 43 << heika(0x9A9A);
    QTest::newRow("大砲 twice") << "chkTaihou" << 2 << prsAt + 43 << heika(0x8A9A);
    QTest::newRow("騎鉄") << "chkKitetsu" << 1 << prsAt + 43 << heika(0xAA9A);
    QTest::newRow("鉄船") << "chkTekkousen" << 1 << prsAt + 43 << heika(0xCA9A);
    // The skills fill their byte from the top: number 0 is bit 7 and number 7 is bit 0. The
    // ordinary byte is 0xA5, so switching the first off leaves 0x25 and switching the second on
    // makes 0xE5.
    QTest::newRow("挑発 off") << "chkGinou_0" << 1 << prsAt + 41 << QByteArray("\x25");
    QTest::newRow("焼討 on") << "chkGinou_1" << 1 << prsAt + 41 << QByteArray("\xE5");
    QTest::newRow("一喝 off") << "chkGinou_7" << 1 << prsAt + 41 << QByteArray("\xA4");
    QTest::newRow("会見 off") << "chkKaiken_0" << 1 << prsAt + 46 << QByteArray("\x1B");
    QTest::newRow("遺恨 on") << "chkKaiken_1" << 1 << prsAt + 46 << QByteArray("\xDB");
    QTest::newRow("内応 on") << "chkKaiken_2" << 1 << prsAt + 46 << QByteArray("\xBB");
    QTest::newRow("行動 off") << "chkKaiken_3" << 1 << prsAt + 46 << QByteArray("\x8B");
    // This byte is 0x9B at first. Flags 0 to 3 are bits 7 to 4, flag 4 is bit 0, and Kuchou lies
    // between them in bits 1 to 3, so clearing the last flag leaves 0x9A.
    QTest::newRow("？ off keeps Kuchou") << "chkKaiken_4" << 1 << prsAt + 46 << QByteArray("\x9A");
    QTest::newRow("？ twice") << "chkKaiken_4" << 2 << prsAt + 46 << QByteArray("\x9B");
    // Built by length, because a QByteArray made from a string literal ends at the first zero byte
    // and would be empty.
    QTest::newRow("兵態 足軽") << "cmbHeitai" << 0 << prsAt + 32 << QByteArray(1, '\0');
    QTest::newRow("兵態 騎鉄") << "cmbHeitai" << 3 << prsAt + 32 << QByteArray("\x03");
    QTest::newRow("職業 僧侶 keeps the low bits")
        << "cmbShokugyou" << 4 << prsAt + 42 << QByteArray("\x4F");
    // Position 7 fills bits 1 to 3: 0x9B becomes 0x9F, with the flags in bits 7 to 4 and bit 0 as
    // they were.
    QTest::newRow("口調 一般 keeps the flags")
        << "cmbKuchou" << 7 << prsAt + 46 << QByteArray("\x9F");
    QTest::newRow("口調 無口 keeps the flags")
        << "cmbKuchou" << 0 << prsAt + 46 << QByteArray("\x91");
    // Mibun is the upper half of this byte and Joutai the lower. From 0x42, position 6 here makes
    // 0x62, and position 7 in the Joutai row makes 0x47.
    QTest::newRow("身分 足軽頭 keeps Joutai")
        << "cmbMibun" << 6 << nameAt + 16 << QByteArray("\x62");
    QTest::newRow("状態 死亡 keeps Mibun") << "cmbJoutai" << 7 << nameAt + 16 << QByteArray("\x47");
    QTest::newRow("性別 男") << "cmbSeibetsu" << 0 << nameAt + 17 << QByteArray(1, '\0');
}

void tst_editing::togglesAndLists()
{
    QFETCH(QString, name);
    QFETCH(int, times);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);

    // The name decides the way of editing: a drop-down list is handled here, and anything else
    // must be a button, for which times counts clicks.
    if (auto *list = window->findChild<QComboBox *>(name)) {
        // As the keyboard chooses: the first item, then down item by item.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), times);
    } else {
        // The common base class covers the push button toggles as well as the check boxes.
        auto *button = control<QAbstractButton>(name);
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    QByteArray expected = baseline;
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(shownBytes(), expected);
}

void tst_editing::refusedNumberTurnsRedUntilShownAgain()
{
    const int before = WindowFixture::ordinaryOfficer().PrsData.Seisai;
    QLineEdit *box = txtPrsData(*window, 0);
    box->setFocus();
    box->selectAll();
    // "12" fitted on the way to "120"; the refused text keeps what stood before the typing.
    QTest::keyClicks(box, QStringLiteral("120"));
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Seisai), before);
    QVERIFY(isRed(box));
    // Removing the last digit leaves "12", which fits, so it is stored and the mark goes without
    // the officer being shown again.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Seisai), 12);
    QVERIFY(!isRed(box));

    // "125" is refused and memory returns to the value from before the typing began, not to the 12
    // stored a moment ago: the keys since then count as one edit.
    QTest::keyClick(box, Qt::Key_5);
    QVERIFY(isRed(box));
    QCOMPARE(int(WindowFixture::shownOfficer().PrsData.Seisai), before);
    // Showing the officer again puts the stored value back.
    lstName(*window)->setCurrentRow(1);
    lstName(*window)->setCurrentRow(0);
    QCOMPARE(box->text(), QString::number(before));
    QVERIFY(!isRed(box));
}

void tst_editing::editsReachArchiveOnSaving()
{
    QLineEdit *box = txtPrsData(*window, 0);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("99"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("chkTeppou_5")), Qt::LeftButton);
    control<QComboBox>(QStringLiteral("cmbJoutai"))->setCurrentIndex(7);
    QTest::mouseClick(button(*window, "btnSave"), Qt::LeftButton);
    // Saving reports with exactly one message; init emptied the list before the test.
    QCOMPARE(fixture->platform().messages.size(), 1);

    const BlockList written = fixture->writtenBlocks();
    QCOMPARE(written.size(), 1);
    const OfficerDetail saved = Fnc_ReadDetail(written[0].Data, 0);
    QCOMPARE(int(saved.PrsData.Seisai), 99);
    // Teppou S replaces C in the ordinary 0x8A9A: without bits 6 to 8 it is 0x8A1A, and adding
    // 0x0140 makes 0x8B5A.
    QCOMPARE(saved.PrsData.Heika, 0x8B5A);
    QCOMPARE(int(saved.NameData.MibunJoutai), 0x47);
    // The officer that was not edited must come back from the archive unchanged.
    QCOMPARE(Fnc_ReadDetail(written[0].Data, 1), WindowFixture::ordinaryOfficer());
}

QTEST_MAIN(tst_editing)
#include "tst_editing.moc"
