/*
 * Builds the window's three menus once and afterwards keeps the undo and redo items in step with
 * the roster's history. The constructor passes each title and command to addMenu and addItem,
 * which give menu and item an object name and connect the item's trigger through SlotGuard. Undo
 * and redo begin without a step name and disabled; updateHistoryItems later reads both ends of the
 * history into them. Both stages take their wording from undoText and redoText, so the letters in
 * brackets stay the same whatever step is named.
 */
#include "MenuBar.h"

#include "SlotGuard.h"

#include "roster/RosterHistory.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &title)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    // remove() changes the string it is called on, hence the copy: "ファイル(&F)" is announced as
    // "ファイル(F)" while the title keeps its mnemonic.
    menu->setAccessibleName(QString(title).remove(QLatin1Char('&')));
    // A menu is a window of its own and would otherwise be drawn in the application's font.
    menu->setFont(bar->font());
    return menu;
}

QAction *addItem(QWidget &window, QMenu *menu, const char *name, const QString &text,
    const std::function<void()> &command, const QList<QKeySequence> &keys = {})
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    SlotGuard::connect(action, &QAction::triggered, &window, command);
    return action;
}

// A name shown as it is: "&" would otherwise mark the next letter as the item's key.
QString withStepName(const QString &text, const QString &stepName)
{
    if (stepName.isEmpty())
        return text;
    // A step named "A&B" gives "元に戻す(&U)「A&&B」", which the menu draws as 「A&B」 with U still the
    // item's only letter.
    return text + u'「' + QString(stepName).replace(u'&', QStringLiteral("&&")) + u'」';
}

} // namespace

// The window is the Qt parent of this object and of the bar, so it deletes both; the menus in turn
// own the actions that m_undo and m_redo point to.
MenuBar::MenuBar(QWidget &window, const MenuCommands &commands)
    : QObject(&window)
    , m_bar(new QMenuBar(&window))
{
    m_bar->setObjectName(QStringLiteral("menuBar"));
    m_bar->setAccessibleName(QStringLiteral("メニュー"));

    QMenu *file = addMenu(m_bar, "menuFile", QStringLiteral("ファイル(&F)"));
    addItem(window, file, "actionSave", QStringLiteral("保存(&S)"), commands.save,
        {QKeySequence(Qt::ControlModifier | Qt::Key_S)});
    file->addSeparator();
    addItem(window, file, "actionApplyPatches", QStringLiteral("パッチを当てる(&P)…"),
        commands.applyPatches);
    addItem(window, file, "actionRevertPatches", QStringLiteral("パッチを外す(&R)…"),
        commands.revertPatches);
    addItem(window, file, "actionExportPatch", QStringLiteral("変更をパッチに書き出す(&E)…"),
        commands.exportPatch);
    file->addSeparator();
    addItem(window, file, "actionExit", QStringLiteral("終了(&X)"), commands.exit);

    // Bound as they are: QKeySequence::Redo has no Ctrl+Y on X11.
    QMenu *edit = addMenu(m_bar, "menuEdit", QStringLiteral("編集(&E)"));
    m_undo = addItem(window, edit, "actionUndo", undoText(QString()), commands.undo,
        {QKeySequence(Qt::ControlModifier | Qt::Key_Z)});
    m_redo = addItem(window, edit, "actionRedo", redoText(QString()), commands.redo,
        {QKeySequence(Qt::ControlModifier | Qt::Key_Y),
            QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z)});

    QMenu *help = addMenu(m_bar, "menuHelp", QStringLiteral("ヘルプ(&H)"));
    addItem(window, help, "actionAbout", QStringLiteral("バージョン情報(&A)"), commands.about);

    // Nothing to undo until the history starts with the roster loaded (Form_Load), which updates
    // these.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
}

QString MenuBar::undoText(const QString &stepName)
{
    return withStepName(QStringLiteral("元に戻す(&U)"), stepName);
}

QString MenuBar::redoText(const QString &stepName)
{
    return withStepName(QStringLiteral("やり直し(&R)"), stepName);
}

// Both items are refreshed together, since taking a step back changes what can be redone as well.
// A disabled action ignores its shortcuts too, so setEnabled governs the keys along with the menu.
void MenuBar::updateHistoryItems()
{
    const RosterHistory &history = rosterHistory();
    m_undo->setText(undoText(history.undoName()));
    m_undo->setEnabled(history.canUndo());
    m_redo->setText(redoText(history.redoName()));
    m_redo->setEnabled(history.canRedo());
}
