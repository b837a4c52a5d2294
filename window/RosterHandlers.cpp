/*
 * Turns clicks, keys and scenario choices in the roster controls into calls of the roster
 * operations, and passes the list changes they return to the OfficerListView. The officer
 * concerned is named by the shared GVar_ScenarioNo and GVar_OfficerNo, so handlers that work on
 * one officer check hasSelectedOfficer() before they touch the tables. Refusals such as a full
 * roster are reported here, before the operation is called. Undo and redo take the same way back:
 * the history yields a step, and showStep brings the list and, if needed, the scenario box in line
 * with it.
 */
#include "RosterHandlers.h"

#include "OfficerListView.h"
#include "SlotGuard.h"

#include "platform/Platform.h"
#include "roster/ExchangeFile.h"
#include "roster/FileDialog.h"
#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "roster/RegisterDelete.h"
#include "roster/Reorder.h"
#include "roster/SearchText.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

// The list view is held by reference and the controls as plain pointers; neither is owned here, so
// they must stay alive as long as handlers can run.
RosterHandlers::RosterHandlers(const RosterControls &controls, OfficerListView &list)
    : m_controls(controls)
    , m_list(list)
{
    m_controls.txtSearch->installEventFilter(this);
    connectControls();
}

void RosterHandlers::connectControls()
{
    SlotGuard::connect(
        m_controls.cmbScenario, &QComboBox::currentIndexChanged, this, [this](int index) {
            // A cleared choice is Qt's own event, not a choice of the user.
            if (index >= 0)
                cmbScenario_Click();
        });
    SlotGuard::connect(
        m_controls.lstName, &QListWidget::itemDoubleClicked, this, [this] { lstName_DblClick(); });

    // The inner lambda declares no parameter, so the checked flag that clicked carries is dropped
    // and plain member functions fit as handlers.
    const auto onClick = [this](QPushButton *button, void (RosterHandlers::*handler)()) {
        SlotGuard::connect(
            button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(m_controls.btnSearch, &RosterHandlers::btnSearch_Click);
    onClick(m_controls.btnMoveUp, &RosterHandlers::btnMoveUp_Click);
    onClick(m_controls.btnMoveUp10, &RosterHandlers::btnMoveUp10_Click);
    onClick(m_controls.btnMoveDown, &RosterHandlers::btnMoveDown_Click);
    onClick(m_controls.btnMoveDown10, &RosterHandlers::btnMoveDown10_Click);
    onClick(m_controls.btnRegist, &RosterHandlers::btnRegist_Click);
    onClick(m_controls.btnDelete, &RosterHandlers::btnDelete_Click);
    onClick(m_controls.btnImport, &RosterHandlers::btnImport_Click);
    onClick(m_controls.btnExport, &RosterHandlers::btnExport_Click);
}

bool RosterHandlers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.txtSearch && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        quint16 code = 0;
        // Both Enter keys become 13, whatever text the event carries. A key without text, such as
        // an arrow, leaves code at 0 and is not handed on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            code = enterKey;
        else if (!keyEvent->text().isEmpty())
            code = keyEvent->text().at(0).unicode();
        // An event filter is called by Qt directly, not through SlotGuard::connect, so the guard
        // has to be applied by hand.
        if (code != 0)
            SlotGuard::run([this, code] { txtSearch_KeyPress(code); });
    }
    // The box still receives every key.
    return QObject::eventFilter(watched, event);
}

bool RosterHandlers::hasSelectedOfficer() const
{
    return m_list.selectedRow() >= 0 && hasShownOfficer();
}

void RosterHandlers::cmbScenario_Click()
{
    // SlotGuard gives this name to the unexpected-error message, so it is set before anything that
    // can throw.
    GVar_ProcName = "cmbScenario_Click";
    QComboBox *scenarios = m_controls.cmbScenario;
    const int chosen = scenarios->currentIndex();
    // The box offers six scenarios however many are loaded: with four loaded, indexes 0 to 3 pass
    // and 4 and 5 are refused.
    if (chosen >= GVar_Scenario.size()) {
        GFnc_ShowMessage(QStringLiteral("このシナリオのデータはありません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        const bool shown = GVar_ScenarioNo >= 0 && GVar_ScenarioNo < GVar_Scenario.size();
        // Without the blocker, putting the old choice back would raise currentIndexChanged and run
        // this handler again, filling the list anew.
        const QSignalBlocker blocker(scenarios);
        scenarios->setCurrentIndex(shown ? GVar_ScenarioNo : -1);
        return;
    }
    // Set before the list is filled, because GSub_AddLstName is given no scenario number.
    GVar_ScenarioNo = chosen;
    m_list.apply(GSub_AddLstName());
}

void RosterHandlers::lstName_DblClick()
{
    GVar_ProcName = "lstName_DblClick";
    if (!hasSelectedOfficer())
        return;
    const QString title = QStringLiteral("武将名変更");
    const NameData &name = GVar_Scenario.at(GVar_ScenarioNo).NameData.at(GVar_OfficerNo);
    const std::optional<QString> surname = Platform::instance().inputBox(
        QStringLiteral("武将の姓を入力してください。"), title, surnameText(name));
    // Trimming serves only this test; the text goes on to renameOfficer as typed. Nothing is
    // stored until both names are answered, so stopping at either box leaves the officer
    // unchanged.
    if (!surname || surname->trimmed().isEmpty())
        return;
    const std::optional<QString> givenName = Platform::instance().inputBox(
        QStringLiteral("武将の名を入力してください。"), title, givenNameText(name));
    if (!givenName || givenName->trimmed().isEmpty())
        return;
    m_list.apply(renameOfficer(*surname, *givenName));
}

void RosterHandlers::btnSearch_Click()
{
    GVar_ProcName = "btnSearch_Click";
    const QString text = m_controls.txtSearch->text();
    if (text.isEmpty())
        return;
    const qint32 row = findOfficerLine(m_list.lines(), text, m_list.selectedRow());
    // A negative row means nothing was found, and the selection stays where it is.
    if (row >= 0)
        m_list.select(row);
}

void RosterHandlers::txtSearch_KeyPress(quint16 key)
{
    GVar_ProcName = "txtSearch_KeyPress";
    if (key == enterKey)
        btnSearch_Click();
}

bool RosterHandlers::canMoveUp() const
{
    // Rules out only the first row. An officer at row 3 also passes for a move by 10, so handling
    // the shorter way is left to GSub_MoveLstName.
    return hasSelectedOfficer() && GVar_OfficerNo != 0;
}

bool RosterHandlers::canMoveDown() const
{
    // Rows count from 0: in a list of 5 lines, row 4 is the last and cannot move down.
    return hasSelectedOfficer() && GVar_OfficerNo != m_list.lineCount() - 1;
}

void RosterHandlers::btnMoveUp_Click()
{
    GVar_ProcName = "btnMoveUp_Click";
    if (canMoveUp())
        m_list.apply(GSub_MoveLstName(1, moveUp));
}

void RosterHandlers::btnMoveUp10_Click()
{
    GVar_ProcName = "btnMoveUp10_Click";
    if (canMoveUp())
        m_list.apply(GSub_MoveLstName(10, moveUp));
}

void RosterHandlers::btnMoveDown_Click()
{
    GVar_ProcName = "btnMoveDown_Click";
    if (canMoveDown())
        m_list.apply(GSub_MoveLstName(1, moveDown));
}

void RosterHandlers::btnMoveDown10_Click()
{
    GVar_ProcName = "btnMoveDown10_Click";
    if (canMoveDown())
        m_list.apply(GSub_MoveLstName(10, moveDown));
}

void RosterHandlers::btnRegist_Click()
{
    GVar_ProcName = "btnRegist_Click";
    if (m_list.lineCount() >= maxOfficers) {
        GFnc_ShowMessage(QStringLiteral("これ以上登録できません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        return;
    }
    m_list.apply(GSub_AddDetail());
}

void RosterHandlers::btnDelete_Click()
{
    GVar_ProcName = "btnDelete_Click";
    // The last officer of a scenario cannot be deleted. This is tested before the selection, so
    // the message appears even when no line is selected.
    if (m_list.lineCount() <= 1) {
        GFnc_ShowMessage(QStringLiteral("これ以上削除できません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        return;
    }
    if (hasSelectedOfficer())
        m_list.apply(GSub_DeleteDetail(GVar_OfficerNo));
}

void RosterHandlers::btnImport_Click()
{
    GVar_ProcName = "btnImport_Click";
    if (!hasSelectedOfficer())
        return;
    // The dialog opens in the program's folder, where 出力 writes.
    QString path = programFilePath(QString());
    const QString filter
        = QStringLiteral("MIRTAL武将登場ファイル (*") + exchangeFileExtension + QStringLiteral(")");
    // path goes in as the folder to open and comes back as the chosen file.
    if (!GFnc_LoadCommonDialog(path, filter))
        return;
    importExchangeFile(path);
}

void RosterHandlers::importExchangeFile(const QString &path)
{
    // Checked again here because a dropped file arrives without passing btnImport_Click.
    if (!hasSelectedOfficer())
        return;
    if (!GSub_ImportDetail(path))
        return;
    ListUpdate renamed;
    // The import may have changed the name, so the line is built only after it has succeeded;
    // showSelected then refreshes the officer's fields.
    renamed.lines.append(officerNameLine(GVar_OfficerNo));
    m_list.apply(renamed);
    m_list.showSelected();
    GFnc_ShowMessage(
        QStringLiteral("データを読込みました。"), vbInformation, QStringLiteral("完了"));
}

void RosterHandlers::btnExport_Click()
{
    GVar_ProcName = "btnExport_Click";
    if (!hasSelectedOfficer())
        return;
    if (GSub_ExportDetail())
        GFnc_ShowMessage(
            QStringLiteral("データを出力しました。"), vbInformation, QStringLiteral("完了"));
}

void RosterHandlers::undo()
{
    GVar_ProcName = "undo";
    showStep(rosterHistory().undo());
}

void RosterHandlers::redo()
{
    GVar_ProcName = "redo";
    showStep(rosterHistory().redo());
}

void RosterHandlers::showStep(const std::optional<RosterHistory::Shown> &shown)
{
    // Empty when the history had no step to undo or redo.
    if (!shown)
        return;
    // Setting the box to the index it already has raises no signal, so a step within the shown
    // scenario must update the list directly.
    if (shown->scenario == GVar_ScenarioNo) {
        m_list.apply(stepLines(*shown));
        return;
    }
    // Choosing the scenario fills its list anew, already as the step left it, and selects its
    // first line; the step's own line is selected after that.
    m_controls.cmbScenario->setCurrentIndex(shown->scenario);
    // By now cmbScenario_Click has run inside setCurrentIndex, so GVar_ScenarioNo and the list
    // already belong to the step's scenario and the row refers to the right list.
    m_list.select(shown->select);
}
