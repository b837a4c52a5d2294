#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

// The window's controls, found by their object names: the names the program gives them, a member
// of an array's with its index ("txtPrsData_3"). A missing control ends the test run at once.

template<typename Control>
Control *control(const QWidget &window, const QString &name)
{
    auto *found = window.findChild<Control *>(name);
    if (!found)
        qFatal("the window has no control %s", qPrintable(name));
    return found;
}

template<typename Control>
Control *member(const QWidget &window, const char *array, int index)
{
    return control<Control>(window, QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index));
}

inline QListWidget *lstName(const QWidget &window)
{
    return control<QListWidget>(window, QStringLiteral("lstName"));
}

inline QComboBox *cmbScenario(const QWidget &window)
{
    return control<QComboBox>(window, QStringLiteral("cmbScenario"));
}

inline QLineEdit *txtSearch(const QWidget &window)
{
    return control<QLineEdit>(window, QStringLiteral("txtSearch"));
}

inline QPushButton *button(const QWidget &window, const char *name)
{
    return control<QPushButton>(window, QLatin1String(name));
}

inline QLineEdit *txtAppData(const QWidget &window, int index)
{
    return member<QLineEdit>(window, "txtAppData", index);
}

inline QLineEdit *txtPrsData(const QWidget &window, int index)
{
    return member<QLineEdit>(window, "txtPrsData", index);
}

// Every number box of the two frames.
inline QList<QLineEdit *> numberBoxes(const QWidget &window)
{
    static const QRegularExpression names(QStringLiteral("^txt(App|Prs)Data_\\d+$"));
    return window.findChildren<QLineEdit *>(names);
}
