#pragma once

#include <QListWidget>

#include <functional>

// The officer list. Its highlighted line is the officer the window shows and every roster button
// acts on, so while the list has lines exactly the current one is highlighted, whatever the mouse
// or the keyboard does; and only the left button selects or double-clicks (a double-click renames).
class OfficerListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit OfficerListWidget(QWidget *parent = nullptr);

    // Which lines stand in bold, their text unchanged: asked as a line is drawn, so that marking
    // costs no pass over the lines, and a line inserted or removed takes no bookkeeping.
    // marksChanged() draws the lines anew.
    void setLineMarks(std::function<bool(int row)> marked);
    void marksChanged();
    // The type line row is drawn in.
    QFont lineFont(int row) const;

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

    std::function<bool(int row)> m_marked;
};
