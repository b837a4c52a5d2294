#include "TabOrder.h"

#include <QWidget>

namespace {

// Tab walks the window as it is read: the top row, the officer list, the appearance frame, the
// officer frame, then the buttons under the list and the two at the bottom right. Within a frame
// row by row, left to right, a rank row from its highest rank (S or A, on the left) to its lowest
// (E or C), the drop-down lists where they stand. A column of its own beside several rows, the
// 技能 frame and the flag check boxes, is read whole after the rows beside it, row by row within.
// clang-format off
constexpr const char *tabOrder[] = {
    // top row
    "txtSearch", "btnSearch", "btnImport", "btnExport", "cmbScenario",
    "lstName",
    // 登場データ
    "txtAppData_0", "txtAppData_1", "txtAppData_2",
    // 武将データ: abilities, experience and aptitudes
    "txtPrsData_0", "txtPrsData_3", "chkSeiteki_2", "chkSeiteki_1", "chkSeiteki_0", "txtPrsData_6",
    "txtPrsData_1", "txtPrsData_4", "chkSenteki_2", "chkSenteki_1", "chkSenteki_0", "txtPrsData_7",
    "txtPrsData_2", "txtPrsData_5", "chkChiteki_2", "chkChiteki_1", "chkChiteki_0",
    // troop ranks with the single toggles beside them
    "chkAshigaru_5", "chkAshigaru_4", "chkAshigaru_3", "chkAshigaru_2", "chkAshigaru_1",
    "chkAshigaru_0", "chkTaihou",
    "chkKiba_5", "chkKiba_4", "chkKiba_3", "chkKiba_2", "chkKiba_1", "chkKiba_0", "chkKitetsu",
    "chkTeppou_5", "chkTeppou_4", "chkTeppou_3", "chkTeppou_2", "chkTeppou_1", "chkTeppou_0",
    "chkTekkousen",
    "chkSuigun_5", "chkSuigun_4", "chkSuigun_3", "chkSuigun_2", "chkSuigun_1", "chkSuigun_0",
    // 技能
    "chkGinou_7", "chkGinou_6", "chkGinou_5", "chkGinou_4", "chkGinou_3", "chkGinou_2",
    "chkGinou_1", "chkGinou_0",
    // loyalty, allegiance, troops, birth and relations
    "txtPrsData_8", "txtPrsData_11", "cmbHeitai", "txtPrsData_18",
    "cmbMibun", "txtPrsData_12", "txtPrsData_15", "txtPrsData_19",
    "txtPrsData_9", "txtPrsData_13", "txtPrsData_16", "txtPrsData_20",
    "txtPrsData_10", "txtPrsData_14", "txtPrsData_17", "txtPrsData_21",
    // character, face, state and manner
    "txtPrsData_22", "txtPrsData_25", "txtPrsData_28",
    "txtPrsData_23", "txtPrsData_26", "cmbJoutai",
    "txtPrsData_24", "txtPrsData_27", "cmbSeibetsu",
    "cmbShokugyou", "cmbKuchou",
    // flags
    "chkKaiken_0", "chkKaiken_1", "chkKaiken_2", "chkKaiken_3", "chkKaiken_4",
    // under the list, then bottom right
    "btnMoveUp10", "btnMoveUp", "btnMoveDown", "btnMoveDown10",
    "btnRegist", "btnDelete", "btnSave", "btnExit",
};
// clang-format on

} // namespace

void applyTabOrder(QWidget &window)
{
    QWidget *previous = nullptr;
    for (const char *name : tabOrder) {
        auto *control = window.findChild<QWidget *>(QLatin1String(name));
        // Every name is a control the window builds; the window test walks the whole chain.
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}
