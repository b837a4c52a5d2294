#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Puts every key press of the number box it is installed on before a handler, which answers
// whether the key reaches the box.
class NumberKeyFilter : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(const QKeyEvent &key)>;

    NumberKeyFilter(Handler handler, QObject *parent);

    // Whether a key may reach a number box: digits, backspace, focus keys, keys that type no
    // printable character, select-all and copy pass; any other typed character, cut, paste and
    // the box's own undo and redo do not.
    static bool passes(const QKeyEvent &key);

    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z: the window's undo and redo, wherever the focus is.
    static bool isHistoryKey(const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
};
