#pragma once

#include "scenario/OfficerFields.h"

#include <QWidget>

#include <array>
#include <memory>

class OfficerListView;
class QCheckBox;
class QComboBox;
class QKeyEvent;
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

    // Empties GVar_Scenario; the window is going away and the program ends with it.
    void Form_Unload();

    void btnSave_Click();
    void btnExit_Click();

    // Shows the officer of the selected line.
    void lstName_Click();

    // Shows officer `officer` of scenario GVar_ScenarioNo in every control of the two frames.
    void GSub_OutDetail(qint32 officer);

    // Key filters of the number boxes: whether the key reaches box `index`.
    bool txtAppData_KeyPress(int index, const QKeyEvent &key);
    bool txtPrsData_KeyPress(int index, const QKeyEvent &key);

    // Store the number in box `index` when it is within the box's limits.
    void txtAppData_Change(int index);
    void txtPrsData_Change(int index);

    // Rank rows: `index` is the member whose state changed; one member always stays pressed.
    void chkSeiteki_Click(int index);
    void chkSenteki_Click(int index);
    void chkChiteki_Click(int index);
    void chkAshigaru_Click(int index);
    void chkKiba_Click(int index);
    void chkTeppou_Click(int index);
    void chkSuigun_Click(int index);

    void chkTaihou_Click();
    void chkKitetsu_Click();
    void chkTekkousen_Click();
    void chkGinou_Click(int index);
    void chkKaiken_Click(int index);

    // Drop-down lists: store the chosen position; a cleared choice writes nothing.
    void cmbHeitai_Click();
    void cmbShokugyou_Click();
    void cmbKuchou_Click();
    void cmbMibun_Click();
    void cmbJoutai_Click();
    void cmbSeibetsu_Click();

    // The handlers of the officer list and of the buttons that change the roster.
    RosterHandlers &roster() { return *m_roster; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Each control's object name is its name here, a member of an array's with its index
    // ("txtPrsData_3"); tests and benchmarks find the controls by those names.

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
    std::array<QLabel *, appNumberFields.size()> lblAppData {};
    std::array<QLineEdit *, appNumberFields.size()> txtAppData {};
    std::array<SpinButton *, appNumberFields.size()> updAppData {};

    // Officer frame.
    // A caption for each number box, rank row and drop-down list.
    std::array<QLabel *, prsNumberFields.size() + rankRowFields.size() + choiceFields.size()>
        lblPrsData {};
    std::array<QLineEdit *, prsNumberFields.size()> txtPrsData {};
    std::array<SpinButton *, prsNumberFields.size()> updPrsData {};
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
    std::array<QPushButton *, skillFields.size()> chkGinou {};
    std::array<QCheckBox *, kaikenFields.size()> chkKaiken {};
    QComboBox *cmbHeitai = nullptr;
    QComboBox *cmbMibun = nullptr;
    QComboBox *cmbJoutai = nullptr;
    QComboBox *cmbSeibetsu = nullptr;
    QComboBox *cmbShokugyou = nullptr;
    QComboBox *cmbKuchou = nullptr;

    void createWindowControls();
    void createAppFrame();
    void createPrsFrame();
    void createPrsNumberBoxes();
    void createRankRows();
    void createToggles();
    void createChoiceLists();
    void connectHandlers();
    void connectNumberBoxes();
    void connectToggles();
    void connectChoiceLists();

    // Sets the text colour of every number box: red while its text does not parse to the stored
    // value.
    void updateNumberColours();

    std::unique_ptr<OfficerListView> m_officerList;
    std::unique_ptr<RosterHandlers> m_roster;
};
