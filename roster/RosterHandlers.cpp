/*
 * Turns the window's roster events into operations on the current officer and scenario: choosing a
 * scenario, renaming, searching, moving, registering, deleting, importing and exporting. The
 * constructor wires the controls, and each connected signal and search-box key reaches its handler
 * through SlotGuard::run. Handlers first put their own name in GVar_ProcName, then check limits or
 * the selection, and only then change data. They share GVar_ScenarioNo and GVar_OfficerNo as the
 * current position, so the checks on these must come before they are used as indexes.
 */
#include "RosterHandlers.h"

#include "ExchangeFile.h"
#include "FileDialog.h"
#include "NameText.h"
#include "OfficerList.h"
#include "RegisterDelete.h"
#include "Reorder.h"
#include "SearchText.h"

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

// Needs a form whose controls already exist, since the filter and the connections attach to them
// here. The form is held by reference and must outlive its use by the handlers.
RosterHandlers::RosterHandlers(frmVELMO &form)
    : m_form(form)
{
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

    // The inner lambda copies handler, because the locals of this function are gone by the time a
    // button is clicked. Passing this as the context object makes Qt drop the connection when the
    // handlers are destroyed.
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
    // The type is tested before the cast, as QKeyEvent is right only for key events. Main Enter
    // and keypad Enter are different Qt keys and both become 13; other keys give the first UTF-16
    // unit of their text, and keys without text, such as the arrows, leave code 0 and are not
    // handed on.
    if (watched == m_form.txtSearch && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        quint16 code = 0;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            code = enterKey;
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
    // The box can offer more scenarios than are loaded: with 4 loaded, index 4 is already refused.
    // GVar_ScenarioNo is still the old choice at this point, so the box can be put back to it.
    if (chosen >= GVar_Scenario.size()) {
        GFnc_ShowMessage(QStringLiteral("このシナリオのデータはありません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        const bool shown = GVar_ScenarioNo >= 0 && GVar_ScenarioNo < GVar_Scenario.size();
        // Without the blocker, putting the box back would emit currentIndexChanged and run this
        // handler again.
        const QSignalBlocker blocker(m_form.cmbScenario);
        m_form.cmbScenario->setCurrentIndex(shown ? GVar_ScenarioNo : -1);
        return;
    }
    GVar_ScenarioNo = chosen;
    GSub_AddLstName(m_form);
}

// Asks for both names before storing either, so cancelling or leaving blank the second prompt also
// keeps the old surname.
void RosterHandlers::lstName_DblClick()
{
    GVar_ProcName = "lstName_DblClick";
    if (!hasSelectedOfficer(m_form))
        return;
    const QString title = QStringLiteral("武将名変更");
    NameData &name = GVar_Scenario[GVar_ScenarioNo].NameData[GVar_OfficerNo];
    const std::optional<QString> surname = Platform::instance().inputBox(
        QStringLiteral("武将の姓を入力してください。"), title, surnameText(name));
    if (!surname || surname->trimmed().isEmpty())
        return;
    const std::optional<QString> givenName = Platform::instance().inputBox(
        QStringLiteral("武将の名を入力してください。"), title, givenNameText(name));
    if (!givenName || givenName->trimmed().isEmpty())
        return;
    // Stored as typed; the line shows what the codes could hold.
    storeSurname(name, *surname);
    storeGivenName(name, *givenName);
    rewriteOfficerName(m_form, GVar_OfficerNo);
}

void RosterHandlers::btnSearch_Click()
{
    GVar_ProcName = "btnSearch_Click";
    const QString text = m_form.txtSearch->text();
    if (text.isEmpty())
        return;
    const QString folded = searchFolded(text);
    const QListWidget *list = m_form.lstName;
    const int count = list->count();
    const int selected = list->currentRow();
    // From the line after the selected one to the end, then from the top, so that pressing again
    // steps through the matches.
    const int start = selected < count - 1 ? selected + 1 : 0;
    // With 5 lines and row 3 selected the order is 4, 0, 1, 2, 3, so the selected line is found
    // again only when no other matches. An empty list never enters the loop, which keeps the
    // remainder from dividing by zero. Without a match the selection stays.
    for (int tested = 0; tested < count; ++tested) {
        const int row = (start + tested) % count;
        if (lineMatches(list->item(row)->text(), folded)) {
            selectOfficerLine(m_form, row);
            return;
        }
    }
}

void RosterHandlers::txtSearch_KeyPress(quint16 key)
{
    GVar_ProcName = "txtSearch_KeyPress";
    if (key == enterKey)
        btnSearch_Click();
}

// Checks only that the officer is not at the top, not that the full distance is free: a move by 10
// is also requested from row 3. The selection is tested first, so a stale GVar_OfficerNo is not
// compared.
bool RosterHandlers::canMoveUp() const
{
    return hasSelectedOfficer(m_form) && GVar_OfficerNo != 0;
}

bool RosterHandlers::canMoveDown() const
{
    return hasSelectedOfficer(m_form) && GVar_OfficerNo != m_form.lstName->count() - 1;
}

void RosterHandlers::btnMoveUp_Click()
{
    GVar_ProcName = "btnMoveUp_Click";
    if (canMoveUp())
        GSub_MoveLstName(m_form, 1, moveUp);
}

void RosterHandlers::btnMoveUp10_Click()
{
    GVar_ProcName = "btnMoveUp10_Click";
    if (canMoveUp())
        GSub_MoveLstName(m_form, 10, moveUp);
}

void RosterHandlers::btnMoveDown_Click()
{
    GVar_ProcName = "btnMoveDown_Click";
    if (canMoveDown())
        GSub_MoveLstName(m_form, 1, moveDown);
}

void RosterHandlers::btnMoveDown10_Click()
{
    GVar_ProcName = "btnMoveDown10_Click";
    if (canMoveDown())
        GSub_MoveLstName(m_form, 10, moveDown);
}

void RosterHandlers::btnRegist_Click()
{
    GVar_ProcName = "btnRegist_Click";
    // With 998 lines one more officer is let in and becomes number 999; from then on registering
    // is refused.
    if (m_form.lstName->count() >= maxOfficers) {
        GFnc_ShowMessage(QStringLiteral("これ以上登録できません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        return;
    }
    GSub_AddDetail(m_form);
}

void RosterHandlers::btnDelete_Click()
{
    GVar_ProcName = "btnDelete_Click";
    // Keeps at least one officer in the scenario. The count is tested before the selection, so the
    // message appears even when no line is selected.
    if (m_form.lstName->count() <= 1) {
        GFnc_ShowMessage(QStringLiteral("これ以上削除できません。"), vbExclamation,
            QStringLiteral("処理エラー"));
        return;
    }
    if (hasSelectedOfficer(m_form))
        GSub_DeleteDetail(m_form, GVar_OfficerNo);
}

void RosterHandlers::btnImport_Click()
{
    GVar_ProcName = "btnImport_Click";
    if (!hasSelectedOfficer(m_form))
        return;
    QString path;
    const QString filter
        = QStringLiteral("MIRTAL武将登場ファイル (*") + exchangeFileExtension + QStringLiteral(")");
    if (!GFnc_LoadCommonDialog(path, filter))
        return;
    if (!GSub_ImportDetail(path))
        return;
    // Reached only after a file was chosen and read. The import replaces data under the line
    // already selected, so its text is rewritten and the form's selection handler is called
    // directly.
    rewriteOfficerName(m_form, GVar_OfficerNo);
    m_form.lstName_Click();
    GFnc_ShowMessage(
        QStringLiteral("データを読込みました。"), vbInformation, QStringLiteral("完了"));
}

void RosterHandlers::btnExport_Click()
{
    GVar_ProcName = "btnExport_Click";
    if (!hasSelectedOfficer(m_form))
        return;
    if (GSub_ExportDetail())
        GFnc_ShowMessage(
            QStringLiteral("データを出力しました。"), vbInformation, QStringLiteral("完了"));
}
