#pragma once

#include <QListWidget>

// The officer list. Its highlighted line is the officer the window shows and every roster button
// acts on, so while the list has lines exactly the current one is highlighted, whatever the mouse
// or the keyboard does; and only the left button selects or double-clicks (a double-click renames).
class OfficerListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit OfficerListWidget(QWidget *parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Highlights the current line when something left it unhighlighted.
    void keepCurrentHighlighted();
};
