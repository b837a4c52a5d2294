#pragma once

#include "roster/RosterHistory.h"
#include "scenario/OfficerFields.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class MenuBar;
class OfficerListView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSessionManager;
class RosterHandlers;
class SpinButton;
struct DroppedFiles;
struct NumberBoxControl;
struct NumberBoxNames;

// The labels of the officer frame: one for each number box, rank row and drop-down list.
inline constexpr std::size_t prsLabelCount
    = prsNumberFields.size() + rankRowFields.size() + choiceFields.size();

// The editor's one window. Controls carry the names the program's handlers use; arrays of like
// controls are indexed from 0 and one handler serves the whole array. Public are the window's
// handlers and procedures; each stores its own name in GVar_ProcName first.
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

    // The patches' entry points, whatever they come from: the menu's items, files dropped on the
    // window, korivan's command line. Without files, the player chooses them in a dialog.
    void applyPatches(const QStringList &files);
    void revertPatches(const QStringList &files);
    void exportPatch();

    // Files dropped on the window: patches, or one exchange file read over the selected officer
    // as 取込 reads it; any others are refused with a message and change nothing.
    void filesDropped(const DroppedFiles &files);
    // Files given on korivan's command line (patches dropped onto korivan.exe), once the archive
    // is loaded and the window shown.
    void commandLineFiles(const QStringList &files);

protected:
    // Unsaved changes are asked about first: saved, dropped, or the window stays.
    void closeEvent(QCloseEvent *event) override;

private:
    // Each control's object name is its name here, a member of an array's with its index
    // ("txtPrsData_3"); tests and benchmarks find the controls by those names. Where a control
    // stands and which field it edits is in ControlTable.h.

    // The area under the menu bar that the window was designed as: every control's place is
    // within it.
    QWidget *m_designArea = nullptr;
    MenuBar *m_menu = nullptr;

    // Controls directly in the designed area.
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
    std::array<QLabel *, prsLabelCount> lblPrsData {};
    std::array<QLineEdit *, prsNumberFields.size()> txtPrsData {};
    std::array<SpinButton *, prsNumberFields.size()> updPrsData {};
    // chkSeiteki to chkSuigun by RankRow, each row's members by their rank code.
    std::array<std::vector<QPushButton *>, rankRowFields.size()> m_rankRows {};
    // chkTaihou, chkKitetsu and chkTekkousen by Toggle.
    std::array<QPushButton *, toggleFields.size()> m_toggles {};
    QGroupBox *frmGinou = nullptr;
    std::array<QPushButton *, skillFields.size()> chkGinou {};
    std::array<QCheckBox *, kaikenFields.size()> chkKaiken {};
    // cmbHeitai to cmbSeibetsu by Choice.
    std::array<QComboBox *, choiceFields.size()> m_choiceLists {};

    void setUpWindow();
    void createControls();
    void createWindowControls();
    void createNumberBoxes(QGroupBox *frame, std::span<const NumberBoxControl> rows,
        const NumberBoxNames &names, std::span<QLabel *> labels, std::span<QLineEdit *> boxes,
        std::span<SpinButton *> spins);
    void createRankRows();
    void createToggles();
    void createSkills();
    void createKaikenBoxes();
    void createChoiceLists();
    void createRosterHandlers();
    // The menu bar above the designed area; the window grows by its height.
    void createMenuBar();

    void connectHandlers();
    // The keys of the roster's history, and the caption that shows whether it is saved.
    void createHistoryKeys();
    void connectNumberBox(QLineEdit *box, std::function<bool(const QKeyEvent &)> keyPress,
        std::function<void()> change);

    // The window's own controls and the frames' controls in the order that Tab walks them.
    QList<QWidget *> tabChain() const;

    // A number box's change: stores its text, or shows the officer anew when the text is no
    // number at all.
    void numberChanged(const QLineEdit &box, const SpinButton &spin, const OfficerField &field);
    // A rank row's member `index` pressed or released.
    void rankRowClicked(std::size_t row, int index);

    // The only places where the window writes a field of the officer shown, one for each kind of
    // control: every edit of the two frames, and every write-back of the display, goes through
    // one of them.
    void storeNumber(const QLineEdit &box, const SpinButton &spin, const OfficerField &field);
    void storeRank(const OfficerField &field, int code);
    void storeState(const QAbstractButton &button, const OfficerField &field);
    void storeChoice(const QComboBox &list, const OfficerField &field);
    // What each of them comes to: the officer with the field changed, as a step of the history.
    void storeField(const OfficerField &field, qint32 value,
        RosterHistory::MergeKey merge = RosterHistory::noMerge);

    // The caption, marked while the roster has changes the archive does not hold.
    void updateCaption();
    // Saves as 保存 does; false when the save failed, which has been reported.
    bool saveRoster();
    // The completion message of a save, with a line for each number box whose text was not saved.
    QString savedMessage() const;
    QStringList unsavedBoxTexts() const;
    // Asks whether to save the changes before they go; true when they may go (saved or dropped).
    bool answerUnsavedChanges();
    // The end of the user's session: the same question, asked once; a cancel cancels the end.
    void commitSession(QSessionManager &manager);

    // Sets the text colour of every number box: red while its text does not parse to the stored
    // value.
    void updateNumberColours();

    std::unique_ptr<OfficerListView> m_officerList;
    std::unique_ptr<RosterHandlers> m_roster;
    // The player has answered the question whether to save, and the window may go.
    bool m_closeAgreed = false;
};
