#include "frmVELMO.h"

#include "NumberFields.h"
#include "NumberKeyFilter.h"
#include "OfficerListView.h"
#include "RosterHandlers.h"
#include "SlotGuard.h"
#include "SpinButton.h"

#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/BitField.h"
#include "scenario/ByteHelpers.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"
#include "scenario/Taiki.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The layout is drawn in twips; 15 of them are one device-independent pixel.
QRect twips(int left, int top, int width, int height)
{
    const auto px = [](int t) { return qRound(t / 15.0); };
    return QRect(px(left), px(top), px(width), px(height));
}

const QString preferredFamily = QStringLiteral("MS UI Gothic");

// Asking the font database is a font-matching query; the answer cannot change while the program
// runs, and every number box asks.
bool preferredFamilyInstalled()
{
    static const bool installed = QFontDatabase::hasFamily(preferredFamily);
    return installed;
}

QFont windowFont()
{
    // The boxes are sized for this font; where it is missing, a gothic of nearly the same
    // metrics keeps every caption inside its box.
    return QFont(preferredFamilyInstalled() ? preferredFamily : QStringLiteral("IPAPGothic"), 9);
}

// Digits of the proportional fallback are a quarter wider than half an em, so five of them
// overflow a number box; its fixed-pitch sibling has the half-em digits the boxes were drawn for.
QFont numberFont()
{
    if (preferredFamilyInstalled())
        return windowFont();
    return QFont(QStringLiteral("IPAGothic"), 9);
}

template<typename Widget>
Widget *place(
    Widget *widget, const char *name, const QRect &geometry, const QString &accessibleName)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    widget->setAccessibleName(accessibleName);
    return widget;
}

// A label drawn one line high but lower than the font's line is made as high as the line, about
// the same middle, so that no stroke is cut off; a label has no border to show the difference.
void fitLabelHeight(QLabel *label)
{
    const int missing = label->fontMetrics().height() - label->height();
    if (missing > 0)
        label->setGeometry(label->geometry().adjusted(0, -missing / 2, 0, missing - missing / 2));
}

QString arrayName(const char *name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

template<typename Widget>
Widget *placeMember(Widget *widget, const char *name, int index, const QRect &geometry,
    const QString &accessibleName)
{
    place(widget, name, geometry, accessibleName);
    widget->setObjectName(arrayName(name, index));
    return widget;
}

QLabel *makeLabel(
    QWidget *parent, int index, const char *caption, const QRect &geometry, const char *name)
{
    const QString text = QString::fromUtf8(caption);
    auto *label = placeMember(new QLabel(text, parent), name, index, geometry, text);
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
    toggle->setGeometry(geometry);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

QLineEdit *makeNumberBox(QWidget *parent, const char *name, int index, const char *designText,
    const QRect &geometry, const QString &accessibleName)
{
    auto *box = placeMember(
        new QLineEdit(QLatin1String(designText), parent), name, index, geometry, accessibleName);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(numberFont());
    // Only digits make sense here; no input method composes text into the box.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

SpinButton *makeSpin(QWidget *parent, const char *name, int index, QLineEdit *box,
    const NumberLimits &limits, const QRect &geometry, const QString &label)
{
    auto *spin = placeMember(
        new SpinButton(parent), name, index, geometry, label + QStringLiteral(" 増減"));
    spin->setBuddy(box);
    spin->setRange(limits.lower, limits.upper);
    return spin;
}

QComboBox *makeChoiceList(
    QWidget *parent, const char *name, const QRect &geometry, const QString &accessibleName)
{
    auto *list = place(new QComboBox(parent), name, geometry, accessibleName);
    list->setEditable(false);
    return list;
}

void fillChoices(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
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

// The scenario of the officer shown; failing like an index out of range when none is named.
ScenarioData &shownScenario()
{
    if (!officerShown())
        throw RuntimeError::subscriptOutOfRange();
    return GVar_Scenario[GVar_ScenarioNo];
}

AppData &shownApp()
{
    return shownScenario().AppData[GVar_OfficerNo];
}

PrsData &shownPrs()
{
    return shownScenario().PrsData[GVar_OfficerNo];
}

NameData &shownName()
{
    return shownScenario().NameData[GVar_OfficerNo];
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

// Changes the two bytes of the officer's Heika word and joins them again.
template<typename Change>
void changeHeika(Change &&change)
{
    PrsData &prs = shownPrs();
    quint8 low = GFnc_GetDwordByte(prs.Heika, 1);
    quint8 high = GFnc_GetDwordByte(prs.Heika, 2);
    change(low, high);
    prs.Heika = qint32(GFnc_GetDword(low, high, 0, 0));
}

quint8 stateOf(const QAbstractButton *button)
{
    return button->isChecked() ? 1 : 0;
}

// A rank row keeps exactly one member pressed. Pressing a member releases the others (each
// release raises the row's handler, which finds this member pressed and stops) and writes its
// index; releasing the last pressed member presses it again.
template<std::size_t N, typename Write>
void rankRowClick(const std::array<QPushButton *, N> &row, int index, Write &&write)
{
    if (row.at(index)->isChecked()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (int(i) != index && row[i]->isChecked())
                row[i]->setChecked(false);
        }
        write(quint8(index));
        return;
    }
    for (const QPushButton *member : row) {
        if (member->isChecked())
            return;
    }
    row.at(index)->setChecked(true);
}

// Presses the member of a stored code. A code with no member releases the whole row without
// raising its handler, which would otherwise press a member again and overwrite the code.
template<std::size_t N>
void showRank(const std::array<QPushButton *, N> &row, quint8 code)
{
    if (code < N) {
        row[code]->setChecked(true);
        return;
    }
    for (QPushButton *member : row) {
        const QSignalBlocker blocker(member);
        member->setChecked(false);
    }
}

// Chooses the item of a stored code; a code beyond the items chooses none and writes nothing.
void showChoice(QComboBox *list, int code)
{
    if (code < list->count()) {
        list->setCurrentIndex(code);
        return;
    }
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(-1);
}

struct AppBoxLayout
{
    int labelLeft, labelWidth;
    const char *caption;
    int boxLeft, spinLeft;
    const char *designText;
};

constexpr std::array<AppBoxLayout, appFieldCount> appBoxLayout {{
    {180, 600, "登場年", 780, 1380, "9999"},
    {1950, 450, "居城", 2370, 2970, "999"},
    {3510, 450, "大名", 3930, 4530, "99999"},
}};

struct PrsBoxLayout
{
    int boxLeft, boxTop;
    int label;
    const char *caption;
    int labelLeft, labelTop, labelWidth;
    int spinLeft;
    const char *designText;
};

constexpr std::array<PrsBoxLayout, prsFieldCount> prsBoxLayout {{
    {600, 300, 0, "政才", 180, 345, 450, 1201, "999"},
    {600, 660, 1, "戦才", 180, 705, 450, 1201, "999"},
    {600, 1020, 2, "知才", 180, 1065, 450, 1201, "999"},
    {2160, 300, 3, "政熟", 1740, 345, 450, 2761, "9999"},
    {2160, 660, 4, "戦熟", 1740, 705, 450, 2761, "9999"},
    {2160, 1020, 5, "智熟", 1740, 1065, 450, 2761, "9999"},
    {5820, 300, 9, "魅力", 5400, 345, 450, 6421, "999"},
    {5820, 660, 10, "野望", 5400, 705, 450, 6421, "999"},
    {600, 3060, 15, "忠誠", 180, 3105, 450, 1200, "999"},
    {600, 3780, 17, "勲功", 180, 3825, 450, 1200, "999"},
    {600, 4140, 18, "仕官", 180, 4185, 450, 1201, "999"},
    {2160, 3060, 19, "大名", 1740, 3105, 450, 2761, "99999"},
    {2160, 3420, 20, "軍団", 1740, 3465, 450, 2761, "99999"},
    {2160, 3780, 21, "居城", 1740, 3825, 450, 2761, "999"},
    {2160, 4140, 22, "内応先", 1560, 4185, 600, 2761, "99999"},
    {3720, 3420, 24, "兵数", 3300, 3465, 450, 4321, "999"},
    {3720, 3780, 25, "訓練", 3300, 3825, 450, 4321, "999"},
    {3720, 4140, 26, "兵忠", 3300, 4185, 450, 4321, "999"},
    {5280, 3060, 27, "生年", 4860, 3105, 450, 5881, "9999"},
    {5280, 3420, 28, "血筋", 4860, 3465, 450, 5881, "999"},
    {5280, 3780, 29, "親顔", 4860, 3825, 450, 5881, "99999"},
    {5280, 4140, 30, "妻", 4860, 4185, 450, 5881, "999"},
    {600, 4620, 31, "思考", 180, 4665, 450, 1201, "999"},
    {600, 4980, 32, "相性", 180, 5025, 450, 1201, "999"},
    {600, 5340, 33, "義理", 180, 5385, 450, 1201, "999"},
    {2160, 4620, 35, "独立", 1740, 4665, 450, 2761, "999"},
    {2160, 4980, 36, "勇猛", 1740, 5025, 450, 2761, "999"},
    {2160, 5340, 37, "寿命", 1740, 5385, 450, 2761, "999"},
    {3720, 4620, 39, "顔番号", 3120, 4665, 600, 4321, "99999"},
}};

constexpr int numberBoxWidth = 600;
constexpr int numberBoxHeight = 270;
constexpr int spinWidth = 225;
constexpr int labelHeight = 165;

// A palette of its own marks a box whose text is not the stored value; without one it follows
// the window's.
void setRefused(QLineEdit *box, bool refused)
{
    if (box->testAttribute(Qt::WA_SetPalette) == refused)
        return;
    if (refused) {
        QPalette red = box->palette();
        red.setColor(QPalette::Text, Qt::red);
        box->setPalette(red);
    } else {
        box->setPalette(QPalette());
    }
}

} // namespace

frmVELMO::frmVELMO(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("KORIVAN 武将登場順エディタ"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/korivan/korivan.png")));
    setFont(windowFont());
    setFixedSize(628, 568);

    createWindowControls();
    connectHandlers();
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

frmVELMO::~frmVELMO()
{
    // QWidget deletes the controls after this part of the window is gone; no last signal of
    // theirs may reach a handler.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void frmVELMO::createWindowControls()
{
    txtSearch = place(new QLineEdit(this), "txtSearch", twips(150, 150, 1515, 315),
        QStringLiteral("検索する武将名"));
    btnSearch = makeButton(this, "btnSearch", "検索", twips(1650, 150, 615, 315));
    btnImport = makeButton(this, "btnImport", "取込", twips(2400, 150, 915, 315));
    btnExport = makeButton(this, "btnExport", "出力", twips(3315, 150, 915, 315));
    lblScenario = place(new QLabel(QStringLiteral("シナリオ"), this), "lblScenario",
        twips(5925, 195, 615, labelHeight), QStringLiteral("シナリオ"));
    fitLabelHeight(lblScenario);
    cmbScenario = makeChoiceList(
        this, "cmbScenario", twips(6540, 150, 2715, 300), QStringLiteral("シナリオ"));
    lstName = place(
        new QListWidget(this), "lstName", twips(150, 600, 2115, 7080), QStringLiteral("武将一覧"));
    lstName->setUniformItemSizes(true);

    frmAppData = place(new QGroupBox(QStringLiteral("登場データ"), this), "frmAppData",
        twips(2400, 600, 6855, 765), QStringLiteral("登場データ"));
    createAppFrame();
    frmPrsData = place(new QGroupBox(QStringLiteral("武将データ"), this), "frmPrsData",
        twips(2400, 1500, 6855, 6195), QStringLiteral("武将データ"));
    createPrsFrame();

    btnMoveUp10 = makeButton(
        this, "btnMoveUp10", "↑↑", twips(300, 7740, 615, 315), QStringLiteral("10人上へ"));
    btnMoveUp
        = makeButton(this, "btnMoveUp", "↑", twips(900, 7740, 315, 315), QStringLiteral("1人上へ"));
    btnMoveDown = makeButton(
        this, "btnMoveDown", "↓", twips(1200, 7740, 315, 315), QStringLiteral("1人下へ"));
    btnMoveDown10 = makeButton(
        this, "btnMoveDown10", "↓↓", twips(1500, 7740, 615, 315), QStringLiteral("10人下へ"));
    btnRegist = makeButton(this, "btnRegist", "登録", twips(300, 8040, 915, 315));
    btnDelete = makeButton(this, "btnDelete", "削除", twips(1200, 8040, 915, 315));
    btnSave = makeButton(this, "btnSave", "保存", twips(6690, 8040, 1215, 315));
    btnExit = makeButton(this, "btnExit", "終了", twips(8040, 8040, 1215, 315));
}

void frmVELMO::createAppFrame()
{
    for (int i = 0; i < appFieldCount; ++i) {
        const AppBoxLayout &at = appBoxLayout[i];
        lblAppData[i] = makeLabel(frmAppData, i, at.caption,
            twips(at.labelLeft, 345, at.labelWidth, labelHeight), "lblAppData");
        const QString caption = QString::fromUtf8(at.caption);
        txtAppData[i] = makeNumberBox(frmAppData, "txtAppData", i, at.designText,
            twips(at.boxLeft, 300, numberBoxWidth, numberBoxHeight), caption);
        updAppData[i] = makeSpin(frmAppData, "updAppData", i, txtAppData[i], appLimits[i],
            twips(at.spinLeft, 300, spinWidth, numberBoxHeight), caption);
    }
}

void frmVELMO::createPrsFrame()
{
    createPrsNumberBoxes();
    createRankRows();
    createToggles();
    createChoiceLists();
}

void frmVELMO::createPrsNumberBoxes()
{
    for (int i = 0; i < prsFieldCount; ++i) {
        const PrsBoxLayout &at = prsBoxLayout[i];
        lblPrsData[at.label] = makeLabel(frmPrsData, at.label, at.caption,
            twips(at.labelLeft, at.labelTop, at.labelWidth, labelHeight), "lblPrsData");
        const QString caption = QString::fromUtf8(at.caption);
        txtPrsData[i] = makeNumberBox(frmPrsData, "txtPrsData", i, at.designText,
            twips(at.boxLeft, at.boxTop, numberBoxWidth, numberBoxHeight), caption);
        updPrsData[i] = makeSpin(frmPrsData, "updPrsData", i, txtPrsData[i], prsLimits[i],
            twips(at.spinLeft, at.boxTop, spinWidth, numberBoxHeight), caption);
    }
}

void frmVELMO::createRankRows()
{
    // The highest rank stands on the left; a member's index is its rank code.
    const auto makeRow = [this](auto &row, const char *name, int label, const char *caption,
                             int labelLeft, int labelTop, int top, int firstLeft,
                             const char *captions) {
        lblPrsData[label] = makeLabel(
            frmPrsData, label, caption, twips(labelLeft, labelTop, 450, labelHeight), "lblPrsData");
        const int count = int(row.size());
        for (int i = 0; i < count; ++i) {
            const QString rank = QString(QLatin1Char(captions[i]));
            const int left = firstLeft + 450 * (count - 1 - i);
            row[i] = makeToggle(frmPrsData, arrayName(name, i), rank, twips(left, top, 450, 210),
                QString::fromUtf8(caption) + QLatin1Char(' ') + rank);
        }
    };
    makeRow(chkSeiteki, "chkSeiteki", 6, "政適", 3300, 345, 330, 3720, "CBA");
    makeRow(chkSenteki, "chkSenteki", 7, "戦適", 3300, 705, 690, 3720, "CBA");
    makeRow(chkChiteki, "chkChiteki", 8, "智適", 3300, 1065, 1080, 3720, "CBA");
    makeRow(chkAshigaru, "chkAshigaru", 11, "足軽", 180, 1545, 1530, 600, "EDCBAS");
    makeRow(chkKiba, "chkKiba", 12, "騎馬", 180, 1905, 1890, 600, "EDCBAS");
    makeRow(chkTeppou, "chkTeppou", 13, "鉄砲", 180, 2265, 2250, 600, "EDCBAS");
    makeRow(chkSuigun, "chkSuigun", 14, "水軍", 180, 2625, 2610, 600, "EDCBAS");
}

void frmVELMO::createToggles()
{
    const auto makeSingle = [this](const char *name, const char *caption, int top) {
        const QString text = QString::fromUtf8(caption);
        return makeToggle(frmPrsData, QLatin1String(name), text, twips(3600, top, 600, 270), text);
    };
    chkTaihou = makeSingle("chkTaihou", "大砲", 1515);
    chkKitetsu = makeSingle("chkKitetsu", "騎鉄", 1785);
    chkTekkousen = makeSingle("chkTekkousen", "鉄船", 2055);

    frmGinou = place(new QGroupBox(QStringLiteral("技能"), frmPrsData), "frmGinou",
        twips(4455, 1440, 1470, 1455), QStringLiteral("技能"));
    struct Skill
    {
        int index;
        const char *caption;
        int left, top;
    };
    static constexpr Skill skills[] = {{7, "一喝", 135, 240}, {6, "暗殺", 735, 240},
        {5, "流出", 135, 510}, {4, "煽動", 735, 510}, {3, "流言", 135, 780}, {2, "弁舌", 735, 780},
        {1, "焼討", 135, 1050}, {0, "挑発", 735, 1050}};
    for (const Skill &skill : skills) {
        const QString caption = QString::fromUtf8(skill.caption);
        chkGinou[skill.index] = makeToggle(frmGinou, arrayName("chkGinou", skill.index), caption,
            twips(skill.left, skill.top, 600, 270), caption);
    }

    static constexpr const char *flags[] = {"会見", "遺恨", "内応", "行動", "？"};
    static constexpr int flagTops[] = {4620, 4890, 5160, 5415, 5670};
    for (int i = 0; i < int(chkKaiken.size()); ++i) {
        const QString caption = QString::fromUtf8(flags[i]);
        chkKaiken[i] = placeMember(new QCheckBox(caption, frmPrsData), "chkKaiken", i,
            twips(4920, flagTops[i], 750, 270), caption);
    }
}

void frmVELMO::createChoiceLists()
{
    const auto makeList = [this](const char *name, int label, const char *caption, int labelLeft,
                              int labelTop, int left, int top, int width) {
        lblPrsData[label] = makeLabel(
            frmPrsData, label, caption, twips(labelLeft, labelTop, 450, labelHeight), "lblPrsData");
        return makeChoiceList(
            frmPrsData, name, twips(left, top, width, 300), QString::fromUtf8(caption));
    };
    cmbHeitai = makeList("cmbHeitai", 23, "兵態", 3300, 3105, 3720, 3045, 735);
    cmbMibun = makeList("cmbMibun", 16, "身分", 180, 3480, 600, 3420, 930);
    cmbJoutai = makeList("cmbJoutai", 40, "状態", 3300, 5025, 3720, 4965, 930);
    cmbSeibetsu = makeList("cmbSeibetsu", 41, "性別", 3300, 5385, 3720, 5340, 735);
    cmbShokugyou = makeList("cmbShokugyou", 34, "職業", 180, 5745, 600, 5685, 735);
    cmbKuchou = makeList("cmbKuchou", 38, "口調", 1740, 5745, 2160, 5685, 930);
}

void frmVELMO::connectHandlers()
{
    connect(lstName, &QListWidget::currentRowChanged, this,
        [this] { SlotGuard::run([this] { lstName_Click(); }); });
    connect(btnSave, &QPushButton::clicked, this,
        [this] { SlotGuard::run([this] { btnSave_Click(); }); });
    connect(btnExit, &QPushButton::clicked, this,
        [this] { SlotGuard::run([this] { btnExit_Click(); }); });
    connectNumberBoxes();
    connectToggles();
    connectChoiceLists();
}

void frmVELMO::connectNumberBoxes()
{
    const auto connectBox
        = [this](QLineEdit *box, int index, bool (frmVELMO::*keyPress)(int, const QKeyEvent &),
              void (frmVELMO::*change)(int)) {
              box->installEventFilter(new NumberKeyFilter(
                  [this, index, keyPress](const QKeyEvent &key) {
                      bool passes = true;
                      SlotGuard::run([&] { passes = (this->*keyPress)(index, key); });
                      return passes;
                  },
                  box));
              connect(box, &QLineEdit::textChanged, this, [this, index, change] {
                  SlotGuard::run([this, index, change] { (this->*change)(index); });
              });
          };
    for (int i = 0; i < appFieldCount; ++i)
        connectBox(txtAppData[i], i, &frmVELMO::txtAppData_KeyPress, &frmVELMO::txtAppData_Change);
    for (int i = 0; i < prsFieldCount; ++i)
        connectBox(txtPrsData[i], i, &frmVELMO::txtPrsData_KeyPress, &frmVELMO::txtPrsData_Change);
}

void frmVELMO::connectToggles()
{
    const auto connectArray = [this](const auto &buttons, void (frmVELMO::*handler)(int)) {
        for (int i = 0; i < int(buttons.size()); ++i) {
            connect(buttons[i], &QAbstractButton::toggled, this, [this, i, handler] {
                SlotGuard::run([this, i, handler] { (this->*handler)(i); });
            });
        }
    };
    connectArray(chkSeiteki, &frmVELMO::chkSeiteki_Click);
    connectArray(chkSenteki, &frmVELMO::chkSenteki_Click);
    connectArray(chkChiteki, &frmVELMO::chkChiteki_Click);
    connectArray(chkAshigaru, &frmVELMO::chkAshigaru_Click);
    connectArray(chkKiba, &frmVELMO::chkKiba_Click);
    connectArray(chkTeppou, &frmVELMO::chkTeppou_Click);
    connectArray(chkSuigun, &frmVELMO::chkSuigun_Click);
    connectArray(chkGinou, &frmVELMO::chkGinou_Click);
    connectArray(chkKaiken, &frmVELMO::chkKaiken_Click);

    const auto connectSingle = [this](QAbstractButton *button, void (frmVELMO::*handler)()) {
        connect(button, &QAbstractButton::toggled, this,
            [this, handler] { SlotGuard::run([this, handler] { (this->*handler)(); }); });
    };
    connectSingle(chkTaihou, &frmVELMO::chkTaihou_Click);
    connectSingle(chkKitetsu, &frmVELMO::chkKitetsu_Click);
    connectSingle(chkTekkousen, &frmVELMO::chkTekkousen_Click);
}

void frmVELMO::connectChoiceLists()
{
    const auto connectList = [this](QComboBox *list, void (frmVELMO::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, handler](int index) {
            // Qt signals a cleared choice too; the user never makes one.
            if (index >= 0)
                SlotGuard::run([this, handler] { (this->*handler)(); });
        });
    };
    connectList(cmbHeitai, &frmVELMO::cmbHeitai_Click);
    connectList(cmbShokugyou, &frmVELMO::cmbShokugyou_Click);
    connectList(cmbKuchou, &frmVELMO::cmbKuchou_Click);
    connectList(cmbMibun, &frmVELMO::cmbMibun_Click);
    connectList(cmbJoutai, &frmVELMO::cmbJoutai_Click);
    connectList(cmbSeibetsu, &frmVELMO::cmbSeibetsu_Click);
}

void frmVELMO::Form_Load()
{
    GVar_ProcName = "Form_Load";
    // Filled with signals blocked and left with no choice: a list's first item must not reach
    // the officer as if the user had chosen it.
    fillChoices(cmbMibun, choices({"隠居", "大名", "宿老", "家老", "部将", "侍大将", "足軽頭"}));
    fillChoices(cmbHeitai, choices({"足軽", "騎馬", "鉄砲", "騎鉄"}));
    fillChoices(cmbShokugyou, choices({"なし", "忍者", "茶人", "剣豪", "僧侶"}));
    fillChoices(
        cmbKuchou, choices({"無口", "礼儀", "粗暴", "高貴", "生意気", "威厳", "饒舌", "一般"}));
    fillChoices(
        cmbJoutai, choices({"大名", "軍長", "現役", "隠居", "浪人", "姫", "未登場", "死亡"}));
    fillChoices(cmbSeibetsu, choices({"男", "女"}));
    fillChoices(cmbScenario,
        choices({"シナリオ1 - 享徳年間", "シナリオ2 - 応仁年間", "シナリオ3 - 永正年間",
            "シナリオ4 - 天文年間", "シナリオ5 - 永禄年間", "シナリオ6 - 天正年間"}));
    cmbScenario->setCurrentIndex(0);
}

void frmVELMO::Form_Unload()
{
    GVar_ProcName = "Form_Unload";
    GVar_Scenario.clear();
}

void frmVELMO::closeEvent(QCloseEvent *event)
{
    SlotGuard::run([this] { Form_Unload(); });
    event->accept();
}

void frmVELMO::btnSave_Click()
{
    GVar_ProcName = "btnSave_Click";
    if (GSub_SaveTaiki())
        GFnc_ShowMessage(
            QStringLiteral("保存が完了しました。"), vbInformation, QStringLiteral("完了"));
}

void frmVELMO::btnExit_Click()
{
    GVar_ProcName = "btnExit_Click";
    close();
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
    // Every control set here raises its handler, which writes the value straight back.
    const OfficerDetail shown = officerOf(GVar_ScenarioNo, officer);
    const PrsData &prs = shown.PrsData;
    for (int i = 0; i < appFieldCount; ++i)
        txtAppData[i]->setText(QString::number(appFieldValue(shown.AppData, i)));
    for (int i = 0; i < prsFieldCount - 1; ++i)
        txtPrsData[i]->setText(QString::number(prsFieldValue(prs, shown.NameData, i)));

    showChoice(cmbHeitai, prs.Heitai);
    showChoice(cmbShokugyou, GFnc_GetMidBit(prs.Shokugyou, 1, 4));
    showChoice(cmbKuchou, GFnc_GetMidBit(prs.Kaiken, 5, 3));

    const quint8 low = GFnc_GetDwordByte(prs.Heika, 1);
    const quint8 high = GFnc_GetDwordByte(prs.Heika, 2);
    showRank(chkSeiteki, GFnc_GetMidBit(prs.Tekisei, 7, 2));
    showRank(chkSenteki, GFnc_GetMidBit(prs.Tekisei, 5, 2));
    showRank(chkChiteki, GFnc_GetMidBit(prs.Tekisei, 3, 2));
    showRank(chkAshigaru, GFnc_GetMidBit(low, 6, 3));
    showRank(chkKiba, GFnc_GetMidBit(low, 3, 3));
    showRank(chkTeppou, quint8(4 * GFnc_GetMidBit(high, 8, 1) + GFnc_GetMidBit(low, 1, 2)));
    showRank(chkSuigun, GFnc_GetMidBit(high, 5, 3));
    chkTaihou->setChecked(GFnc_GetMidBit(high, 4, 1));
    chkKitetsu->setChecked(GFnc_GetMidBit(high, 3, 1));
    chkTekkousen->setChecked(GFnc_GetMidBit(high, 2, 1));
    for (int k = 0; k < int(chkGinou.size()); ++k)
        chkGinou[k]->setChecked(GFnc_GetMidBit(prs.Ginou, quint8(k + 1), 1));
    for (int k = 0; k < 4; ++k)
        chkKaiken[k]->setChecked(GFnc_GetMidBit(prs.Kaiken, quint8(k + 1), 1));
    chkKaiken[4]->setChecked(GFnc_GetMidBit(prs.Kaiken, 8, 1));

    txtPrsData[28]->setText(QString::number(prsFieldValue(prs, shown.NameData, 28)));
    showChoice(cmbMibun, GFnc_GetMidBit(shown.NameData.MibunJoutai, 1, 4));
    showChoice(cmbJoutai, GFnc_GetMidBit(shown.NameData.MibunJoutai, 5, 4));
    showChoice(cmbSeibetsu, shown.NameData.Seibetsu);
    updateNumberColours();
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
    try {
        const QString text = txtAppData.at(index)->text();
        if (GFnc_CheckNumTextBox(text, *updAppData.at(index)))
            setAppFieldValue(shownApp(), index, numberOfText(text));
    } catch (const RuntimeError &) {
        // Only pasted text can get here; showing the officer anew puts the stored value back.
        lstName_Click();
    }
    updateNumberColours();
}

void frmVELMO::txtPrsData_Change(int index)
{
    GVar_ProcName = "txtPrsData_Change";
    try {
        const QString text = txtPrsData.at(index)->text();
        if (GFnc_CheckNumTextBox(text, *updPrsData.at(index)))
            setPrsFieldValue(shownPrs(), shownName(), index, numberOfText(text));
    } catch (const RuntimeError &) {
        lstName_Click();
    }
    updateNumberColours();
}

void frmVELMO::updateNumberColours()
{
    if (!officerShown()) {
        for (int i = 0; i < appFieldCount; ++i)
            setRefused(txtAppData[i], false);
        for (int i = 0; i < prsFieldCount; ++i)
            setRefused(txtPrsData[i], false);
        return;
    }
    const ScenarioData &scenario = GVar_Scenario.at(GVar_ScenarioNo);
    const AppData &app = scenario.AppData.at(GVar_OfficerNo);
    const PrsData &prs = scenario.PrsData.at(GVar_OfficerNo);
    const NameData &name = scenario.NameData.at(GVar_OfficerNo);
    for (int i = 0; i < appFieldCount; ++i)
        setRefused(txtAppData[i], txtAppData[i]->text() != QString::number(appFieldValue(app, i)));
    for (int i = 0; i < prsFieldCount; ++i) {
        setRefused(
            txtPrsData[i], txtPrsData[i]->text() != QString::number(prsFieldValue(prs, name, i)));
    }
}

void frmVELMO::chkSeiteki_Click(int index)
{
    GVar_ProcName = "chkSeiteki_Click";
    rankRowClick(chkSeiteki, index, [](quint8 code) {
        PrsData &prs = shownPrs();
        prs.Tekisei = GFnc_SetMidBit(prs.Tekisei, 7, 2, code);
    });
}

void frmVELMO::chkSenteki_Click(int index)
{
    GVar_ProcName = "chkSenteki_Click";
    rankRowClick(chkSenteki, index, [](quint8 code) {
        PrsData &prs = shownPrs();
        prs.Tekisei = GFnc_SetMidBit(prs.Tekisei, 5, 2, code);
    });
}

void frmVELMO::chkChiteki_Click(int index)
{
    GVar_ProcName = "chkChiteki_Click";
    rankRowClick(chkChiteki, index, [](quint8 code) {
        PrsData &prs = shownPrs();
        prs.Tekisei = GFnc_SetMidBit(prs.Tekisei, 3, 2, code);
    });
}

void frmVELMO::chkAshigaru_Click(int index)
{
    GVar_ProcName = "chkAshigaru_Click";
    rankRowClick(chkAshigaru, index, [](quint8 code) {
        changeHeika([code](quint8 &low, quint8 &) { low = GFnc_SetMidBit(low, 6, 3, code); });
    });
}

void frmVELMO::chkKiba_Click(int index)
{
    GVar_ProcName = "chkKiba_Click";
    rankRowClick(chkKiba, index, [](quint8 code) {
        changeHeika([code](quint8 &low, quint8 &) { low = GFnc_SetMidBit(low, 3, 3, code); });
    });
}

void frmVELMO::chkTeppou_Click(int index)
{
    GVar_ProcName = "chkTeppou_Click";
    // The one field across both bytes: its low two bits end the low byte, its high bit ends the
    // high byte.
    rankRowClick(chkTeppou, index, [](quint8 code) {
        changeHeika([code](quint8 &low, quint8 &high) {
            low = GFnc_SetMidBit(low, 1, 2, code % 4);
            high = GFnc_SetMidBit(high, 8, 1, code / 4);
        });
    });
}

void frmVELMO::chkSuigun_Click(int index)
{
    GVar_ProcName = "chkSuigun_Click";
    rankRowClick(chkSuigun, index, [](quint8 code) {
        changeHeika([code](quint8 &, quint8 &high) { high = GFnc_SetMidBit(high, 5, 3, code); });
    });
}

void frmVELMO::chkTaihou_Click()
{
    GVar_ProcName = "chkTaihou_Click";
    const quint8 state = stateOf(chkTaihou);
    changeHeika([state](quint8 &, quint8 &high) { high = GFnc_SetMidBit(high, 4, 1, state); });
}

void frmVELMO::chkKitetsu_Click()
{
    GVar_ProcName = "chkKitetsu_Click";
    const quint8 state = stateOf(chkKitetsu);
    changeHeika([state](quint8 &, quint8 &high) { high = GFnc_SetMidBit(high, 3, 1, state); });
}

void frmVELMO::chkTekkousen_Click()
{
    GVar_ProcName = "chkTekkousen_Click";
    const quint8 state = stateOf(chkTekkousen);
    changeHeika([state](quint8 &, quint8 &high) { high = GFnc_SetMidBit(high, 2, 1, state); });
}

void frmVELMO::chkGinou_Click(int index)
{
    GVar_ProcName = "chkGinou_Click";
    PrsData &prs = shownPrs();
    prs.Ginou = GFnc_SetMidBit(prs.Ginou, quint8(index + 1), 1, stateOf(chkGinou.at(index)));
}

void frmVELMO::chkKaiken_Click(int index)
{
    GVar_ProcName = "chkKaiken_Click";
    if (index < 0 || index > 4)
        return;
    // Flags 0 to 3 lead the byte and flag 4 ends it; Kuchou lies between them.
    const quint8 position = index == 4 ? 8 : quint8(index + 1);
    PrsData &prs = shownPrs();
    prs.Kaiken = GFnc_SetMidBit(prs.Kaiken, position, 1, stateOf(chkKaiken.at(index)));
}

void frmVELMO::cmbHeitai_Click()
{
    GVar_ProcName = "cmbHeitai_Click";
    const int chosen = cmbHeitai->currentIndex();
    if (chosen < 0)
        return;
    shownPrs().Heitai = quint8(chosen);
}

void frmVELMO::cmbShokugyou_Click()
{
    GVar_ProcName = "cmbShokugyou_Click";
    const int chosen = cmbShokugyou->currentIndex();
    if (chosen < 0)
        return;
    PrsData &prs = shownPrs();
    prs.Shokugyou = GFnc_SetMidBit(prs.Shokugyou, 1, 4, quint8(chosen));
}

void frmVELMO::cmbKuchou_Click()
{
    GVar_ProcName = "cmbKuchou_Click";
    const int chosen = cmbKuchou->currentIndex();
    if (chosen < 0)
        return;
    PrsData &prs = shownPrs();
    prs.Kaiken = GFnc_SetMidBit(prs.Kaiken, 5, 3, quint8(chosen));
}

void frmVELMO::cmbMibun_Click()
{
    GVar_ProcName = "cmbMibun_Click";
    const int chosen = cmbMibun->currentIndex();
    if (chosen < 0)
        return;
    NameData &name = shownName();
    name.MibunJoutai = GFnc_SetMidBit(name.MibunJoutai, 1, 4, quint8(chosen));
}

void frmVELMO::cmbJoutai_Click()
{
    GVar_ProcName = "cmbJoutai_Click";
    const int chosen = cmbJoutai->currentIndex();
    if (chosen < 0)
        return;
    NameData &name = shownName();
    name.MibunJoutai = GFnc_SetMidBit(name.MibunJoutai, 5, 4, quint8(chosen));
}

void frmVELMO::cmbSeibetsu_Click()
{
    GVar_ProcName = "cmbSeibetsu_Click";
    const int chosen = cmbSeibetsu->currentIndex();
    if (chosen < 0)
        return;
    shownName().Seibetsu = quint8(chosen);
}
