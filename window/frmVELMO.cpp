#include "frmVELMO.h"

#include "NumberFields.h"
#include "NumberKeyFilter.h"
#include "OfficerListView.h"
#include "OfficerListWidget.h"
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

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The layout is drawn in twips; 15 of them are one device-independent pixel.
QRect twips(int left, int top, int width, int height)
{
    const auto px = [](int t) { return qRound(t / 15.0); };
    return QRect(px(left), px(top), px(width), px(height));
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
    ToggleStyle::apply(toggle);
    toggle->setGeometry(geometry);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

QLineEdit *makeNumberBox(QWidget *parent, const char *name, int index, const char *designText,
    const QRect &geometry, const QString &accessibleName)
{
    // The font before the text: a box lays its text out anew on every change of either.
    auto *box = placeMember(new QLineEdit(parent), name, index, geometry, accessibleName);
    box->setFont(WindowFonts::numberFont());
    box->setAlignment(Qt::AlignCenter);
    box->setText(QLatin1String(designText));
    // Only digits make sense here; no input method composes text into the box.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

SpinButton *makeSpin(QWidget *parent, const char *name, int index, QLineEdit *box,
    const OfficerField &field, const QRect &geometry)
{
    auto *spin = placeMember(new SpinButton(parent), name, index, geometry,
        fieldCaption(field) + QStringLiteral(" 増減"));
    spin->setBuddy(box);
    spin->setRange(field.lower, field.upper);
    return spin;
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

OfficerRecords shownOfficer()
{
    ScenarioData &scenario = shownScenario();
    return {scenario.AppData[GVar_OfficerNo], scenario.PrsData[GVar_OfficerNo],
        scenario.NameData[GVar_OfficerNo]};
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

quint8 stateOf(const QAbstractButton *button)
{
    return button->isChecked() ? 1 : 0;
}

// A rank row keeps exactly one member pressed. Pressing a member releases the others (each
// release raises the row's handler, which finds this member pressed and stops) and writes its
// index; releasing the last pressed member presses it again.
template<std::size_t N>
void rankRowClick(const std::array<QPushButton *, N> &row, int index, const OfficerField &field)
{
    if (row.at(index)->isChecked()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (int(i) != index && row[i]->isChecked())
                row[i]->setChecked(false);
        }
        setFieldValue(field, shownOfficer(), index);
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
void showRank(const std::array<QPushButton *, N> &row, const OfficerField &field,
    const ConstOfficerRecords &officer)
{
    const qint32 code = fieldValue(field, officer);
    if (code >= 0 && std::size_t(code) < N) {
        row[std::size_t(code)]->setChecked(true);
        return;
    }
    for (QPushButton *member : row) {
        const QSignalBlocker blocker(member);
        member->setChecked(false);
    }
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

void storeChoice(const QComboBox *list, const OfficerField &field)
{
    const int chosen = list->currentIndex();
    if (chosen < 0)
        return;
    setFieldValue(field, shownOfficer(), chosen);
}

void showState(
    QAbstractButton *button, const OfficerField &field, const ConstOfficerRecords &officer)
{
    button->setChecked(fieldValue(field, officer) != 0);
}

void storeState(const QAbstractButton *button, const OfficerField &field)
{
    setFieldValue(field, shownOfficer(), stateOf(button));
}

void showNumber(QLineEdit *box, const OfficerField &field, const ConstOfficerRecords &officer)
{
    box->setText(fieldText(field, fieldValue(field, officer)));
}

// A box's text within its limits is stored; only pasted text that is no number throws.
void storeNumber(const QLineEdit *box, const SpinButton &spin, const OfficerField &field)
{
    const QString text = box->text();
    if (GFnc_CheckNumTextBox(text, spin))
        setFieldValue(field, shownOfficer(), numberOfText(text));
}

// Where the number boxes stand, row i for box i of the field of the same index; captions and
// limits come with the field.
struct AppBoxLayout
{
    int labelLeft, labelWidth;
    int boxLeft, spinLeft;
    const char *designText;
};

constexpr std::array<AppBoxLayout, appNumberFields.size()> appBoxLayout {{
    {180, 600, 780, 1380, "9999"},
    {1950, 450, 2370, 2970, "999"},
    {3510, 450, 3930, 4530, "99999"},
}};

struct PrsBoxLayout
{
    int boxLeft, boxTop;
    int label;
    int labelLeft, labelTop, labelWidth;
    int spinLeft;
    const char *designText;
};

constexpr std::array<PrsBoxLayout, prsNumberFields.size()> prsBoxLayout {{
    {600, 300, 0, 180, 345, 450, 1201, "999"}, // 政才
    {600, 660, 1, 180, 705, 450, 1201, "999"}, // 戦才
    {600, 1020, 2, 180, 1065, 450, 1201, "999"}, // 知才
    {2160, 300, 3, 1740, 345, 450, 2761, "9999"}, // 政熟
    {2160, 660, 4, 1740, 705, 450, 2761, "9999"}, // 戦熟
    {2160, 1020, 5, 1740, 1065, 450, 2761, "9999"}, // 智熟
    {5820, 300, 9, 5400, 345, 450, 6421, "999"}, // 魅力
    {5820, 660, 10, 5400, 705, 450, 6421, "999"}, // 野望
    {600, 3060, 15, 180, 3105, 450, 1200, "999"}, // 忠誠
    {600, 3780, 17, 180, 3825, 450, 1200, "999"}, // 勲功
    {600, 4140, 18, 180, 4185, 450, 1201, "999"}, // 仕官
    {2160, 3060, 19, 1740, 3105, 450, 2761, "99999"}, // 大名
    {2160, 3420, 20, 1740, 3465, 450, 2761, "99999"}, // 軍団
    {2160, 3780, 21, 1740, 3825, 450, 2761, "999"}, // 居城
    {2160, 4140, 22, 1560, 4185, 600, 2761, "99999"}, // 内応先
    {3720, 3420, 24, 3300, 3465, 450, 4321, "999"}, // 兵数
    {3720, 3780, 25, 3300, 3825, 450, 4321, "999"}, // 訓練
    {3720, 4140, 26, 3300, 4185, 450, 4321, "999"}, // 兵忠
    {5280, 3060, 27, 4860, 3105, 450, 5881, "9999"}, // 生年
    {5280, 3420, 28, 4860, 3465, 450, 5881, "999"}, // 血筋
    {5280, 3780, 29, 4860, 3825, 450, 5881, "99999"}, // 親顔
    {5280, 4140, 30, 4860, 4185, 450, 5881, "999"}, // 妻
    {600, 4620, 31, 180, 4665, 450, 1201, "999"}, // 思考
    {600, 4980, 32, 180, 5025, 450, 1201, "999"}, // 相性
    {600, 5340, 33, 180, 5385, 450, 1201, "999"}, // 義理
    {2160, 4620, 35, 1740, 4665, 450, 2761, "999"}, // 独立
    {2160, 4980, 36, 1740, 5025, 450, 2761, "999"}, // 勇猛
    {2160, 5340, 37, 1740, 5385, 450, 2761, "999"}, // 寿命
    {3720, 4620, 39, 3120, 4665, 600, 4321, "99999"}, // 顔番号
}};

// A field without its row would get a box at the frame's corner.
template<typename Layout>
constexpr bool everyBoxPlaced(const Layout &layout)
{
    return std::ranges::all_of(layout, [](const auto &row) { return row.designText != nullptr; });
}
static_assert(everyBoxPlaced(appBoxLayout) && everyBoxPlaced(prsBoxLayout));

// The controls of a group stand for the fields of its description, one by one.
template<typename Controls, std::size_t N>
constexpr bool oneControlPerField(const std::array<OfficerField, N> &)
{
    return std::tuple_size_v<Controls> == N;
}

template<typename Row>
constexpr bool oneMemberPerCode(const OfficerField &field)
{
    return std::tuple_size_v<Row> == field.names.size();
}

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
        // The tint shows on an emptied box too, which has no text to draw in red.
        QPalette red = box->palette();
        red.setColor(QPalette::Text, Qt::red);
        red.setColor(QPalette::Base, QColor(255, 224, 224));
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
    setFont(WindowFonts::windowFont());
    setFixedSize(628, 568);

    // A line edit lays its text out in the application's font before it takes the window's; with
    // the window's font as the application's meanwhile, that needs no font file of its own.
    // Dialogs keep the application's font.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font());
    createWindowControls();
    QApplication::setFont(applicationFont);
    applyTabOrder(*this);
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
    lstName = place(new OfficerListWidget(this), "lstName", twips(150, 600, 2115, 7080),
        QStringLiteral("武将一覧"));
    lstName->setUniformItemSizes(true);

    const QString appCaption = QString::fromUtf8(appFrameCaption);
    frmAppData = place(
        new QGroupBox(appCaption, this), "frmAppData", twips(2400, 600, 6855, 765), appCaption);
    createAppFrame();
    const QString prsCaption = QString::fromUtf8(prsFrameCaption);
    frmPrsData = place(
        new QGroupBox(prsCaption, this), "frmPrsData", twips(2400, 1500, 6855, 6195), prsCaption);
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
    static_assert(oneControlPerField<decltype(txtAppData)>(appNumberFields)
        && oneControlPerField<decltype(updAppData)>(appNumberFields));
    for (int i = 0; i < int(appNumberFields.size()); ++i) {
        const OfficerField &field = appNumberFields[i];
        const AppBoxLayout &at = appBoxLayout[i];
        lblAppData[i] = makeLabel(frmAppData, i, field.caption,
            twips(at.labelLeft, 345, at.labelWidth, labelHeight), "lblAppData");
        txtAppData[i] = makeNumberBox(frmAppData, "txtAppData", i, at.designText,
            twips(at.boxLeft, 300, numberBoxWidth, numberBoxHeight), fieldCaption(field));
        updAppData[i] = makeSpin(frmAppData, "updAppData", i, txtAppData[i], field,
            twips(at.spinLeft, 300, spinWidth, numberBoxHeight));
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
    static_assert(oneControlPerField<decltype(txtPrsData)>(prsNumberFields)
        && oneControlPerField<decltype(updPrsData)>(prsNumberFields));
    for (int i = 0; i < int(prsNumberFields.size()); ++i) {
        const OfficerField &field = prsNumberFields[i];
        const PrsBoxLayout &at = prsBoxLayout[i];
        lblPrsData.at(at.label) = makeLabel(frmPrsData, at.label, field.caption,
            twips(at.labelLeft, at.labelTop, at.labelWidth, labelHeight), "lblPrsData");
        txtPrsData[i] = makeNumberBox(frmPrsData, "txtPrsData", i, at.designText,
            twips(at.boxLeft, at.boxTop, numberBoxWidth, numberBoxHeight), fieldCaption(field));
        updPrsData[i] = makeSpin(frmPrsData, "updPrsData", i, txtPrsData[i], field,
            twips(at.spinLeft, at.boxTop, spinWidth, numberBoxHeight));
    }
}

void frmVELMO::createRankRows()
{
    static_assert(oneMemberPerCode<decltype(chkSeiteki)>(rankRowFields[RankRow::Seiteki])
        && oneMemberPerCode<decltype(chkSenteki)>(rankRowFields[RankRow::Senteki])
        && oneMemberPerCode<decltype(chkChiteki)>(rankRowFields[RankRow::Chiteki])
        && oneMemberPerCode<decltype(chkAshigaru)>(rankRowFields[RankRow::Ashigaru])
        && oneMemberPerCode<decltype(chkKiba)>(rankRowFields[RankRow::Kiba])
        && oneMemberPerCode<decltype(chkTeppou)>(rankRowFields[RankRow::Teppou])
        && oneMemberPerCode<decltype(chkSuigun)>(rankRowFields[RankRow::Suigun]));
    // The highest rank stands on the left; a member's index is its rank code.
    const auto makeRow = [this](auto &row, const char *name, int label, const OfficerField &field,
                             int labelLeft, int labelTop, int top, int firstLeft) {
        lblPrsData[label] = makeLabel(frmPrsData, label, field.caption,
            twips(labelLeft, labelTop, 450, labelHeight), "lblPrsData");
        const QStringList letters = fieldNames(field);
        const int count = int(row.size());
        for (int i = 0; i < count; ++i) {
            const QString &rank = letters.at(i);
            const int left = firstLeft + 450 * (count - 1 - i);
            row[i] = makeToggle(frmPrsData, arrayName(name, i), rank, twips(left, top, 450, 210),
                fieldCaption(field) + QLatin1Char(' ') + rank);
        }
    };
    makeRow(chkSeiteki, "chkSeiteki", 6, rankRowFields[RankRow::Seiteki], 3300, 345, 330, 3720);
    makeRow(chkSenteki, "chkSenteki", 7, rankRowFields[RankRow::Senteki], 3300, 705, 690, 3720);
    makeRow(chkChiteki, "chkChiteki", 8, rankRowFields[RankRow::Chiteki], 3300, 1065, 1080, 3720);
    makeRow(chkAshigaru, "chkAshigaru", 11, rankRowFields[RankRow::Ashigaru], 180, 1545, 1530, 600);
    makeRow(chkKiba, "chkKiba", 12, rankRowFields[RankRow::Kiba], 180, 1905, 1890, 600);
    makeRow(chkTeppou, "chkTeppou", 13, rankRowFields[RankRow::Teppou], 180, 2265, 2250, 600);
    makeRow(chkSuigun, "chkSuigun", 14, rankRowFields[RankRow::Suigun], 180, 2625, 2610, 600);
}

void frmVELMO::createToggles()
{
    const auto makeSingle = [this](const char *name, const OfficerField &field, int top) {
        const QString text = fieldCaption(field);
        return makeToggle(frmPrsData, QLatin1String(name), text, twips(3600, top, 600, 270), text);
    };
    chkTaihou = makeSingle("chkTaihou", toggleFields[Toggle::Taihou], 1515);
    chkKitetsu = makeSingle("chkKitetsu", toggleFields[Toggle::Kitetsu], 1785);
    chkTekkousen = makeSingle("chkTekkousen", toggleFields[Toggle::Tekkousen], 2055);

    frmGinou = place(new QGroupBox(QStringLiteral("技能"), frmPrsData), "frmGinou",
        twips(4455, 1440, 1470, 1455), QStringLiteral("技能"));
    struct SkillPlace
    {
        int index;
        int left, top;
    };
    static_assert(oneControlPerField<decltype(chkGinou)>(skillFields));
    static constexpr std::array<SkillPlace, skillFields.size()> skills {
        {{7, 135, 240}, {6, 735, 240}, {5, 135, 510}, {4, 735, 510}, {3, 135, 780}, {2, 735, 780},
            {1, 135, 1050}, {0, 735, 1050}}};
    for (const SkillPlace &skill : skills) {
        const QString caption = fieldCaption(skillFields.at(skill.index));
        chkGinou.at(skill.index) = makeToggle(frmGinou, arrayName("chkGinou", skill.index), caption,
            twips(skill.left, skill.top, 600, 270), caption);
    }

    static_assert(oneControlPerField<decltype(chkKaiken)>(kaikenFields));
    static constexpr std::array<int, kaikenFields.size()> flagTops {4620, 4890, 5160, 5415, 5670};
    for (int i = 0; i < int(kaikenFields.size()); ++i) {
        const QString caption = fieldCaption(kaikenFields[i]);
        chkKaiken[i] = placeMember(new QCheckBox(caption, frmPrsData), "chkKaiken", i,
            twips(4920, flagTops[i], 750, 270), caption);
    }
}

void frmVELMO::createChoiceLists()
{
    const auto makeList = [this](const char *name, int label, const OfficerField &field,
                              int labelLeft, int labelTop, int left, int top, int width) {
        lblPrsData[label] = makeLabel(frmPrsData, label, field.caption,
            twips(labelLeft, labelTop, 450, labelHeight), "lblPrsData");
        return makeChoiceList(frmPrsData, name, twips(left, top, width, 300), fieldCaption(field));
    };
    cmbHeitai
        = makeList("cmbHeitai", 23, choiceFields[Choice::Heitai], 3300, 3105, 3720, 3045, 735);
    cmbMibun = makeList("cmbMibun", 16, choiceFields[Choice::Mibun], 180, 3480, 600, 3420, 930);
    cmbJoutai
        = makeList("cmbJoutai", 40, choiceFields[Choice::Joutai], 3300, 5025, 3720, 4965, 930);
    cmbSeibetsu
        = makeList("cmbSeibetsu", 41, choiceFields[Choice::Seibetsu], 3300, 5385, 3720, 5340, 735);
    cmbShokugyou
        = makeList("cmbShokugyou", 34, choiceFields[Choice::Shokugyou], 180, 5745, 600, 5685, 735);
    cmbKuchou
        = makeList("cmbKuchou", 38, choiceFields[Choice::Kuchou], 1740, 5745, 2160, 5685, 930);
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
    for (int i = 0; i < int(txtAppData.size()); ++i)
        connectBox(txtAppData[i], i, &frmVELMO::txtAppData_KeyPress, &frmVELMO::txtAppData_Change);
    for (int i = 0; i < int(txtPrsData.size()); ++i)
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
    fillChoices(cmbMibun, fieldNames(choiceFields[Choice::Mibun]));
    fillChoices(cmbHeitai, fieldNames(choiceFields[Choice::Heitai]));
    fillChoices(cmbShokugyou, fieldNames(choiceFields[Choice::Shokugyou]));
    fillChoices(cmbKuchou, fieldNames(choiceFields[Choice::Kuchou]));
    fillChoices(cmbJoutai, fieldNames(choiceFields[Choice::Joutai]));
    fillChoices(cmbSeibetsu, fieldNames(choiceFields[Choice::Seibetsu]));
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
    // Every control set here raises its handler, which writes the value straight back. The name
    // record's fields come last.
    const OfficerDetail detail = officerOf(GVar_ScenarioNo, officer);
    const ConstOfficerRecords shown = recordsOf(detail);
    for (std::size_t i = 0; i < appNumberFields.size(); ++i)
        showNumber(txtAppData[i], appNumberFields[i], shown);
    for (std::size_t i = 0; i < prsNumberFields.size(); ++i) {
        if (recordOf(prsNumberFields[i]) != FieldRecord::Name)
            showNumber(txtPrsData[i], prsNumberFields[i], shown);
    }

    showChoice(cmbHeitai, choiceFields[Choice::Heitai], shown);
    showChoice(cmbShokugyou, choiceFields[Choice::Shokugyou], shown);
    showChoice(cmbKuchou, choiceFields[Choice::Kuchou], shown);

    showRank(chkSeiteki, rankRowFields[RankRow::Seiteki], shown);
    showRank(chkSenteki, rankRowFields[RankRow::Senteki], shown);
    showRank(chkChiteki, rankRowFields[RankRow::Chiteki], shown);
    showRank(chkAshigaru, rankRowFields[RankRow::Ashigaru], shown);
    showRank(chkKiba, rankRowFields[RankRow::Kiba], shown);
    showRank(chkTeppou, rankRowFields[RankRow::Teppou], shown);
    showRank(chkSuigun, rankRowFields[RankRow::Suigun], shown);
    showState(chkTaihou, toggleFields[Toggle::Taihou], shown);
    showState(chkKitetsu, toggleFields[Toggle::Kitetsu], shown);
    showState(chkTekkousen, toggleFields[Toggle::Tekkousen], shown);
    for (std::size_t k = 0; k < skillFields.size(); ++k)
        showState(chkGinou[k], skillFields[k], shown);
    for (std::size_t k = 0; k < kaikenFields.size(); ++k)
        showState(chkKaiken[k], kaikenFields[k], shown);

    for (std::size_t i = 0; i < prsNumberFields.size(); ++i) {
        if (recordOf(prsNumberFields[i]) == FieldRecord::Name)
            showNumber(txtPrsData[i], prsNumberFields[i], shown);
    }
    showChoice(cmbMibun, choiceFields[Choice::Mibun], shown);
    showChoice(cmbJoutai, choiceFields[Choice::Joutai], shown);
    showChoice(cmbSeibetsu, choiceFields[Choice::Seibetsu], shown);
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
        storeNumber(txtAppData.at(index), *updAppData.at(index), appNumberFields.at(index));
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
        storeNumber(txtPrsData.at(index), *updPrsData.at(index), prsNumberFields.at(index));
    } catch (const RuntimeError &) {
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
        setRefused(box, parseNumberText(box->text()) != fieldValue(field, shown));
    };
    for (std::size_t i = 0; i < appNumberFields.size(); ++i)
        colour(txtAppData[i], appNumberFields[i]);
    for (std::size_t i = 0; i < prsNumberFields.size(); ++i)
        colour(txtPrsData[i], prsNumberFields[i]);
}

void frmVELMO::chkSeiteki_Click(int index)
{
    GVar_ProcName = "chkSeiteki_Click";
    rankRowClick(chkSeiteki, index, rankRowFields[RankRow::Seiteki]);
}

void frmVELMO::chkSenteki_Click(int index)
{
    GVar_ProcName = "chkSenteki_Click";
    rankRowClick(chkSenteki, index, rankRowFields[RankRow::Senteki]);
}

void frmVELMO::chkChiteki_Click(int index)
{
    GVar_ProcName = "chkChiteki_Click";
    rankRowClick(chkChiteki, index, rankRowFields[RankRow::Chiteki]);
}

void frmVELMO::chkAshigaru_Click(int index)
{
    GVar_ProcName = "chkAshigaru_Click";
    rankRowClick(chkAshigaru, index, rankRowFields[RankRow::Ashigaru]);
}

void frmVELMO::chkKiba_Click(int index)
{
    GVar_ProcName = "chkKiba_Click";
    rankRowClick(chkKiba, index, rankRowFields[RankRow::Kiba]);
}

void frmVELMO::chkTeppou_Click(int index)
{
    GVar_ProcName = "chkTeppou_Click";
    rankRowClick(chkTeppou, index, rankRowFields[RankRow::Teppou]);
}

void frmVELMO::chkSuigun_Click(int index)
{
    GVar_ProcName = "chkSuigun_Click";
    rankRowClick(chkSuigun, index, rankRowFields[RankRow::Suigun]);
}

void frmVELMO::chkTaihou_Click()
{
    GVar_ProcName = "chkTaihou_Click";
    storeState(chkTaihou, toggleFields[Toggle::Taihou]);
}

void frmVELMO::chkKitetsu_Click()
{
    GVar_ProcName = "chkKitetsu_Click";
    storeState(chkKitetsu, toggleFields[Toggle::Kitetsu]);
}

void frmVELMO::chkTekkousen_Click()
{
    GVar_ProcName = "chkTekkousen_Click";
    storeState(chkTekkousen, toggleFields[Toggle::Tekkousen]);
}

void frmVELMO::chkGinou_Click(int index)
{
    GVar_ProcName = "chkGinou_Click";
    storeState(chkGinou.at(index), skillFields.at(index));
}

void frmVELMO::chkKaiken_Click(int index)
{
    GVar_ProcName = "chkKaiken_Click";
    if (index < 0 || index >= int(kaikenFields.size()))
        return;
    storeState(chkKaiken.at(index), kaikenFields.at(index));
}

void frmVELMO::cmbHeitai_Click()
{
    GVar_ProcName = "cmbHeitai_Click";
    storeChoice(cmbHeitai, choiceFields[Choice::Heitai]);
}

void frmVELMO::cmbShokugyou_Click()
{
    GVar_ProcName = "cmbShokugyou_Click";
    storeChoice(cmbShokugyou, choiceFields[Choice::Shokugyou]);
}

void frmVELMO::cmbKuchou_Click()
{
    GVar_ProcName = "cmbKuchou_Click";
    storeChoice(cmbKuchou, choiceFields[Choice::Kuchou]);
}

void frmVELMO::cmbMibun_Click()
{
    GVar_ProcName = "cmbMibun_Click";
    storeChoice(cmbMibun, choiceFields[Choice::Mibun]);
}

void frmVELMO::cmbJoutai_Click()
{
    GVar_ProcName = "cmbJoutai_Click";
    storeChoice(cmbJoutai, choiceFields[Choice::Joutai]);
}

void frmVELMO::cmbSeibetsu_Click()
{
    GVar_ProcName = "cmbSeibetsu_Click";
    storeChoice(cmbSeibetsu, choiceFields[Choice::Seibetsu]);
}
