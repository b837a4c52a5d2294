#pragma once

#include <QStringList>

#include <functional>

class QListWidget;
struct ListUpdate;

// The officer list on screen: carries out what a roster operation says the lines and the
// selection must do. Selecting a line runs the list's selection handler once, also when the line
// was selected already.
class OfficerListView
{
public:
    OfficerListView(QListWidget *list, std::function<void()> selectionHandler);

    // Changes the lines with the list's signals blocked: Qt would report each removal of the
    // selected line as a new selection.
    void apply(const ListUpdate &update);

    // Makes row the selected line, brings it into view and runs the selection handler.
    void select(int row);
    // Runs the selection handler for the line already selected.
    void showSelected();

    int selectedRow() const;
    int lineCount() const;
    QStringList lines() const;

private:
    // Replaces every line while the list is hidden; selects nothing.
    void fill(const QStringList &lines);
    int firstVisibleRow() const;

    QListWidget *m_list;
    std::function<void()> m_selectionHandler;
};
