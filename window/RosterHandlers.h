#pragma once

#include "roster/RosterHistory.h"

#include <QObject>

#include <optional>

class OfficerListView;
class QComboBox;
class QEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

// The window's controls that choose, search and change the roster.
struct RosterControls
{
    QListWidget *lstName = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnExport = nullptr;
    QComboBox *cmbScenario = nullptr;
    QPushButton *btnMoveUp10 = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnMoveDown10 = nullptr;
    QPushButton *btnRegist = nullptr;
    QPushButton *btnDelete = nullptr;
};

// The window's handlers of the officer list and of every operation that changes the roster:
// each asks the roster operation for the change and has the list view show it. Connects itself
// to the controls.
class RosterHandlers : public QObject
{
    Q_OBJECT

public:
    RosterHandlers(const RosterControls &controls, OfficerListView &list);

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
    // What 取込 does once its file is chosen: the exchange file at path read over the selected
    // officer, as one step.
    void importExchangeFile(const QString &path);

    // Undoes or redoes the last step of the roster's history and shows what it changed: its
    // scenario, its officer's line selected and the officer shown anew.
    void undo();
    void redo();
    // Shows what a step of the history changed, as an undo or a redo shows it.
    void showStep(const std::optional<RosterHistory::Shown> &shown);

protected:
    // Hands the keys typed in the search box to txtSearch_KeyPress.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr quint16 enterKey = 13;

    void connectControls();
    // Whether a line is selected and it names an officer.
    bool hasSelectedOfficer() const;
    bool canMoveUp() const;
    bool canMoveDown() const;

    RosterControls m_controls;
    OfficerListView &m_list;
};
