/*
 * Carries a ListUpdate out on the list widget in a fixed order: refill, single line changes,
 * scroll position, selection. The list's signals are blocked while lines change and while the
 * current row is set, so the selection handler runs only through showSelected.
 */
#include "OfficerListView.h"

#include "roster/ListUpdate.h"
#include "roster/OfficerList.h"

#include <QListWidget>
#include <QSignalBlocker>

OfficerListView::OfficerListView(QListWidget *list, std::function<void()> selectionHandler)
    : m_list(list)
    , m_selectionHandler(std::move(selectionHandler))
{
}

void OfficerListView::apply(const ListUpdate &update)
{
    // Read before any line changes, since the rows shift afterwards. -1 finds no item below, so
    // the scroll position is then left alone.
    const int topRow = update.keepScroll ? firstVisibleRow() : -1;
    {
        const QSignalBlocker blocker(m_list);
        if (update.refill)
            fill(*update.refill);
        for (const ListUpdate::Line &line : update.lines) {
            switch (line.change) {
            case ListUpdate::Line::Insert:
                m_list->insertItem(line.row, line.text);
                break;
            case ListUpdate::Line::Remove:
                // takeItem gives up ownership, so the item must be deleted here.
                delete m_list->takeItem(line.row);
                break;
            case ListUpdate::Line::Rename:
                if (QListWidgetItem *item = m_list->item(line.row)) {
                    const QString old = item->text();
                    // The line keeps its own prefix; only the text after it is replaced.
                    item->setText(old.left(linePrefixLength(old)) + line.text);
                }
                break;
            }
        }
    }
    if (QListWidgetItem *top = m_list->item(topRow))
        m_list->scrollToItem(top, QAbstractItemView::PositionAtTop);
    // A row outside the list leaves the selection as it is and does not run the handler.
    if (update.select >= 0 && update.select < m_list->count())
        select(update.select);
}

void OfficerListView::select(int row)
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(row);
    }
    // Scrolls only if the line is out of view, so a scroll position just restored by apply mostly
    // survives.
    if (QListWidgetItem *item = m_list->item(row))
        m_list->scrollToItem(item);
    showSelected();
}

void OfficerListView::showSelected()
{
    m_selectionHandler();
}

int OfficerListView::selectedRow() const
{
    return m_list->currentRow();
}

int OfficerListView::lineCount() const
{
    return m_list->count();
}

QStringList OfficerListView::lines() const
{
    QStringList lines;
    lines.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row)
        lines.append(m_list->item(row)->text());
    return lines;
}

void OfficerListView::fill(const QStringList &lines)
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_list->addItems(lines);
    m_list->setUpdatesEnabled(true);
}

int OfficerListView::firstVisibleRow() const
{
    return m_list->indexAt(m_list->viewport()->rect().topLeft()).row();
}
