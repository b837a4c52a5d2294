/*
 * Previews what a patch run would do as a two-level tree, officers with their cells below, and
 * lets the player choose officer by officer before anything is taken over. The lines are laid down
 * once from the patches; a tick is stored as a choice, the whole run is repeated with the stored
 * choices, and the counts are taken anew from its result. The dialog puts a status filter between
 * model and view, so indexes from the view belong to the filter and changes go through it. A
 * signal after a tick's rerun refreshes the summary and the accept button.
 */
#include "PatchPreview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// This order is the order of the words in the summary and of the filter's choices. The values also
// index the four-place arrays of Counts through at(), which throws for a status of 4 or more.
constexpr std::array allStatuses {
    PatchStatus::Apply, PatchStatus::Applied, PatchStatus::Conflict, PatchStatus::NotFound};

// A top-level line (an officer) has id 0; a cell's line has its officer's row + 1.
constexpr quintptr officerLineId = 0;

// Drops the folder, so patches of the same name from different folders read alike in the preview.
QString fileNameOf(const Patch &patch)
{
    return QFileInfo(patch.fileName).fileName();
}

// As a string because QString::arg with several arguments takes only strings; that form fills all
// places in one pass, so a % in a filled-in text is not replaced again.
QString number(qsizetype value)
{
    return QString::number(value);
}

} // namespace

PatchPreviewModel::PatchPreviewModel(const QList<ScenarioData> &scenarios,
    const QList<Patch> &patches, const PatchRunOptions &options, QObject *parent)
    : QAbstractItemModel(parent)
    , m_scenarios(scenarios)
    , m_patches(patches)
    , m_base(options)
{
    // Rows run patch by patch: with patches of 2 and 3 officers, row 2 is {1, 0} and row 4 is {1,
    // 2}. The list never changes afterwards, so a row number stays good for the model's life.
    for (qsizetype patch = 0; patch < m_patches.size(); ++patch) {
        for (qsizetype officer = 0; officer < m_patches.at(patch).officers.size(); ++officer)
            m_lines.append({patch, officer});
    }
    run();
}

// Fills m_options, m_result and m_counts together; they agree only because nothing else sets them.
// Pointers from outcomeOf are stale after it.
void PatchPreviewModel::run()
{
    // Starts from the caller's options each time. Adding to the last run's options would leave an
    // officer in forced after the player unticked it.
    m_options = m_base;
    // Choices are passed on even for a line that has lost its box since, so they count again
    // should a later run give it one.
    for (auto chosen = m_chosen.cbegin(); chosen != m_chosen.cend(); ++chosen) {
        if (chosen.value())
            m_options.forced.insert(chosen.key());
        else
            m_options.skipped.insert(chosen.key());
    }
    m_result = runPatches(m_scenarios, m_patches, m_options);
    count();
}

// Tallies statuses for every officer the run reached, but changes only for officers that are
// really written.
void PatchPreviewModel::count()
{
    m_counts = {};
    for (const PatchOfficerKey &key : std::as_const(m_lines)) {
        const OfficerOutcome *outcome = outcomeOf(key);
        if (!outcome)
            continue;
        ++m_counts.officers.at(std::size_t(outcome->status));
        qsizetype written = 0;
        for (const CellOutcome &cell : outcome->cells) {
            ++m_counts.cells.at(std::size_t(cell.status));
            written += cell.written ? 1 : 0;
        }
        // Refused goes before skipped, so an officer that is both counts once. One that is neither
        // and has no written cell, such as one already applied, counts in none of the three.
        if (outcome->refused)
            ++m_counts.refusedOfficers;
        else if (outcome->skipped)
            ++m_counts.skippedOfficers;
        else if (written > 0) {
            ++m_counts.changedOfficers;
            m_counts.changedCells += written;
        }
    }
}

// Both places are checked since the result may hold fewer patches or officers than m_lines. The
// pointer leads into m_result and is good until the next run().
const OfficerOutcome *PatchPreviewModel::outcomeOf(const PatchOfficerKey &key) const
{
    if (key.first >= m_result.patches.size())
        return nullptr;
    const QList<OfficerOutcome> &officers = m_result.patches.at(key.first).officers;
    if (key.second >= officers.size())
        return nullptr;
    return &officers.at(key.second);
}

// Unchecked, unlike outcomeOf: the key must come from m_lines, which was built from these same
// patches.
const PatchOfficer &PatchPreviewModel::officerOf(const PatchOfficerKey &key) const
{
    return m_patches.at(key.first).officers.at(key.second);
}

// The one test for a box: data(), setData() and flags() all ask it, so a box is drawn exactly
// where it can be ticked.
bool PatchPreviewModel::hasBox(const PatchOfficerKey &key) const
{
    const OfficerOutcome *outcome = outcomeOf(key);
    return outcome
        && (outcome->status == PatchStatus::Apply || outcome->status == PatchStatus::Conflict);
}

// The player's choice wins over the status. Without one the status decides, and as the status is
// that of the last run, an untouched box may change when another one is ticked.
Qt::CheckState PatchPreviewModel::boxState(const PatchOfficerKey &key) const
{
    const auto chosen = m_chosen.constFind(key);
    if (chosen != m_chosen.cend())
        return chosen.value() ? Qt::Checked : Qt::Unchecked;
    const OfficerOutcome *outcome = outcomeOf(key);
    return outcome && outcome->status == PatchStatus::Apply ? Qt::Checked : Qt::Unchecked;
}

// A linear search through the lines; an officer that is not among them gives an invalid index.
QModelIndex PatchPreviewModel::officerIndex(qsizetype patch, qsizetype officer) const
{
    const qsizetype row = m_lines.indexOf(PatchOfficerKey {patch, officer});
    return row < 0 ? QModelIndex() : index(int(row), ScenarioColumn);
}

// The internal id carries the parent's row, so no node objects are needed. A cell below officer
// row 3 gets id 4; the + 1 keeps cells of officer row 0 apart from top-level lines.
QModelIndex PatchPreviewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, officerLineId);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

// Undoes the id of index(): id 4 leads back to officer row 3. The parent is given in the first
// column, the only one rowCount() lets have children.
QModelIndex PatchPreviewModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == officerLineId)
        return {};
    return createIndex(int(child.internalId() - 1), ScenarioColumn, officerLineId);
}

// Cells are counted from the patch, not from the run's result, so the tree keeps its shape
// whatever a run brings.
int PatchPreviewModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_lines.size());
    // Cells have no children, and an officer has them below its first column only, as Qt's views
    // expect.
    if (parent.internalId() != officerLineId || parent.column() != ScenarioColumn)
        return 0;
    return int(officerOf(m_lines.at(parent.row())).cells.size());
}

int PatchPreviewModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// The id alone tells the two kinds of line apart; less 1 it is the officer's row.
QVariant PatchPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == officerLineId)
        return officerData(index.row(), index.column(), role);
    return cellData(int(index.internalId() - 1), index.row(), index.column(), role);
}

// Numbers shown are one above the stored indexes: oldIndex 4 reads 番号 5. Taking back leads to the
// old place, applying to the new one; an addition taken back has no place to go to.
QString PatchPreviewModel::whatHappens(const PatchOfficer &officer) const
{
    const qsizetype cells = officer.cells.size();
    if (m_base.revert) {
        switch (officer.action) {
        case PatchAction::Change:
            return QStringLiteral("変更を戻す（%1 か所）").arg(cells);
        case PatchAction::Add:
            return QStringLiteral("追加を取り消す");
        case PatchAction::Delete:
            return QStringLiteral("削除を戻す（番号 %1 へ）").arg(officer.oldIndex + 1);
        case PatchAction::Move:
            return QStringLiteral("移動を戻す（番号 %1 へ）").arg(officer.oldIndex + 1);
        }
    }
    switch (officer.action) {
    case PatchAction::Change:
        return QStringLiteral("変更（%1 か所）").arg(cells);
    case PatchAction::Add:
        return QStringLiteral("追加（番号 %1 へ）").arg(officer.newIndex + 1);
    case PatchAction::Delete:
        return QStringLiteral("削除");
    case PatchAction::Move:
        return QStringLiteral("移動（番号 %1 へ）").arg(officer.newIndex + 1);
    }
    return {};
}

// Mixes the patch's own data with the outcome of the last run. The outcome may be null, so each
// use of it checks first and gives an empty value or the patch's data instead.
QVariant PatchPreviewModel::officerData(int row, int column, int role) const
{
    const PatchOfficerKey &key = m_lines.at(row);
    const PatchOfficer &officer = officerOf(key);
    const OfficerOutcome *outcome = outcomeOf(key);
    // An empty value here means that the view draws no box at all, which differs from an unticked
    // one.
    if (role == Qt::CheckStateRole)
        return column == ScenarioColumn && hasBox(key) ? QVariant(boxState(key)) : QVariant();
    if (role == StatusRole)
        return outcome ? QVariant(int(outcome->status)) : QVariant();
    // Only an officer with a reason gets a tooltip, worded by officerLine from the patches and the
    // result.
    if (role == Qt::ToolTipRole)
        return outcome && !outcome->reason.isEmpty()
            ? QVariant(officerLine(m_patches, m_result, key.first, key.second))
            : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ScenarioColumn:
        return QStringLiteral("シナリオ%1").arg(officer.scenario + 1);
    // Takes the first place that is known: where the officer stands, where the run puts it, then
    // the patch's old and new index. With oldIndex 11 but outcome index 13 the column shows 14. A
    // negative index means there is none.
    case NumberColumn: {
        qsizetype at = officer.oldIndex >= 0 ? officer.oldIndex : officer.newIndex;
        if (outcome && outcome->index >= 0)
            at = outcome->index;
        else if (outcome && outcome->resultIndex >= 0)
            at = outcome->resultIndex;
        return at >= 0 ? QVariant(number(at + 1)) : QVariant();
    }
    // The current name comes first, as the officer may be called otherwise than in the patch. Next
    // is the patch's old name, and the new one if the old is empty.
    case OfficerColumn: {
        if (outcome && !outcome->currentName.isEmpty())
            return outcome->currentName.joined();
        return officer.oldName.isEmpty() ? officer.newName().joined() : officer.oldName.joined();
    }
    case ItemColumn:
        return whatHappens(officer);
    case StatusColumn:
        return outcome ? QVariant(statusWord(outcome->status)) : QVariant();
    case PatchColumn:
        return fileNameOf(m_patches.at(key.first));
    default:
        return {};
    }
}

// cellRow must be a row of this officer in the patch; it is not checked against the patch's cells.
QVariant PatchPreviewModel::cellData(int officerRow, int cellRow, int column, int role) const
{
    if (officerRow < 0 || officerRow >= m_lines.size())
        return {};
    const PatchOfficerKey &key = m_lines.at(officerRow);
    const PatchCell &cell = officerOf(key).cells.at(cellRow);
    const OfficerOutcome *officer = outcomeOf(key);
    // Null when the run did not reach the officer or gave it fewer cells than the patch has; the
    // columns from the patch still show then.
    const CellOutcome *outcome
        = officer && cellRow < officer->cells.size() ? &officer->cells.at(cellRow) : nullptr;
    if (role == StatusRole)
        return outcome ? QVariant(int(outcome->status)) : QVariant();
    if (role == Qt::ToolTipRole)
        return outcome && outcome->status == PatchStatus::Conflict
            ? QVariant(cellLine(m_patches, m_options, m_result, key.first, key.second, cellRow))
            : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ItemColumn:
        return itemCaption(cell.item);
    case CurrentColumn:
        return outcome ? QVariant(outcome->current) : QVariant();
    case BeforeColumn:
        return cell.before;
    case AfterColumn:
        return cell.after;
    case StatusColumn:
        return outcome ? QVariant(statusWord(outcome->status)) : QVariant();
    // Blank for most cells: filled only where a kept patch holds the cell or the cell is in
    // conflict. keptBy counts in m_options.kept and setBy in m_patches, two different lists, and
    // below 0 means no patch.
    case PatchColumn:
        // Where patches disagree, the one whose value the cell holds; a kept one's value wins.
        if (outcome && outcome->keptBy >= 0 && outcome->keptBy < m_options.kept.size())
            return QStringLiteral("%1（残す）").arg(fileNameOf(m_options.kept.at(outcome->keptBy)));
        if (outcome && outcome->status == PatchStatus::Conflict && outcome->setBy >= 0
            && outcome->setBy < m_patches.size())
            return fileNameOf(m_patches.at(outcome->setBy));
        return {};
    default:
        return {};
    }
}

// Takes a tick on an officer's box and nothing else; false leaves the choices and the last result
// untouched.
bool PatchPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.internalId() != officerLineId
        || index.column() != ScenarioColumn)
        return false;
    const PatchOfficerKey key = m_lines.at(index.row());
    if (!hasBox(key))
        return false;
    // Anything but Checked is stored as unticked. From here on the officer has an explicit choice,
    // even if it equals the state the box began with.
    m_chosen.insert(key, value.value<Qt::CheckState>() == Qt::Checked);
    run();
    // Any line after this one may stand otherwise now, and each parent's cells are a block.
    const int last = int(m_lines.size()) - 1;
    // No model reset is needed, since rows and cells come from the patches and stay the same. The
    // view keeps its expanded lines and current line, and the filter tests changed lines again.
    emit dataChanged(this->index(0, 0), this->index(last, ColumnCount - 1));
    // dataChanged covers lines of one parent only, so each officer's cells need a signal of their
    // own. Officers without cells are passed over, as their last row would be -1.
    for (int row = 0; row <= last; ++row) {
        const QModelIndex officer = this->index(row, ScenarioColumn);
        const int cells = rowCount(officer);
        if (cells > 0)
            emit dataChanged(
                this->index(0, 0, officer), this->index(cells - 1, ColumnCount - 1, officer));
    }
    // Last, so that a listener finds the new result and the views already told of it.
    emit rerun();
    return true;
}

// Checkable follows the status of the last run, so a line can gain or lose its box after a tick
// elsewhere.
Qt::ItemFlags PatchPreviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == officerLineId && index.column() == ScenarioColumn
        && hasBox(m_lines.at(index.row())))
        flags |= Qt::ItemIsUserCheckable;
    // Spares the view from asking cells for children.
    if (index.internalId() != officerLineId)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant PatchPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ScenarioColumn:
        return QStringLiteral("シナリオ");
    case NumberColumn:
        return QStringLiteral("番号");
    case OfficerColumn:
        return QStringLiteral("武将");
    case ItemColumn:
        return QStringLiteral("内容・項目");
    case CurrentColumn:
        return QStringLiteral("現在");
    case BeforeColumn:
        return QStringLiteral("変更前");
    case AfterColumn:
        return QStringLiteral("変更後");
    case StatusColumn:
        return QStringLiteral("状態");
    case PatchColumn:
        return QStringLiteral("パッチ");
    default:
        return {};
    }
}

// Gives the totals by status, then what would change. With 2 changed officers, 5 changed cells and
// 1 officer skipped, the applying form ends 当てるのは 2 人、5 か所（1 人はそのまま）。
QString PatchPreviewModel::summary() const
{
    const auto byStatus = [](const std::array<qsizetype, 4> &counts) {
        QStringList parts;
        for (const PatchStatus status : allStatuses)
            parts.append(statusWord(status) + u' ' + number(counts.at(std::size_t(status))));
        return parts.join(QStringLiteral("、"));
    };
    qsizetype officers = 0;
    qsizetype cells = 0;
    // The totals are sums over the statuses, so they cover only lines the last run reached.
    for (std::size_t i = 0; i < allStatuses.size(); ++i) {
        officers += m_counts.officers.at(i);
        cells += m_counts.cells.at(i);
    }
    QString line = QStringLiteral("武将 %1 人（%2）、%3 か所（%4）。")
                       .arg(number(officers), byStatus(m_counts.officers), number(cells),
                           byStatus(m_counts.cells));
    if (m_counts.changedCells == 0)
        return line + QStringLiteral("変更はありません。");
    const QString verb = m_base.revert ? QStringLiteral("外す") : QStringLiteral("当てる");
    line += QStringLiteral("%1のは %2 人、%3 か所")
                .arg(verb, number(m_counts.changedOfficers), number(m_counts.changedCells));
    // Officers refused by the rules and those left by the player are told as one number.
    const qsizetype left = m_counts.refusedOfficers + m_counts.skippedOfficers;
    if (left > 0)
        line += QStringLiteral("（%1 人はそのまま）").arg(number(left));
    return line + u'。';
}

// The order of steps matters: the widgets must exist before the signals that use them, and the
// layout before fitColumns(), which reads its margins.
PatchPreviewDialog::PatchPreviewDialog(const QList<ScenarioData> &scenarios,
    const QList<Patch> &patches, const PatchRunOptions &options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("patchPreview"));
    setWindowTitle(
        options.revert ? QStringLiteral("パッチを外す") : QStringLiteral("パッチを当てる"));
    setSizeGripEnabled(true);

    m_model = new PatchPreviewModel(scenarios, patches, options, this);
    m_filter = new QSortFilterProxyModel(this);
    // Keeps an officer visible when one of its cells has the chosen status though the officer has
    // another. Cells of other statuses stay hidden even below a matching officer.
    m_filter->setRecursiveFilteringEnabled(true);
    // Filters by the status number instead of the shown word, so rewording a status cannot break
    // the filter.
    m_filter->setFilterRole(PatchPreviewModel::StatusRole);
    m_filter->setFilterKeyColumn(PatchPreviewModel::StatusColumn);
    m_filter->setSourceModel(m_model);

    QStringList files;
    // Only this list of names is turned round for taking back; the model gets the patches in the
    // order given.
    for (const Patch &patch : patches)
        files.append(fileNameOf(patch));
    // Patches are taken back the last given first.
    if (options.revert)
        std::reverse(files.begin(), files.end());
    auto *order
        = new QLabel((options.revert ? QStringLiteral("外す順: ") : QStringLiteral("当てる順: "))
                + files.join(QStringLiteral(" → ")),
            this);
    order->setObjectName(QStringLiteral("patchOrder"));
    order->setWordWrap(true);
    // File names are shown as they are; with automatic format a name that looks like markup would
    // be rendered.
    order->setTextFormat(Qt::PlainText);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("patchSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);

    m_statusChoice = new QComboBox(this);
    m_statusChoice->setObjectName(QStringLiteral("patchStatusFilter"));
    // Carries no data, which the handler below reads as no filter.
    m_statusChoice->addItem(QStringLiteral("すべて"));
    for (const PatchStatus status : allStatuses)
        m_statusChoice->addItem(statusWord(status), int(status));
    auto *choiceLabel = new QLabel(QStringLiteral("表示(&S):"), this);
    choiceLabel->setBuddy(m_statusChoice);
    // Connected after the items are added: the first one added changes the current index, and
    // showStatus() would then use m_view before it is made.
    connect(m_statusChoice, &QComboBox::currentIndexChanged, this, [this](int chosen) {
        const QVariant status = m_statusChoice->itemData(chosen);
        showStatus(status.isValid() ? std::optional(PatchStatus(status.toInt())) : std::nullopt);
    });

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("patchLines"));
    // Lets the view take one row's height for all instead of measuring each line.
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_filter);
    m_view->installEventFilter(this);

    auto *buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(
        options.revert ? QStringLiteral("外す(&R)") : QStringLiteral("適用(&A)"),
        QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("patchApply"));
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("patchCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(choiceLabel);
    filterRow->addWidget(m_statusChoice);
    filterRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(order);
    layout->addWidget(m_summary);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    // The model's first run took place in its constructor, before this connection, so update() is
    // also called once by hand.
    connect(m_model, &PatchPreviewModel::rerun, this, &PatchPreviewDialog::update);
    update();
    m_view->expandAll();
    fitColumns();
    m_view->setFocus();
    // Gives Space a line to work on as soon as the dialog opens.
    if (m_filter->rowCount() > 0)
        m_view->setCurrentIndex(m_filter->index(0, PatchPreviewModel::ScenarioColumn));
}

// Handles plain Space only; with a modifier the key goes on to the view. Returning true stops the
// view from toggling the same box a second time.
bool PatchPreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // On a cell this finds the first column of that cell's line, not of its officer, so there
        // is no box and the key passes on.
        const QModelIndex box
            = m_view->currentIndex().siblingAtColumn(PatchPreviewModel::ScenarioColumn);
        if (box.flags().testFlag(Qt::ItemIsUserCheckable)) {
            const bool ticked = box.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            // The index belongs to the filter, so the change must go through it; the model would
            // misread the row.
            m_filter->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Needs m_summary and m_apply to exist. Accepting is possible only while the last run has changes,
// so unticking everything can disable the button.
void PatchPreviewDialog::update()
{
    m_summary->setText(m_model->summary());
    m_apply->setEnabled(m_model->result().changes());
}

void PatchPreviewDialog::showStatus(std::optional<PatchStatus> status)
{
    // The anchors make the whole number match: status 1 gives ^1$, which would not take in a 10.
    // An empty expression lets every line through.
    if (status)
        m_filter->setFilterRegularExpression(QRegularExpression(
            QStringLiteral("^%1$").arg(int(*status)), QRegularExpression::NoPatternOption));
    else
        m_filter->setFilterRegularExpression(QRegularExpression());
    // Lines that come back through the filter would otherwise appear folded.
    m_view->expandAll();
}

// Widths from the font, never from every line: measuring six thousand lines would cost more
// than showing them. Each column fits its caption and the longest text it usually holds.
void PatchPreviewDialog::fitColumns()
{
    const QFontMetrics metrics(m_view->font());
    const int padding = metrics.horizontalAdvance(QStringLiteral("　　"));
    // Room that only the first column needs beside its text: the tick box, the tree's indentation
    // and a gap.
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view)
        + m_view->indentation() + padding;
    // One entry for each column, in the order of the Column enum; a column added or moved there
    // must be added or moved here too.
    const std::array<std::pair<QString, int>, PatchPreviewModel::ColumnCount> widest {{
        {QStringLiteral("シナリオ6"), box},
        {QStringLiteral("9999"), 0},
        {QStringLiteral("武将武将武将"), 0},
        {QStringLiteral("登場データ・居城（999）"), 0},
        {QStringLiteral("武将武将9"), 0},
        {QStringLiteral("武将武将9"), 0},
        {QStringLiteral("武将武将9"), 0},
        {QStringLiteral("見つからない"), 0},
        {QStringLiteral("mod-name.csv"), 0},
    }};
    int total = 0;
    QHeaderView *header = m_view->header();
    for (int column = 0; column < PatchPreviewModel::ColumnCount; ++column) {
        const QString caption
            = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const auto &[text, extra] = widest.at(std::size_t(column));
        // The wider of caption and sample, plus the padding. With caption 48, text 60, extra 60
        // and padding 24 the column gets 120 + 24 = 144.
        const int width
            = qMax(metrics.horizontalAdvance(caption), metrics.horizontalAdvance(text) + extra)
            + padding;
        header->resizeSection(column, width);
        total += width;
    }
    header->setStretchLastSection(true);
    // Room for the vertical scroll bar is counted from the start, so that it does not push the
    // columns into scrolling sideways.
    const int frame = 2 * m_view->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const QMargins margins = layout()->contentsMargins();
    const int width = total + frame + margins.left() + margins.right();
    resize(width, qMax(metrics.height() * 30, sizeHint().height()));
    // At most 60 widths of M, so the dialog can be made narrower than its columns; qMin keeps the
    // minimum from exceeding the opening width.
    setMinimumWidth(qMin(width, metrics.horizontalAdvance(QLatin1Char('M')) * 60));
}
