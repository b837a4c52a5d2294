#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RosterHandlers;
class SpinButton;

// The editor's one window. Controls carry the names the program's handlers use; arrays of like
// controls are indexed from 0 and one handler serves the whole array.
class frmVELMO : public QWidget
{
    Q_OBJECT

public:
    explicit frmVELMO(QWidget *parent = nullptr);
    ~frmVELMO() override;

    // Fills the choice lists and chooses the first scenario; Main runs it before the window is
    // first shown.
    void Form_Load();

    // Shows the officer of the selected line.
    void lstName_Click();

    // Controls directly in the window.
    QLineEdit *txtSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnExport = nullptr;
    QLabel *lblScenario = nullptr;
    QComboBox *cmbScenario = nullptr;
    QListWidget *lstName = nullptr;
    QGroupBox *frmAppData = nullptr;
    QGroupBox *frmPrsData = nullptr;
    QPushButton *btnMoveUp10 = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnMoveDown10 = nullptr;
    QPushButton *btnRegist = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

    // Appearance frame.
    std::array<QLabel *, 3> lblAppData {};
    std::array<QLineEdit *, 3> txtAppData {};
    std::array<SpinButton *, 3> updAppData {};

    // Officer frame.
    std::array<QLabel *, 42> lblPrsData {};
    std::array<QLineEdit *, 29> txtPrsData {};
    std::array<SpinButton *, 29> updPrsData {};
    std::array<QPushButton *, 3> chkSeiteki {};
    std::array<QPushButton *, 3> chkSenteki {};
    std::array<QPushButton *, 3> chkChiteki {};
    std::array<QPushButton *, 6> chkAshigaru {};
    std::array<QPushButton *, 6> chkKiba {};
    std::array<QPushButton *, 6> chkTeppou {};
    std::array<QPushButton *, 6> chkSuigun {};
    QPushButton *chkTaihou = nullptr;
    QPushButton *chkKitetsu = nullptr;
    QPushButton *chkTekkousen = nullptr;
    QGroupBox *frmGinou = nullptr;
    std::array<QPushButton *, 8> chkGinou {};
    std::array<QCheckBox *, 5> chkKaiken {};
    QComboBox *cmbHeitai = nullptr;
    QComboBox *cmbMibun = nullptr;
    QComboBox *cmbJoutai = nullptr;
    QComboBox *cmbSeibetsu = nullptr;
    QComboBox *cmbShokugyou = nullptr;
    QComboBox *cmbKuchou = nullptr;

    RosterHandlers &roster() { return *m_roster; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<RosterHandlers> m_roster;
};
