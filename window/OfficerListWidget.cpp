#include "OfficerListWidget.h"

#include <QMouseEvent>

namespace {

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
