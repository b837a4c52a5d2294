#include "OfficerListWidget.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

class LineDelegate : public QStyledItemDelegate
{
public:
    explicit LineDelegate(OfficerListWidget *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = m_list->lineFont(index.row());
        option->fontMetrics = QFontMetrics(option->font);
    }

private:
    OfficerListWidget *m_list;
};

bool isLeftButtonEvent(const QMouseEvent *event)
{
    return event->button() == Qt::LeftButton;
}

} // namespace

OfficerListWidget::OfficerListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Items removed or moved in code can leave the current line without its highlight until the
    // roster operation selects a line; also in between the two must agree.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        &OfficerListWidget::keepCurrentHighlighted);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A selection that moved to another line is followed by its change of current line;
        // only an emptied one must be undone here.
        if (selectionModel()->selectedIndexes().isEmpty())
            keepCurrentHighlighted();
    });
    setItemDelegate(new LineDelegate(this));
}

void OfficerListWidget::setLineMarks(std::function<bool(int row)> marked)
{
    m_marked = std::move(marked);
    marksChanged();
}

void OfficerListWidget::marksChanged()
{
    viewport()->update();
}

QFont OfficerListWidget::lineFont(int row) const
{
    QFont line = font();
    if (m_marked && row >= 0 && row < count() && m_marked(row))
        line.setBold(true);
    return line;
}

QItemSelectionModel::SelectionFlags OfficerListWidget::selectionCommand(
    const QModelIndex &index, const QEvent *) const
{
    // No toggling off with Ctrl, no clearing by a click beside the lines.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void OfficerListWidget::keepCurrentHighlighted()
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void OfficerListWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isLeftButtonEvent(event)) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void OfficerListWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isLeftButtonEvent(event)) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void OfficerListWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isLeftButtonEvent(event)) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void OfficerListWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging with another button must not sweep the highlight along.
    if (!(event->buttons() & Qt::LeftButton) && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}
