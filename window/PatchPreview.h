#pragma once

#include "patch/Patch.h"
#include "patch/PatchRun.h"
#include "scenario/Records.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QHash>
#include <QList>

#include <array>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

// What chosen patches would do to the roster as it stands, in the order they apply: one line per
// officer of each patch, its cells below it. An officer has a box where the player has a choice:
// one whose cells all apply starts ticked, one with a conflict unticked (ticking it takes the
// patch's values over the conflicting ones); one not found, or already applied whole, has none.
// Every tick runs the patches again, since a later patch's lines depend on what the earlier ones
// leave; a box the player set keeps its state.
class PatchPreviewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column {
        ScenarioColumn, // officer: シナリオN, and its box
        NumberColumn, // officer: its number where it stands
        OfficerColumn, // officer: its name as it stands
        ItemColumn, // officer: what happens to it; cell: the 項目
        CurrentColumn,
        BeforeColumn,
        AfterColumn,
        StatusColumn, // 適用, 適用済み, 競合, 見つからない
        PatchColumn, // officer: its patch; cell: the patch that set the current value
        ColumnCount
    };
    // The status of a line as a PatchStatus, for the filter.
    static constexpr int StatusRole = Qt::UserRole + 1;

    // scenarios are read only, and must outlive the model unchanged.
    PatchPreviewModel(const QList<ScenarioData> &scenarios, const QList<Patch> &patches,
        const PatchRunOptions &options, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<Patch> &patches() const { return m_patches; }
    // The options of the last run: the caller's, with the boxes' choices.
    const PatchRunOptions &options() const { return m_options; }
    const PatchRunResult &result() const { return m_result; }

    // How many officers and cells stand at each status, and how many the edits would change.
    struct Counts
    {
        std::array<qsizetype, 4> officers {};
        std::array<qsizetype, 4> cells {};
        qsizetype changedOfficers = 0;
        qsizetype changedCells = 0;
        // Officers left as they are: refused by the rules, or left by the player.
        qsizetype refusedOfficers = 0;
        qsizetype skippedOfficers = 0;
    };
    const Counts &counts() const { return m_counts; }
    // One line of those counts.
    QString summary() const;

    // The line of the model for officer `officer` of patch `patch`.
    QModelIndex officerIndex(qsizetype patch, qsizetype officer) const;

signals:
    // The patches were run again after a tick; statuses and counts may have changed anywhere.
    void rerun();

private:
    void run();
    void count();
    // The outcome of a line's officer; nullptr should the run not have reached it.
    const OfficerOutcome *outcomeOf(const PatchOfficerKey &key) const;
    const PatchOfficer &officerOf(const PatchOfficerKey &key) const;
    bool hasBox(const PatchOfficerKey &key) const;
    Qt::CheckState boxState(const PatchOfficerKey &key) const;
    QVariant officerData(int row, int column, int role) const;
    QVariant cellData(int officerRow, int cell, int column, int role) const;
    QString whatHappens(const PatchOfficer &officer) const;

    const QList<ScenarioData> &m_scenarios;
    QList<Patch> m_patches;
    // The caller's options, before the boxes add their choices.
    PatchRunOptions m_base;
    PatchRunOptions m_options;
    PatchRunResult m_result;
    Counts m_counts;
    QList<PatchOfficerKey> m_lines;
    // Where the player set a box: ticked or not.
    QHash<PatchOfficerKey, bool> m_chosen;
};

// The preview as a dialog: what the patches would do, a summary, a filter by status, and 適用
// (or 外す for taking patches back) and キャンセル. Accepting it applies nothing; the caller
// applies the model's edits.
class PatchPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PatchPreviewDialog(const QList<ScenarioData> &scenarios, const QList<Patch> &patches,
        const PatchRunOptions &options, QWidget *parent = nullptr);

    PatchPreviewModel &model() { return *m_model; }
    QTreeView &view() { return *m_view; }
    // Shows only the lines of one status; nullopt shows every line.
    void showStatus(std::optional<PatchStatus> status);

protected:
    // Space ticks or unticks the box of the current line, whichever of its columns is current.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void fitColumns();

    PatchPreviewModel *m_model = nullptr;
    QSortFilterProxyModel *m_filter = nullptr;
    QTreeView *m_view = nullptr;
    QLabel *m_summary = nullptr;
    QComboBox *m_statusChoice = nullptr;
    QPushButton *m_apply = nullptr;
};
