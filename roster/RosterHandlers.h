#pragma once

#include <QObject>

class QEvent;
class frmVELMO;

// The window's handlers of the officer list and of every operation that changes the roster.
// Connects itself to the window's roster controls.
class RosterHandlers : public QObject
{
    Q_OBJECT

public:
    explicit RosterHandlers(frmVELMO &form);

    void cmbScenario_Click();
    void lstName_DblClick();
    void btnSearch_Click();
    void txtSearch_KeyPress(quint16 key);
    void btnMoveUp_Click();
    void btnMoveUp10_Click();
    void btnMoveDown_Click();
    void btnMoveDown10_Click();
    void btnRegist_Click();
    void btnDelete_Click();
    void btnImport_Click();
    void btnExport_Click();

protected:
    // Hands the keys typed in the search box to txtSearch_KeyPress.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr quint16 enterKey = 13;
    // The list's numbers have three digits.
    static constexpr int maxOfficers = 999;

    void connectControls();
    bool canMoveUp() const;
    bool canMoveDown() const;

    frmVELMO &m_form;
};
