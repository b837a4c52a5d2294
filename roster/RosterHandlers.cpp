#include "RosterHandlers.h"

#include "OfficerList.h"

#include "platform/Platform.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"
#include "window/SlotGuard.h"
#include "window/frmVELMO.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

RosterHandlers::RosterHandlers(frmVELMO &form)
    : m_form(form)
{
    // Every line has the same height; without this each insertion re-measures all 999 rows.
    m_form.lstName->setUniformItemSizes(true);
    m_form.txtSearch->installEventFilter(this);
    connectControls();
}

void RosterHandlers::connectControls()
{
    connect(m_form.cmbScenario, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A cleared choice is Qt's own event, not a choice of the user.
        if (index >= 0)
            SlotGuard::run([this] { cmbScenario_Click(); });
    });
    connect(m_form.lstName, &QListWidget::itemDoubleClicked, this,
        [this] { SlotGuard::run([this] { lstName_DblClick(); }); });

    const auto onClick = [this](QPushButton *button, void (RosterHandlers::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { SlotGuard::run([this, handler] { (this->*handler)(); }); });
    };
    onClick(m_form.btnSearch, &RosterHandlers::btnSearch_Click);
    onClick(m_form.btnMoveUp, &RosterHandlers::btnMoveUp_Click);
    onClick(m_form.btnMoveUp10, &RosterHandlers::btnMoveUp10_Click);
    onClick(m_form.btnMoveDown, &RosterHandlers::btnMoveDown_Click);
    onClick(m_form.btnMoveDown10, &RosterHandlers::btnMoveDown10_Click);
    onClick(m_form.btnRegist, &RosterHandlers::btnRegist_Click);
    onClick(m_form.btnDelete, &RosterHandlers::btnDelete_Click);
    onClick(m_form.btnImport, &RosterHandlers::btnImport_Click);
    onClick(m_form.btnExport, &RosterHandlers::btnExport_Click);
}

bool RosterHandlers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form.txtSearch && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        quint16 code = 0;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            code = 13;
        else if (!keyEvent->text().isEmpty())
            code = keyEvent->text().at(0).unicode();
        if (code != 0)
            SlotGuard::run([this, code] { txtSearch_KeyPress(code); });
    }
    // The box still receives every key.
    return QObject::eventFilter(watched, event);
}

void RosterHandlers::cmbScenario_Click()
{
    GVar_ProcName = "cmbScenario_Click";
    const int chosen = m_form.cmbScenario->currentIndex();
    if (chosen >= GVar_Scenario.size()) {
        GFnc_ShowMessage(QStringLiteral("このシナリオのデータはありません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        const bool shown = GVar_ScenarioNo >= 0 && GVar_ScenarioNo < GVar_Scenario.size();
        const QSignalBlocker blocker(m_form.cmbScenario);
        m_form.cmbScenario->setCurrentIndex(shown ? GVar_ScenarioNo : -1);
        return;
    }
    GVar_ScenarioNo = chosen;
    GSub_AddLstName(m_form);
}

void RosterHandlers::lstName_DblClick()
{
    GVar_ProcName = "lstName_DblClick";
}

void RosterHandlers::btnSearch_Click()
{
    GVar_ProcName = "btnSearch_Click";
}

void RosterHandlers::txtSearch_KeyPress(quint16 key)
{
    GVar_ProcName = "txtSearch_KeyPress";
    if (key == 13)
        btnSearch_Click();
}

void RosterHandlers::btnMoveUp_Click()
{
    GVar_ProcName = "btnMoveUp_Click";
}

void RosterHandlers::btnMoveUp10_Click()
{
    GVar_ProcName = "btnMoveUp10_Click";
}

void RosterHandlers::btnMoveDown_Click()
{
    GVar_ProcName = "btnMoveDown_Click";
}

void RosterHandlers::btnMoveDown10_Click()
{
    GVar_ProcName = "btnMoveDown10_Click";
}

void RosterHandlers::btnRegist_Click()
{
    GVar_ProcName = "btnRegist_Click";
}

void RosterHandlers::btnDelete_Click()
{
    GVar_ProcName = "btnDelete_Click";
}

void RosterHandlers::btnImport_Click()
{
    GVar_ProcName = "btnImport_Click";
}

void RosterHandlers::btnExport_Click()
{
    GVar_ProcName = "btnExport_Click";
}
