#pragma once

#include "frmVELMO.h"

#include "scenario/OfficerFields.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <span>

// Every control of the window's two frames, one row each: the field it edits, where it stands,
// the number of its caption's label and its place in the Tab walk. Its caption is its field's.
// The window builds, connects, shows and stores each group of controls by looping over its
// table; nothing else in the window names a single field's control.
//
// Adding a number field:
//  1. Its field goes at the end of prsNumberFields (scenario/OfficerFields.h); its place there
//     is its box's index, txtPrsData(29) for the next one.
//  2. Its row goes at the same place in prsNumberBoxes below: where its box, spin button and
//     label stand, a label number that no other label has (the next after the highest; the
//     numbers of the others never change), its design text, and a tab number between those of
//     the two controls it is read between.
// That is all: the box, its spin button and label, its handlers, its display, its store, its
// place in the Tab walk and its spreadsheet column follow from the two rows. A field of the name
// record is shown after the others, as every name-record field is.

// Measures are in twips, 15 of them one device-independent pixel; a place is the top-left corner
// within the control's frame.
QRect twips(int left, int top, int width, int height);

inline constexpr int labelHeight = 165;
inline constexpr int numberBoxWidth = 600;
inline constexpr int numberBoxHeight = 270;
inline constexpr int spinWidth = 225;
inline constexpr int rankMemberWidth = 450;
inline constexpr int rankMemberHeight = 210;
inline constexpr int toggleWidth = 600;
inline constexpr int toggleHeight = 270;
inline constexpr int checkBoxWidth = 750;
inline constexpr int checkBoxHeight = 270;
inline constexpr int choiceListHeight = 300;

// A caption's label: its number in its frame's label array, fixed once and for all
// (lblPrsData(9) is 魅力) and never renumbered, and where it stands.
struct LabelPlace
{
    int number = -1;
    int left = 0;
    int top = 0;
    int width = 450;
};

// Tab walks the frames' controls in the order of their tab numbers, lowest first. The numbers go
// in tens, so that a new control slots in between two without renumbering the others; a rank row
// takes one number for each member from its own on, its highest rank first.

// txtAppData(i) or txtPrsData(i), with its spin button updXxxData(i) on the same line.
struct NumberBoxControl
{
    const OfficerField *field = nullptr;
    int left = 0;
    int top = 0;
    int spinLeft = 0;
    LabelPlace label;
    const char *designText = nullptr; // what the box holds until an officer is shown
    int tab = 0;
};

// The names of an array of number boxes, of their spin buttons and of their frame's labels.
struct NumberBoxNames
{
    const char *box;
    const char *spin;
    const char *label;
};

inline constexpr NumberBoxNames appNumberBoxNames {"txtAppData", "updAppData", "lblAppData"};
inline constexpr NumberBoxNames prsNumberBoxNames {"txtPrsData", "updPrsData", "lblPrsData"};

// A row of toggle buttons, one per rank; the member of rank code c is chkXxx(c), and the highest
// rank stands on the left.
struct RankRowControl
{
    const char *name = nullptr;
    const OfficerField *field = nullptr;
    int left = 0; // the highest rank's; each lower one stands a member's width further right
    int top = 0;
    LabelPlace label;
    int tab = 0;
    void (frmVELMO::*handler)(int) = nullptr;
};

// A toggle button of its own.
struct ToggleControl
{
    const char *name = nullptr;
    const OfficerField *field = nullptr;
    int left = 0;
    int top = 0;
    int tab = 0;
    void (frmVELMO::*handler)() = nullptr;
};

// A member of the skills' toggle buttons chkGinou (within frmGinou) or of the 会見 check boxes
// chkKaiken; the array's one handler serves it.
struct FlagControl
{
    const OfficerField *field = nullptr;
    int left = 0;
    int top = 0;
    int tab = 0;
};

struct ChoiceControl
{
    const char *name = nullptr;
    const OfficerField *field = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    LabelPlace label;
    int tab = 0;
    void (frmVELMO::*handler)() = nullptr;
};

// Row i of each table is the control of field i of its group.

inline constexpr std::array<NumberBoxControl, appNumberFields.size()> appNumberBoxes {{
    {&appNumberFields[0], 780, 300, 1380, {0, 180, 345, 600}, "9999", 10}, // 登場年
    {&appNumberFields[1], 2370, 300, 2970, {1, 1950, 345}, "999", 20}, // 居城
    {&appNumberFields[2], 3930, 300, 4530, {2, 3510, 345}, "99999", 30}, // 大名
}};

inline constexpr std::array<NumberBoxControl, prsNumberFields.size()> prsNumberBoxes {{
    {&prsNumberFields[0], 600, 300, 1201, {0, 180, 345}, "999", 40}, // 政才
    {&prsNumberFields[1], 600, 660, 1201, {1, 180, 705}, "999", 80}, // 戦才
    {&prsNumberFields[2], 600, 1020, 1201, {2, 180, 1065}, "999", 120}, // 知才
    {&prsNumberFields[3], 2160, 300, 2761, {3, 1740, 345}, "9999", 50}, // 政熟
    {&prsNumberFields[4], 2160, 660, 2761, {4, 1740, 705}, "9999", 90}, // 戦熟
    {&prsNumberFields[5], 2160, 1020, 2761, {5, 1740, 1065}, "9999", 130}, // 智熟
    {&prsNumberFields[6], 5820, 300, 6421, {9, 5400, 345}, "999", 70}, // 魅力
    {&prsNumberFields[7], 5820, 660, 6421, {10, 5400, 705}, "999", 110}, // 野望
    {&prsNumberFields[8], 600, 3060, 1200, {15, 180, 3105}, "999", 300}, // 忠誠
    {&prsNumberFields[9], 600, 3780, 1200, {17, 180, 3825}, "999", 380}, // 勲功
    {&prsNumberFields[10], 600, 4140, 1201, {18, 180, 4185}, "999", 420}, // 仕官
    {&prsNumberFields[11], 2160, 3060, 2761, {19, 1740, 3105}, "99999", 310}, // 大名
    {&prsNumberFields[12], 2160, 3420, 2761, {20, 1740, 3465}, "99999", 350}, // 軍団
    {&prsNumberFields[13], 2160, 3780, 2761, {21, 1740, 3825}, "999", 390}, // 居城
    {&prsNumberFields[14], 2160, 4140, 2761, {22, 1560, 4185, 600}, "99999", 430}, // 内応先
    {&prsNumberFields[15], 3720, 3420, 4321, {24, 3300, 3465}, "999", 360}, // 兵数
    {&prsNumberFields[16], 3720, 3780, 4321, {25, 3300, 3825}, "999", 400}, // 訓練
    {&prsNumberFields[17], 3720, 4140, 4321, {26, 3300, 4185}, "999", 440}, // 兵忠
    {&prsNumberFields[18], 5280, 3060, 5881, {27, 4860, 3105}, "9999", 330}, // 生年
    {&prsNumberFields[19], 5280, 3420, 5881, {28, 4860, 3465}, "999", 370}, // 血筋
    {&prsNumberFields[20], 5280, 3780, 5881, {29, 4860, 3825}, "99999", 410}, // 親顔
    {&prsNumberFields[21], 5280, 4140, 5881, {30, 4860, 4185}, "999", 450}, // 妻
    {&prsNumberFields[22], 600, 4620, 1201, {31, 180, 4665}, "999", 460}, // 思考
    {&prsNumberFields[23], 600, 4980, 1201, {32, 180, 5025}, "999", 490}, // 相性
    {&prsNumberFields[24], 600, 5340, 1201, {33, 180, 5385}, "999", 520}, // 義理
    {&prsNumberFields[25], 2160, 4620, 2761, {35, 1740, 4665}, "999", 470}, // 独立
    {&prsNumberFields[26], 2160, 4980, 2761, {36, 1740, 5025}, "999", 500}, // 勇猛
    {&prsNumberFields[27], 2160, 5340, 2761, {37, 1740, 5385}, "999", 530}, // 寿命
    {&prsNumberFields[28], 3720, 4620, 4321, {39, 3120, 4665, 600}, "99999", 480}, // 顔番号
}};

inline constexpr std::array<RankRowControl, rankRowFields.size()> rankRowControls {{
    {"chkSeiteki", &rankRowFields[RankRow::Seiteki], 3720, 330, {6, 3300, 345}, 60,
        &frmVELMO::chkSeiteki_Click},
    {"chkSenteki", &rankRowFields[RankRow::Senteki], 3720, 690, {7, 3300, 705}, 100,
        &frmVELMO::chkSenteki_Click},
    {"chkChiteki", &rankRowFields[RankRow::Chiteki], 3720, 1080, {8, 3300, 1065}, 140,
        &frmVELMO::chkChiteki_Click},
    {"chkAshigaru", &rankRowFields[RankRow::Ashigaru], 600, 1530, {11, 180, 1545}, 150,
        &frmVELMO::chkAshigaru_Click},
    {"chkKiba", &rankRowFields[RankRow::Kiba], 600, 1890, {12, 180, 1905}, 170,
        &frmVELMO::chkKiba_Click},
    {"chkTeppou", &rankRowFields[RankRow::Teppou], 600, 2250, {13, 180, 2265}, 190,
        &frmVELMO::chkTeppou_Click},
    {"chkSuigun", &rankRowFields[RankRow::Suigun], 600, 2610, {14, 180, 2625}, 210,
        &frmVELMO::chkSuigun_Click},
}};

inline constexpr std::array<ToggleControl, toggleFields.size()> toggleControls {{
    {"chkTaihou", &toggleFields[Toggle::Taihou], 3600, 1515, 160, &frmVELMO::chkTaihou_Click},
    {"chkKitetsu", &toggleFields[Toggle::Kitetsu], 3600, 1785, 180, &frmVELMO::chkKitetsu_Click},
    {"chkTekkousen", &toggleFields[Toggle::Tekkousen], 3600, 2055, 200,
        &frmVELMO::chkTekkousen_Click},
}};

// Within frmGinou, in two columns from 一喝 at the top left to 挑発 at the bottom right.
inline constexpr std::array<FlagControl, skillFields.size()> skillControls {{
    {&skillFields[0], 735, 1050, 290}, // 挑発
    {&skillFields[1], 135, 1050, 280}, // 焼討
    {&skillFields[2], 735, 780, 270}, // 弁舌
    {&skillFields[3], 135, 780, 260}, // 流言
    {&skillFields[4], 735, 510, 250}, // 煽動
    {&skillFields[5], 135, 510, 240}, // 流出
    {&skillFields[6], 735, 240, 230}, // 暗殺
    {&skillFields[7], 135, 240, 220}, // 一喝
}};

inline constexpr std::array<FlagControl, kaikenFields.size()> kaikenControls {{
    {&kaikenFields[0], 4920, 4620, 570}, // 会見
    {&kaikenFields[1], 4920, 4890, 580}, // 遺恨
    {&kaikenFields[2], 4920, 5160, 590}, // 内応
    {&kaikenFields[3], 4920, 5415, 600}, // 行動
    {&kaikenFields[4], 4920, 5670, 610}, // ？
}};

inline constexpr std::array<ChoiceControl, choiceFields.size()> choiceControls {{
    {"cmbHeitai", &choiceFields[Choice::Heitai], 3720, 3045, 735, {23, 3300, 3105}, 320,
        &frmVELMO::cmbHeitai_Click},
    {"cmbShokugyou", &choiceFields[Choice::Shokugyou], 600, 5685, 735, {34, 180, 5745}, 550,
        &frmVELMO::cmbShokugyou_Click},
    {"cmbKuchou", &choiceFields[Choice::Kuchou], 2160, 5685, 930, {38, 1740, 5745}, 560,
        &frmVELMO::cmbKuchou_Click},
    {"cmbMibun", &choiceFields[Choice::Mibun], 600, 3420, 930, {16, 180, 3480}, 340,
        &frmVELMO::cmbMibun_Click},
    {"cmbJoutai", &choiceFields[Choice::Joutai], 3720, 4965, 930, {40, 3300, 5025}, 510,
        &frmVELMO::cmbJoutai_Click},
    {"cmbSeibetsu", &choiceFields[Choice::Seibetsu], 3720, 5340, 735, {41, 3300, 5385}, 540,
        &frmVELMO::cmbSeibetsu_Click},
}};

namespace ControlTableChecks {

// A row left out (or two swapped) would give a control the wrong field's handler.
template<typename Row, std::size_t N>
constexpr bool rowsFollowFields(
    const std::array<Row, N> &rows, const std::array<OfficerField, N> &fields)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].field != &fields[i])
            return false;
    }
    return true;
}

static_assert(rowsFollowFields(appNumberBoxes, appNumberFields)
    && rowsFollowFields(prsNumberBoxes, prsNumberFields)
    && rowsFollowFields(rankRowControls, rankRowFields)
    && rowsFollowFields(toggleControls, toggleFields)
    && rowsFollowFields(skillControls, skillFields)
    && rowsFollowFields(kaikenControls, kaikenFields)
    && rowsFollowFields(choiceControls, choiceFields));

// The label numbers of a frame: each used once, all below count.
template<std::size_t Count>
constexpr bool labelsUnique(std::initializer_list<std::span<const LabelPlace>> groups)
{
    std::array<bool, Count> used {};
    for (const std::span<const LabelPlace> labels : groups) {
        for (const LabelPlace &label : labels) {
            if (label.number < 0 || std::size_t(label.number) >= Count || used[label.number])
                return false;
            used[label.number] = true;
        }
    }
    return true;
}

template<typename Row, std::size_t N>
constexpr std::array<LabelPlace, N> labelsOf(const std::array<Row, N> &rows)
{
    std::array<LabelPlace, N> labels {};
    std::ranges::transform(rows, labels.begin(), &Row::label);
    return labels;
}

static_assert(labelsUnique<appNumberFields.size()>({labelsOf(appNumberBoxes)}));
static_assert(labelsUnique<prsLabelCount>(
    {labelsOf(prsNumberBoxes), labelsOf(rankRowControls), labelsOf(choiceControls)}));

// Tab stops of the two frames: a rank row has one for each member.
constexpr std::size_t frameTabStopCount()
{
    std::size_t count = appNumberBoxes.size() + prsNumberBoxes.size() + toggleControls.size()
        + skillControls.size() + kaikenControls.size() + choiceControls.size();
    for (const RankRowControl &row : rankRowControls)
        count += row.field->names.size();
    return count;
}

// Two controls at one tab number would leave one of them out of the walk.
constexpr bool tabNumbersUnique()
{
    std::array<int, frameTabStopCount()> numbers {};
    std::size_t n = 0;
    const auto add = [&](const auto &rows) {
        for (const auto &row : rows)
            numbers[n++] = row.tab;
    };
    add(appNumberBoxes);
    add(prsNumberBoxes);
    add(toggleControls);
    add(skillControls);
    add(kaikenControls);
    add(choiceControls);
    for (const RankRowControl &row : rankRowControls) {
        for (std::size_t step = 0; step < row.field->names.size(); ++step)
            numbers[n++] = row.tab + int(step);
    }
    std::ranges::sort(numbers);
    return std::ranges::adjacent_find(numbers) == numbers.end();
}

static_assert(tabNumbersUnique());

} // namespace ControlTableChecks
