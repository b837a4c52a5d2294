#include "frmVELMO.h"

#include "AboutBox.h"
#include "ButtonArrowKeys.h"
#include "ChangeBase.h"
#include "ChangeMarks.h"
#include "ControlTable.h"
#include "FileDrops.h"
#include "HistoryKeys.h"
#include "MenuBar.h"
#include "NumberFields.h"
#include "NumberKeyFilter.h"
#include "OfficerListView.h"
#include "OfficerListWidget.h"
#include "PatchActions.h"
#include "PatchExport.h"
#include "RosterHandlers.h"
#include "SlotGuard.h"
#include "SpinButton.h"
#include "TabOrder.h"
#include "ToggleStyle.h"
#include "WheelGuard.h"
#include "WindowFonts.h"

#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/Globals.h"
#include "scenario/OfficerFields.h"
#include "scenario/ShowMessage.h"
#include "scenario/Taiki.h"

#include "roster/FileDialog.h"
#include "scenario/FileAccess.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

template<typename Widget>
Widget *place(
    Widget *widget, const QString &name, const QRect &geometry, const QString &accessibleName)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setAccessibleName(accessibleName);
    return widget;
}

template<typename Widget>
Widget *place(
    Widget *widget, const char *name, const QRect &geometry, const QString &accessibleName)
{
    return place(widget, QString::fromLatin1(name), geometry, accessibleName);
}

QString arrayName(const char *name, std::size_t index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// A label drawn one line high but lower than the font's line is made as high as the line, about
// the same middle, so that no stroke is cut off; a label has no border to show the difference.
void fitLabelHeight(QLabel *label)
{
    const int missing = label->fontMetrics().height() - label->height();
    if (missing > 0)
        label->setGeometry(label->geometry().adjusted(0, -missing / 2, 0, missing - missing / 2));
}

QLabel *makeLabel(QWidget *parent, const char *name, const LabelPlace &at, const QString &text)
{
    auto *label = place(new QLabel(text, parent), arrayName(name, at.number),
        twips(at.left, at.top, at.width, labelHeight), text);
    fitLabelHeight(label);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption,
    const QRect &geometry, const QString &accessibleName = QString())
{
    const QString text = QString::fromUtf8(caption);
    return place(new QPushButton(text, parent), name, geometry,
        accessibleName.isEmpty() ? text : accessibleName);
}

QPushButton *makeToggle(QWidget *parent, const QString &name, const QString &caption,
    const QRect &geometry, const QString &accessibleName)
{
    auto *toggle = new QPushButton(caption, parent);
    toggle->setObjectName(name);
    toggle->setCheckable(true);
    ToggleStyle::apply(toggle);
    toggle->setGeometry(geometry);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

QLineEdit *makeNumberBox(QWidget *parent, const QString &name, const char *designText,
    const QRect &geometry, const QString &accessibleName)
{
    // The font before the text: a box lays its text out anew on every change of either.
    auto *box = place(new QLineEdit(parent), name, geometry, accessibleName);
    box->setFont(WindowFonts::numberFont());
    box->setAlignment(Qt::AlignCenter);
    box->setText(QLatin1String(designText));
    // Only digits make sense here; no input method composes text into the box.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

SpinButton *makeSpin(QWidget *parent, const QString &name, QLineEdit *box,
    const OfficerField &field, const QRect &geometry)
{
    auto *spin = place(
        new SpinButton(parent), name, geometry, fieldCaption(field) + QStringLiteral(" 増減"));
    spin->setBuddy(box);
    spin->setRange(field.lower, field.upper);
    return spin;
}

// The indexes of a table's rows in the order of their tab numbers. Skills and drop-down lists are
// made in that order, the order in which they are read: a frame lists its controls to a screen
// reader in the order they were made.
template<typename Row, std::size_t N>
std::array<std::size_t, N> inTabOrder(const std::array<Row, N> &rows)
{
    std::array<std::size_t, N> order {};
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::ranges::sort(order, {}, [&rows](std::size_t i) { return rows[i].tab; });
    return order;
}

QComboBox *makeChoiceList(
    QWidget *parent, const char *name, const QRect &geometry, const QString &accessibleName)
{
    auto *list = place(new QComboBox(parent), name, geometry, accessibleName);
    list->setEditable(false);
    WheelGuard::install(list);
    return list;
}

void fillChoices(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}

const QString windowCaption = QStringLiteral("KORIVAN 武将登場順エディタ");

// The caption of a number box's field, with its frame's name where both frames have one of that
// caption, as the spreadsheet's columns name them.
QString qualifiedCaption(const OfficerField &field, const char *frame)
{
    int uses = 0;
    for (const OfficerFieldGroup &group : officerFieldGroups) {
        for (const OfficerField &other : group.fields)
            uses += std::strcmp(other.caption, field.caption) == 0 ? 1 : 0;
    }
    return uses > 1 ? QString::fromUtf8(frame) + u'・' + fieldCaption(field) : fieldCaption(field);
}

QStringList choices(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Whether GVar_ScenarioNo and GVar_OfficerNo name an officer. The list keeps them so while the
// window is open; should they ever not, no handler may write outside the tables.
bool officerShown()
{
    if (GVar_ScenarioNo < 0 || GVar_ScenarioNo >= GVar_Scenario.size())
        return false;
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    return GVar_OfficerNo >= 0 && GVar_OfficerNo < scenario.AppData.size()
        && GVar_OfficerNo < scenario.PrsData.size() && GVar_OfficerNo < scenario.NameData.size();
}

OfficerDetail officerOf(qint32 scenarioNo, qint32 officer)
{
    if (scenarioNo < 0 || scenarioNo >= GVar_Scenario.size())
        throw RuntimeError::subscriptOutOfRange();
    const ScenarioData &scenario = GVar_Scenario.at(scenarioNo);
    if (officer < 0 || officer >= scenario.AppData.size() || officer >= scenario.PrsData.size()
        || officer >= scenario.NameData.size())
        throw RuntimeError::subscriptOutOfRange();
    return {
        scenario.AppData.at(officer), scenario.PrsData.at(officer), scenario.NameData.at(officer)};
}

void showNumber(QLineEdit *box, const OfficerField &field, const ConstOfficerRecords &officer)
{
    box->setText(fieldText(field, fieldValue(field, officer)));
}

// Presses the member of a stored code. A code with no member releases the whole row without
// raising its handler, which would otherwise press a member again and overwrite the code.
void showRank(const std::vector<QPushButton *> &row, const OfficerField &field,
    const ConstOfficerRecords &officer)
{
    const qint32 code = fieldValue(field, officer);
    if (code >= 0 && std::size_t(code) < row.size()) {
        row[std::size_t(code)]->setChecked(true);
        return;
    }
    for (QPushButton *member : row) {
        const QSignalBlocker blocker(member);
        member->setChecked(false);
    }
}

void showState(
    QAbstractButton *button, const OfficerField &field, const ConstOfficerRecords &officer)
{
    button->setChecked(fieldValue(field, officer) != 0);
}

// Chooses the item of a stored code; a code beyond the items chooses none and writes nothing.
void showChoice(QComboBox *list, const OfficerField &field, const ConstOfficerRecords &officer)
{
    const qint32 code = fieldValue(field, officer);
    if (code < list->count()) {
        list->setCurrentIndex(code);
        return;
    }
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(-1);
}

// A palette of its own marks a box whose text is not the stored value; without one it follows
// the window's.
void setRefused(QLineEdit *box, bool refused)
{
    if (box->testAttribute(Qt::WA_SetPalette) == refused)
        return;
    if (refused) {
        // The tint shows on an emptied box too, which has no text to draw in red.
        QPalette red = box->palette();
        red.setColor(QPalette::Text, Qt::red);
        red.setColor(QPalette::Base, QColor(255, 224, 224));
        box->setPalette(red);
    } else {
        box->setPalette(QPalette());
    }
}

// Whether a box's text stands for the value stored in its field.
bool showsStoredValue(
    const QLineEdit &box, const OfficerField &field, const ConstOfficerRecords &officer)
{
    return parseNumberText(box.text()) == fieldValue(field, officer);
}

} // namespace

frmVELMO::frmVELMO(QWidget *parent)
    : QWidget(parent)
{
    setUpWindow();
    createControls();
    connectHandlers();
    applyTabOrder(tabChain());
    ButtonArrowKeys::install(*this);
    createRosterHandlers();
    createChangeMarks();
    createHistoryKeys();
    createMenuBar();
}

frmVELMO::~frmVELMO()
{
    rosterHistory().setChangeHandler({});
    rosterHistory().setStepHandler({});
    // QWidget deletes the controls after this part of the window is gone; no last signal of
    // theirs may reach a handler.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void frmVELMO::createRosterHandlers()
{
    m_officerList = std::make_unique<OfficerListView>(lstName, [this] { lstName_Click(); });
    const RosterControls rosterControls {
        .lstName = lstName,
        .txtSearch = txtSearch,
        .btnSearch = btnSearch,
        .btnImport = btnImport,
        .btnExport = btnExport,
        .cmbScenario = cmbScenario,
        .btnMoveUp10 = btnMoveUp10,
        .btnMoveUp = btnMoveUp,
        .btnMoveDown = btnMoveDown,
        .btnMoveDown10 = btnMoveDown10,
        .btnRegist = btnRegist,
        .btnDelete = btnDelete,
    };
    m_roster = std::make_unique<RosterHandlers>(rosterControls, *m_officerList);
}

void frmVELMO::setUpWindow()
{
    setWindowTitle(windowCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/korivan/korivan.png")));
    setFont(WindowFonts::windowFont());
    m_designArea = place(new QWidget(this), "frmVELMO", QRect(0, 0, 628, 568), windowCaption);
    m_designArea->setFixedSize(m_designArea->size());
}

void frmVELMO::createControls()
{
    // A line edit lays its text out in the application's font before it takes the window's; with
    // the window's font as the application's meanwhile, that needs no font file of its own.
    // Dialogs keep the application's font.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font());
    createWindowControls();
    QApplication::setFont(applicationFont);
}

void frmVELMO::createWindowControls()
{
    txtSearch = place(new QLineEdit(m_designArea), "txtSearch", twips(150, 150, 1515, 315),
        QStringLiteral("検索する武将名"));
    leaveHistoryKeysUnlessTextUndo(*txtSearch);
    btnSearch = makeButton(m_designArea, "btnSearch", "検索", twips(1650, 150, 615, 315));
    btnImport = makeButton(m_designArea, "btnImport", "取込", twips(2400, 150, 915, 315));
    btnExport = makeButton(m_designArea, "btnExport", "出力", twips(3315, 150, 915, 315));
    lblScenario = place(new QLabel(QStringLiteral("シナリオ"), m_designArea), "lblScenario",
        twips(5925, 195, 615, labelHeight), QStringLiteral("シナリオ"));
    fitLabelHeight(lblScenario);
    cmbScenario = makeChoiceList(
        m_designArea, "cmbScenario", twips(6540, 150, 2715, 300), QStringLiteral("シナリオ"));
    lstName = place(new OfficerListWidget(m_designArea), "lstName", twips(150, 600, 2115, 7080),
        QStringLiteral("武将一覧"));
    lstName->setUniformItemSizes(true);

    const QString appCaption = QString::fromUtf8(appFrameCaption);
    frmAppData = place(new QGroupBox(appCaption, m_designArea), "frmAppData",
        twips(2400, 600, 6855, 765), appCaption);
    createNumberBoxes(
        frmAppData, appNumberBoxes, appNumberBoxNames, lblAppData, txtAppData, updAppData);
    const QString prsCaption = QString::fromUtf8(prsFrameCaption);
    frmPrsData = place(new QGroupBox(prsCaption, m_designArea), "frmPrsData",
        twips(2400, 1500, 6855, 6195), prsCaption);
    createNumberBoxes(
        frmPrsData, prsNumberBoxes, prsNumberBoxNames, lblPrsData, txtPrsData, updPrsData);
    createRankRows();
    createToggles();
    createSkills();
    createKaikenBoxes();
    createChoiceLists();

    btnMoveUp10 = makeButton(
        m_designArea, "btnMoveUp10", "↑↑", twips(300, 7740, 615, 315), QStringLiteral("10人上へ"));
    btnMoveUp = makeButton(
        m_designArea, "btnMoveUp", "↑", twips(900, 7740, 315, 315), QStringLiteral("1人上へ"));
    btnMoveDown = makeButton(
        m_designArea, "btnMoveDown", "↓", twips(1200, 7740, 315, 315), QStringLiteral("1人下へ"));
    btnMoveDown10 = makeButton(m_designArea, "btnMoveDown10", "↓↓", twips(1500, 7740, 615, 315),
        QStringLiteral("10人下へ"));
    btnRegist = makeButton(m_designArea, "btnRegist", "登録", twips(300, 8040, 915, 315));
    btnDelete = makeButton(m_designArea, "btnDelete", "削除", twips(1200, 8040, 915, 315));
    btnSave = makeButton(m_designArea, "btnSave", "保存", twips(6690, 8040, 1215, 315));
    btnExit = makeButton(m_designArea, "btnExit", "終了", twips(8040, 8040, 1215, 315));
}

void frmVELMO::createNumberBoxes(QGroupBox *frame, std::span<const NumberBoxControl> rows,
    const NumberBoxNames &names, std::span<QLabel *> labels, std::span<QLineEdit *> boxes,
    std::span<SpinButton *> spins)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NumberBoxControl &row = rows[i];
        const QString caption = fieldCaption(*row.field);
        labels[std::size_t(row.label.number)] = makeLabel(frame, names.label, row.label, caption);
        boxes[i] = makeNumberBox(frame, arrayName(names.box, i), row.designText,
            twips(row.left, row.top, numberBoxWidth, numberBoxHeight), caption);
        spins[i] = makeSpin(frame, arrayName(names.spin, i), boxes[i], *row.field,
            twips(row.spinLeft, row.top, spinWidth, numberBoxHeight));
    }
}

void frmVELMO::createRankRows()
{
    for (std::size_t r = 0; r < rankRowControls.size(); ++r) {
        const RankRowControl &row = rankRowControls[r];
        const QString caption = fieldCaption(*row.field);
        lblPrsData.at(std::size_t(row.label.number))
            = makeLabel(frmPrsData, "lblPrsData", row.label, caption);
        const QStringList letters = fieldNames(*row.field);
        const auto count = std::size_t(letters.size());
        for (std::size_t code = 0; code < count; ++code) {
            const QString &rank = letters.at(qsizetype(code));
            const int left = row.left + rankMemberWidth * int(count - 1 - code);
            m_rankRows[r].push_back(makeToggle(frmPrsData, arrayName(row.name, code), rank,
                twips(left, row.top, rankMemberWidth, rankMemberHeight),
                caption + QLatin1Char(' ') + rank));
        }
    }
}

void frmVELMO::createToggles()
{
    for (std::size_t t = 0; t < toggleControls.size(); ++t) {
        const ToggleControl &row = toggleControls[t];
        const QString caption = fieldCaption(*row.field);
        m_toggles[t] = makeToggle(frmPrsData, QLatin1String(row.name), caption,
            twips(row.left, row.top, toggleWidth, toggleHeight), caption);
    }
}

void frmVELMO::createSkills()
{
    frmGinou = place(new QGroupBox(QStringLiteral("技能"), frmPrsData), "frmGinou",
        twips(4455, 1440, 1470, 1455), QStringLiteral("技能"));
    for (const std::size_t k : inTabOrder(skillControls)) {
        const FlagControl &row = skillControls[k];
        const QString caption = fieldCaption(*row.field);
        chkGinou[k] = makeToggle(frmGinou, arrayName("chkGinou", k), caption,
            twips(row.left, row.top, toggleWidth, toggleHeight), caption);
    }
}

void frmVELMO::createKaikenBoxes()
{
    for (std::size_t k = 0; k < kaikenControls.size(); ++k) {
        const FlagControl &row = kaikenControls[k];
        const QString caption = fieldCaption(*row.field);
        chkKaiken[k] = place(new QCheckBox(caption, frmPrsData), arrayName("chkKaiken", k),
            twips(row.left, row.top, checkBoxWidth, checkBoxHeight), caption);
    }
}

void frmVELMO::createChoiceLists()
{
    for (const std::size_t c : inTabOrder(choiceControls)) {
        const ChoiceControl &row = choiceControls[c];
        const QString caption = fieldCaption(*row.field);
        lblPrsData.at(std::size_t(row.label.number))
            = makeLabel(frmPrsData, "lblPrsData", row.label, caption);
        m_choiceLists[c] = makeChoiceList(
            frmPrsData, row.name, twips(row.left, row.top, row.width, choiceListHeight), caption);
    }
}

void frmVELMO::connectHandlers()
{
    SlotGuard::connect(lstName, &QListWidget::currentRowChanged, this, [this] { lstName_Click(); });
    SlotGuard::connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    SlotGuard::connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });

    for (int i = 0; i < int(txtAppData.size()); ++i) {
        connectNumberBox(
            txtAppData[i], [this, i](const QKeyEvent &key) { return txtAppData_KeyPress(i, key); },
            [this, i] { txtAppData_Change(i); });
    }
    for (int i = 0; i < int(txtPrsData.size()); ++i) {
        connectNumberBox(
            txtPrsData[i], [this, i](const QKeyEvent &key) { return txtPrsData_KeyPress(i, key); },
            [this, i] { txtPrsData_Change(i); });
    }
    for (std::size_t r = 0; r < rankRowControls.size(); ++r) {
        const auto handler = rankRowControls[r].handler;
        for (int code = 0; code < int(m_rankRows[r].size()); ++code) {
            SlotGuard::connect(m_rankRows[r][code], &QAbstractButton::toggled, this,
                [this, handler, code] { (this->*handler)(code); });
        }
    }
    for (std::size_t t = 0; t < toggleControls.size(); ++t) {
        SlotGuard::connect(m_toggles[t], &QAbstractButton::toggled, this,
            [this, handler = toggleControls[t].handler] { (this->*handler)(); });
    }
    for (int k = 0; k < int(chkGinou.size()); ++k) {
        SlotGuard::connect(
            chkGinou[k], &QAbstractButton::toggled, this, [this, k] { chkGinou_Click(k); });
    }
    for (int k = 0; k < int(chkKaiken.size()); ++k) {
        SlotGuard::connect(
            chkKaiken[k], &QAbstractButton::toggled, this, [this, k] { chkKaiken_Click(k); });
    }
    for (std::size_t c = 0; c < choiceControls.size(); ++c) {
        SlotGuard::connect(m_choiceLists[c], &QComboBox::currentIndexChanged, this,
            [this, handler = choiceControls[c].handler](int index) {
                // Qt signals a cleared choice too; the user never makes one.
                if (index >= 0)
                    (this->*handler)();
            });
    }
}

void frmVELMO::connectNumberBox(
    QLineEdit *box, std::function<bool(const QKeyEvent &)> keyPress, std::function<void()> change)
{
    box->installEventFilter(new NumberKeyFilter(
        [keyPress = std::move(keyPress)](const QKeyEvent &key) {
            bool passes = true;
            SlotGuard::run([&] { passes = keyPress(key); });
            return passes;
        },
        box));
    SlotGuard::connect(box, &QLineEdit::textChanged, this, std::move(change));
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    SlotGuard::connect(
        box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            execNumberBoxMenu(
                *box, at, [this] { m_roster->undo(); }, [this] { m_roster->redo(); });
        });
}

void frmVELMO::createHistoryKeys()
{
    rosterHistory().setChangeHandler([this] {
        updateCaption();
        if (m_menu)
            m_menu->updateHistoryItems();
    });
    // A run of typing in one box is one step only while the box keeps the focus.
    connect(qApp, &QApplication::focusChanged, this, [] { rosterHistory().endMerge(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmVELMO::commitSession,
        Qt::DirectConnection);
}

void frmVELMO::createMenuBar()
{
    const MenuCommands commands {
        // The buttons' own clicks, so that an item is exactly its button.
        .save = [this] { btnSave->click(); },
        .applyPatches = [this] { applyPatches({}); },
        .revertPatches = [this] { revertPatches({}); },
        .exportPatch = [this] { exportPatch(); },
        .exit = [this] { btnExit->click(); },
        .undo = [this] { m_roster->undo(); },
        .redo = [this] { m_roster->redo(); },
        .about = [] { showAbout(); },
    };
    m_menu = new MenuBar(*this, commands);
    // The window is as large as the bar and the designed area under it, at any font's height of
    // the bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(m_menu->bar());
    layout->addWidget(m_designArea);
    layout->activate();

    new FileDrops(*this, [this](const DroppedFiles &files) { filesDropped(files); });
}

QList<QWidget *> frmVELMO::tabChain() const
{
    // The frames' controls by their tab numbers, no two alike (ControlTable.h checks it); a rank
    // row's members from the highest rank.
    QMap<int, QWidget *> frames;
    const auto addGroup = [&frames](const auto &rows, const auto &controls) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            frames.insert(rows[i].tab, controls[i]);
    };
    addGroup(appNumberBoxes, txtAppData);
    addGroup(prsNumberBoxes, txtPrsData);
    for (std::size_t r = 0; r < rankRowControls.size(); ++r) {
        const std::vector<QPushButton *> &members = m_rankRows[r];
        for (std::size_t step = 0; step < members.size(); ++step)
            frames.insert(rankRowControls[r].tab + int(step), members[members.size() - 1 - step]);
    }
    addGroup(toggleControls, m_toggles);
    addGroup(skillControls, chkGinou);
    addGroup(kaikenControls, chkKaiken);
    addGroup(choiceControls, m_choiceLists);

    // Tab walks the window as it is read: the top row, the officer list, the two frames, then
    // the buttons under the list and the two at the bottom right.
    QList<QWidget *> chain {txtSearch, btnSearch, btnImport, btnExport, cmbScenario, lstName};
    chain.append(frames.values());
    chain.append({btnMoveUp10, btnMoveUp, btnMoveDown, btnMoveDown10, btnRegist, btnDelete, btnSave,
        btnExit});
    return chain;
}

void frmVELMO::Form_Load()
{
    GVar_ProcName = "Form_Load";
    // What was just loaded is where the history starts.
    rosterHistory().clear();
    takeBase();
    // Filled with signals blocked and left with no choice: a list's first item must not reach
    // the officer as if the user had chosen it. cmbMibun first, as it always was.
    for (const std::size_t c : {Choice::Mibun, Choice::Heitai, Choice::Shokugyou, Choice::Kuchou,
             Choice::Joutai, Choice::Seibetsu})
        fillChoices(m_choiceLists[c], fieldNames(*choiceControls[c].field));
    fillChoices(cmbScenario,
        choices({"シナリオ1 - 享徳年間", "シナリオ2 - 応仁年間", "シナリオ3 - 永正年間",
            "シナリオ4 - 天文年間", "シナリオ5 - 永禄年間", "シナリオ6 - 天正年間"}));
    cmbScenario->setCurrentIndex(0);
}

void frmVELMO::Form_Unload()
{
    GVar_ProcName = "Form_Unload";
    rosterHistory().release();
}

void frmVELMO::closeEvent(QCloseEvent *event)
{
    bool closes = true;
    SlotGuard::run([this, &closes] {
        closes = m_closeAgreed || !hasUnsavedChanges() || answerUnsavedChanges();
    });
    if (!closes) {
        event->ignore();
        return;
    }
    m_closeAgreed = true;
    SlotGuard::run([this] { Form_Unload(); });
    event->accept();
}

bool frmVELMO::answerUnsavedChanges()
{
    // The boxes whose text the archive will not get are named before the answer, so that 保存する
    // keeps their stored values knowingly.
    QString prompt = QStringLiteral("変更が保存されていません。保存しますか？");
    for (const QString &line : unsavedBoxTexts())
        prompt += QStringLiteral("\r\n") + line;
    switch (Platform::instance().askToSave(prompt, windowCaption)) {
    case SaveAnswer::Save:
        return saveRoster();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void frmVELMO::commitSession(QSessionManager &manager)
{
    SlotGuard::run([this, &manager] {
        if (m_closeAgreed || !hasUnsavedChanges() || !manager.allowsInteraction())
            return;
        const bool agreed = answerUnsavedChanges();
        manager.release();
        if (agreed)
            m_closeAgreed = true;
        else
            manager.cancel();
    });
}

void frmVELMO::updateCaption()
{
    setWindowTitle(hasUnsavedChanges() ? windowCaption + u'*' : windowCaption);
}

bool frmVELMO::hasUnsavedChanges() const
{
    return rosterHistory().isModified() || !unsavedBoxTexts().isEmpty();
}

void frmVELMO::btnSave_Click()
{
    GVar_ProcName = "btnSave_Click";
    if (saveRoster())
        GFnc_ShowMessage(savedMessage(), vbInformation, QStringLiteral("完了"));
}

bool frmVELMO::saveRoster()
{
    if (archiveChangedOnDisk()
        && !Platform::instance().askToOverwrite(
            QStringLiteral("taiki.kvx は、読み込んだ後にほかのプログラムによって変更されています。"
                           "保存すると、その変更は失われます。保存しますか？"),
            windowCaption))
        return false;
    if (!GSub_SaveTaiki())
        return false;
    rosterHistory().markSaved();
    return true;
}

QString frmVELMO::savedMessage() const
{
    QString message = QStringLiteral("保存が完了しました。");
    for (const QString &line : unsavedBoxTexts())
        message += QStringLiteral("\r\n") + line;
    return message;
}

QStringList frmVELMO::unsavedBoxTexts() const
{
    // A box whose text its change handler refused, empty or beyond the box's limits, unless it
    // still shows the stored value (one the window cannot store, kept as it was): the archive
    // gets the stored value.
    QStringList lines;
    if (!officerShown())
        return lines;
    const OfficerDetail officer = officerOf(GVar_ScenarioNo, GVar_OfficerNo);
    const auto check = [&lines, &officer](const QLineEdit *box, const SpinButton *spin,
                           const OfficerField &field, const char *frame) {
        const QString text = box->text();
        const std::optional<qint32> n = parseNumberText(text);
        if (showsStoredValue(*box, field, recordsOf(officer))
            || (n && spin->lower() <= *n && *n <= spin->upper()))
            return;
        const QString caption = qualifiedCaption(field, frame);
        const QString kept = fieldText(field, fieldValue(field, recordsOf(officer)));
        lines.append(text.isEmpty()
                ? QStringLiteral("「%1」は空欄のため保存していません（保存した値は %2）。")
                      .arg(caption, kept)
                : QStringLiteral(
                    "「%1」の「%2」は範囲外のため保存していません（保存した値は %3）。")
                      .arg(caption, text, kept));
    };
    for (std::size_t i = 0; i < appNumberBoxes.size(); ++i)
        check(txtAppData[i], updAppData[i], *appNumberBoxes[i].field, appFrameCaption);
    for (std::size_t i = 0; i < prsNumberBoxes.size(); ++i)
        check(txtPrsData[i], updPrsData[i], *prsNumberBoxes[i].field, prsFrameCaption);
    return lines;
}

void frmVELMO::btnExit_Click()
{
    GVar_ProcName = "btnExit_Click";
    close();
}

namespace {

const QString patchTitle = QStringLiteral("パッチ");

// The patch files the player chooses, several at once; none when the dialog was cancelled.
QStringList choosePatchFiles()
{
    const FileDialogAnswer answer = Platform::instance().openFilesDialog(
        patchFileFilter(), Platform::instance().programFolder());
    if (answer.outcome == FileDialogAnswer::Failed)
        GFnc_ShowMessage(answer.errorDescription, vbExclamation, QStringLiteral("ファイル選択"));
    return answer.outcome == FileDialogAnswer::Chosen ? answer.paths : QStringList();
}

} // namespace

void frmVELMO::applyPatches(const QStringList &files)
{
    GVar_ProcName = "applyPatches";
    const QStringList chosen = files.isEmpty() ? choosePatchFiles() : files;
    applyPatchFiles(
        this, chosen, [this](const RosterHistory::Shown &shown) { m_roster->showStep(shown); });
}

void frmVELMO::revertPatches(const QStringList &files)
{
    GVar_ProcName = "revertPatches";
    const QStringList chosen = files.isEmpty() ? choosePatchFiles() : files;
    revertPatchFiles(
        this, chosen, [this](const RosterHistory::Shown &shown) { m_roster->showStep(shown); });
}

void frmVELMO::exportPatch()
{
    GVar_ProcName = "exportPatch";
    exportPlayerPatch(archivePath(), m_loadedScenarios, GVar_Scenario);
}

void frmVELMO::filesDropped(const DroppedFiles &files)
{
    GVar_ProcName = "filesDropped";
    switch (files.kind) {
    case DroppedFiles::None:
        return;
    case DroppedFiles::Patches:
        applyPatches(files.paths);
        return;
    case DroppedFiles::ExchangeFile:
        m_roster->importExchangeFile(files.paths.first());
        return;
    case DroppedFiles::ExchangeFiles:
    case DroppedFiles::OtherFiles:
    case DroppedFiles::NoPath:
        break;
    }
    GFnc_ShowMessage(refusalText(files), vbExclamation, QStringLiteral("ファイルのドロップ"));
}

void frmVELMO::commandLineFiles(const QStringList &files)
{
    GVar_ProcName = "commandLineFiles";
    const DroppedFiles given = filesOf(files);
    if (given.kind == DroppedFiles::None)
        return;
    if (given.kind == DroppedFiles::Patches) {
        applyPatches(given.paths);
        return;
    }
    QStringList names;
    for (const QString &file : files)
        names.append(QDir::toNativeSeparators(file));
    GFnc_ShowMessage(QStringLiteral("korivan に渡せるのはパッチ (.csv) だけです。"), vbExclamation,
        windowCaption, names.join(QStringLiteral("\r\n")));
}

void frmVELMO::lstName_Click()
{
    GVar_ProcName = "lstName_Click";
    const int row = lstName->currentRow();
    if (row < 0)
        return;
    GVar_OfficerNo = row;
    GSub_OutDetail(GVar_OfficerNo);
}

void frmVELMO::GSub_OutDetail(qint32 officer)
{
    GVar_ProcName = "GSub_OutDetail";
    const OfficerDetail detail = officerOf(GVar_ScenarioNo, officer);
    const ConstOfficerRecords shown = recordsOf(detail);
    // Setting a control raises its handler at once, nested inside this loop, as a player's change
    // would; nothing keeps it from doing so. The handler writes the value just shown back into
    // the officer shown, which leaves the records as they are, and a rank row's handler releases
    // the member pressed before: the display itself only ever presses one. The order is
    // fixed: group by group (number boxes, drop-down lists, rank rows, single toggles, skills,
    // 会見 boxes), first the controls of the appearance and personal records, then those of the
    // name record.
    for (const bool nameRecord : {false, true}) {
        const auto showGroup
            = [nameRecord, &shown](const auto &rows, const auto &controls, const auto &show) {
                  for (std::size_t i = 0; i < rows.size(); ++i) {
                      if ((recordOf(*rows[i].field) == FieldRecord::Name) == nameRecord)
                          show(controls[i], *rows[i].field, shown);
                  }
              };
        showGroup(appNumberBoxes, txtAppData, showNumber);
        showGroup(prsNumberBoxes, txtPrsData, showNumber);
        showGroup(choiceControls, m_choiceLists, showChoice);
        showGroup(rankRowControls, m_rankRows, showRank);
        showGroup(toggleControls, m_toggles, showState);
        showGroup(skillControls, chkGinou, showState);
        showGroup(kaikenControls, chkKaiken, showState);
    }
    updateNumberColours();
    showChangeMarks();
}

void frmVELMO::createChangeMarks()
{
    m_marks = std::make_unique<ChangeMarks>();
    m_fieldCaptions = fieldCaptions();
    if (auto *list = qobject_cast<OfficerListWidget *>(lstName))
        list->setLineMarks([this](int row) { return m_marks->isChanged(GVar_ScenarioNo, row); });
    rosterHistory().setStepHandler([this](const RosterHistory::Shown &shown) {
        m_marks->follow(shown, GVar_Scenario);
        showChangeMarks();
    });
}

void frmVELMO::takeBase()
{
    // A copy of its own, not one that shares its lists with GVar_Scenario: code that holds a
    // reference into a scenario across a change of it would otherwise find the shared list
    // detached under it. The roster once more, some 800 KB at 999 officers in each of six.
    m_loadedScenarios.clear();
    for (const ScenarioData &scenario : GVar_Scenario) {
        m_loadedScenarios.append({{scenario.AppData.cbegin(), scenario.AppData.cend()},
            {scenario.PrsData.cbegin(), scenario.PrsData.cend()},
            {scenario.NameData.cbegin(), scenario.NameData.cend()}});
    }
    // A backup that cannot be read leaves the marks to the archive as loaded; the patch's own
    // question says what is wrong with it when the player chooses it.
    if (hasBackup(archivePath())) {
        if (const auto base = backupBase(archivePath()); std::holds_alternative<ChangeBase>(base)) {
            m_marks->setBase(std::get<ChangeBase>(base).scenarios, GVar_Scenario);
            return;
        }
    }
    m_marks->setBase(m_loadedScenarios, GVar_Scenario);
}

void frmVELMO::showChangeMarks()
{
    if (auto *list = qobject_cast<OfficerListWidget *>(lstName))
        list->marksChanged();
    const bool shown = officerShown() && m_marks->hasBase();
    const OfficerDetail officer
        = shown ? officerOf(GVar_ScenarioNo, GVar_OfficerNo) : OfficerDetail {};
    const std::optional<OfficerDetail> base
        = shown ? m_marks->baseOf(GVar_ScenarioNo, GVar_OfficerNo) : std::nullopt;
    // An officer the base lacks is new in every field.
    markCaptions(m_fieldCaptions, [&](const OfficerField &field) {
        return shown
            && (!base
                || fieldValue(field, recordsOf(*base)) != fieldValue(field, recordsOf(officer)));
    });
}

QList<FieldCaption> frmVELMO::fieldCaptions() const
{
    QList<FieldCaption> captions;
    const auto addLabels = [&captions](const auto &rows, const auto &labels) {
        for (const auto &row : rows)
            captions.append({labels.at(std::size_t(row.label.number)), row.field});
    };
    addLabels(appNumberBoxes, lblAppData);
    addLabels(prsNumberBoxes, lblPrsData);
    addLabels(rankRowControls, lblPrsData);
    addLabels(choiceControls, lblPrsData);
    const auto addOwn = [&captions](const auto &rows, const auto &controls) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            captions.append({controls[i], rows[i].field});
    };
    addOwn(toggleControls, m_toggles);
    addOwn(skillControls, chkGinou);
    addOwn(kaikenControls, chkKaiken);
    return captions;
}

bool frmVELMO::txtAppData_KeyPress(int, const QKeyEvent &key)
{
    GVar_ProcName = "txtAppData_KeyPress";
    return NumberKeyFilter::passes(key);
}

bool frmVELMO::txtPrsData_KeyPress(int, const QKeyEvent &key)
{
    GVar_ProcName = "txtPrsData_KeyPress";
    return NumberKeyFilter::passes(key);
}

void frmVELMO::txtAppData_Change(int index)
{
    GVar_ProcName = "txtAppData_Change";
    numberChanged(*txtAppData.at(index), *updAppData.at(index), *appNumberBoxes.at(index).field);
}

void frmVELMO::txtPrsData_Change(int index)
{
    GVar_ProcName = "txtPrsData_Change";
    numberChanged(*txtPrsData.at(index), *updPrsData.at(index), *prsNumberBoxes.at(index).field);
}

void frmVELMO::numberChanged(
    const QLineEdit &box, const SpinButton &spin, const OfficerField &field)
{
    try {
        storeNumber(box, spin, field);
    } catch (const RuntimeError &) {
        // Only pasted text can get here; showing the officer anew puts the stored value back.
        lstName_Click();
    }
    updateNumberColours();
}

void frmVELMO::updateNumberColours()
{
    if (!officerShown()) {
        for (QLineEdit *box : txtAppData)
            setRefused(box, false);
        for (QLineEdit *box : txtPrsData)
            setRefused(box, false);
        return;
    }
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    const ConstOfficerRecords shown {scenario.AppData.at(GVar_OfficerNo),
        scenario.PrsData.at(GVar_OfficerNo), scenario.NameData.at(GVar_OfficerNo)};
    const auto colour = [&shown](QLineEdit *box, const OfficerField &field) {
        setRefused(box, !showsStoredValue(*box, field, shown));
    };
    for (std::size_t i = 0; i < appNumberBoxes.size(); ++i)
        colour(txtAppData[i], *appNumberBoxes[i].field);
    for (std::size_t i = 0; i < prsNumberBoxes.size(); ++i)
        colour(txtPrsData[i], *prsNumberBoxes[i].field);
    // A box that shows what is not stored is an unsaved change of its own.
    updateCaption();
}

// A rank row keeps exactly one member pressed. Pressing a member releases the others (each
// release raises the row's handler, which finds this member pressed and stops) and writes its
// index; releasing the last pressed member presses it again.
void frmVELMO::rankRowClicked(std::size_t row, int index)
{
    const std::vector<QPushButton *> &members = m_rankRows.at(row);
    if (members.at(std::size_t(index))->isChecked()) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (int(i) != index && members[i]->isChecked())
                members[i]->setChecked(false);
        }
        storeRank(*rankRowControls[row].field, index);
        return;
    }
    for (const QPushButton *member : members) {
        if (member->isChecked())
            return;
    }
    members[std::size_t(index)]->setChecked(true);
}

// A box's text within its limits is stored; only pasted text that is no number throws. Typing
// and stepping in one box are one step of the history until the focus leaves it (or a save, an
// undo, a redo or another step ends the run). While the text is refused, the field holds what it
// held when the run began, not whatever fitted on the way: "3774" over 34 keeps 34, not 37.
void frmVELMO::storeNumber(const QLineEdit &box, const SpinButton &spin, const OfficerField &field)
{
    const QString text = box.text();
    if (GFnc_CheckNumTextBox(text, spin))
        storeField(field, numberOfText(text), &box);
    else
        rosterHistory().revertRun(GVar_ScenarioNo, GVar_OfficerNo, &box);
}

void frmVELMO::storeRank(const OfficerField &field, int code)
{
    storeField(field, code);
}

void frmVELMO::storeState(const QAbstractButton &button, const OfficerField &field)
{
    storeField(field, button.isChecked() ? 1 : 0);
}

void frmVELMO::storeChoice(const QComboBox &list, const OfficerField &field)
{
    const int chosen = list.currentIndex();
    if (chosen < 0)
        return;
    storeField(field, chosen);
}

// A value that leaves the officer as it is, as every value the display writes back does, is no
// step of the history.
void frmVELMO::storeField(const OfficerField &field, qint32 value, RosterHistory::MergeKey merge)
{
    OfficerDetail officer = officerOf(GVar_ScenarioNo, GVar_OfficerNo);
    setFieldValue(field, recordsOf(officer), value);
    rosterHistory().replaceOfficer(GVar_ScenarioNo, GVar_OfficerNo, officer,
        RosterHistory::OfficerChange::ofField(field), merge);
}

void frmVELMO::chkSeiteki_Click(int index)
{
    GVar_ProcName = "chkSeiteki_Click";
    rankRowClicked(RankRow::Seiteki, index);
}

void frmVELMO::chkSenteki_Click(int index)
{
    GVar_ProcName = "chkSenteki_Click";
    rankRowClicked(RankRow::Senteki, index);
}

void frmVELMO::chkChiteki_Click(int index)
{
    GVar_ProcName = "chkChiteki_Click";
    rankRowClicked(RankRow::Chiteki, index);
}

void frmVELMO::chkAshigaru_Click(int index)
{
    GVar_ProcName = "chkAshigaru_Click";
    rankRowClicked(RankRow::Ashigaru, index);
}

void frmVELMO::chkKiba_Click(int index)
{
    GVar_ProcName = "chkKiba_Click";
    rankRowClicked(RankRow::Kiba, index);
}

void frmVELMO::chkTeppou_Click(int index)
{
    GVar_ProcName = "chkTeppou_Click";
    rankRowClicked(RankRow::Teppou, index);
}

void frmVELMO::chkSuigun_Click(int index)
{
    GVar_ProcName = "chkSuigun_Click";
    rankRowClicked(RankRow::Suigun, index);
}

void frmVELMO::chkTaihou_Click()
{
    GVar_ProcName = "chkTaihou_Click";
    storeState(*m_toggles[Toggle::Taihou], *toggleControls[Toggle::Taihou].field);
}

void frmVELMO::chkKitetsu_Click()
{
    GVar_ProcName = "chkKitetsu_Click";
    storeState(*m_toggles[Toggle::Kitetsu], *toggleControls[Toggle::Kitetsu].field);
}

void frmVELMO::chkTekkousen_Click()
{
    GVar_ProcName = "chkTekkousen_Click";
    storeState(*m_toggles[Toggle::Tekkousen], *toggleControls[Toggle::Tekkousen].field);
}

void frmVELMO::chkGinou_Click(int index)
{
    GVar_ProcName = "chkGinou_Click";
    storeState(*chkGinou.at(index), *skillControls.at(index).field);
}

void frmVELMO::chkKaiken_Click(int index)
{
    GVar_ProcName = "chkKaiken_Click";
    if (index < 0 || index >= int(kaikenControls.size()))
        return;
    storeState(*chkKaiken.at(index), *kaikenControls.at(index).field);
}

void frmVELMO::cmbHeitai_Click()
{
    GVar_ProcName = "cmbHeitai_Click";
    storeChoice(*m_choiceLists[Choice::Heitai], *choiceControls[Choice::Heitai].field);
}

void frmVELMO::cmbShokugyou_Click()
{
    GVar_ProcName = "cmbShokugyou_Click";
    storeChoice(*m_choiceLists[Choice::Shokugyou], *choiceControls[Choice::Shokugyou].field);
}

void frmVELMO::cmbKuchou_Click()
{
    GVar_ProcName = "cmbKuchou_Click";
    storeChoice(*m_choiceLists[Choice::Kuchou], *choiceControls[Choice::Kuchou].field);
}

void frmVELMO::cmbMibun_Click()
{
    GVar_ProcName = "cmbMibun_Click";
    storeChoice(*m_choiceLists[Choice::Mibun], *choiceControls[Choice::Mibun].field);
}

void frmVELMO::cmbJoutai_Click()
{
    GVar_ProcName = "cmbJoutai_Click";
    storeChoice(*m_choiceLists[Choice::Joutai], *choiceControls[Choice::Joutai].field);
}

void frmVELMO::cmbSeibetsu_Click()
{
    GVar_ProcName = "cmbSeibetsu_Click";
    storeChoice(*m_choiceLists[Choice::Seibetsu], *choiceControls[Choice::Seibetsu].field);
}
