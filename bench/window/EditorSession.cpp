#include "EditorSession.h"

#include "roster/OfficerList.h"
#include "roster/RosterHistory.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "window/Main.h"
#include "window/SlotGuard.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QSignalBlocker>

EditorSession::EditorSession(const QByteArray &archive)
{
    QCoreApplication::instance()->installEventFilter(this);
    loadTranslations();
    m_platform.writeArchive(archive);
    m_window = Main();
    m_window->activateWindow();
    settle();
    expectNoMessage("start-up");
}

EditorSession::~EditorSession()
{
    SlotGuard::activate(false);
    m_window.reset();
    writableScenarios().clear();
}

void EditorSession::settle()
{
    // A pass may post more work (a delayed item layout, a second update); a few passes suffice.
    for (int pass = 0; pass < 8; ++pass) {
        const int before = m_paints;
        QCoreApplication::processEvents();
        if (m_paints == before)
            return;
    }
}

qint64 EditorSession::timed(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    settle();
    return timer.nsecsElapsed();
}

namespace {

// A list of its own, which the program's next change does not have to copy first.
template<typename Record>
QList<Record> ownCopy(const QList<Record> &records, qsizetype count)
{
    return QList<Record>(records.cbegin(), records.cbegin() + count);
}

} // namespace

void EditorSession::keepRoster()
{
    const ScenarioData &shown = GVar_Scenario.at(GVar_ScenarioNo);
    const qsizetype count = shown.NameData.size();
    m_kept[GVar_ScenarioNo] = {ownCopy(shown.AppData, count), ownCopy(shown.PrsData, count),
        ownCopy(shown.NameData, count)};
}

void EditorSession::restoreRoster(qsizetype officers)
{
    const ScenarioData &kept = m_kept.at(GVar_ScenarioNo);
    const qsizetype count = officers < 0 ? kept.NameData.size() : officers;
    writableScenarios()[GVar_ScenarioNo] = {
        ownCopy(kept.AppData, count), ownCopy(kept.PrsData, count), ownCopy(kept.NameData, count)};
    // The steps that led here are of a roster that is gone.
    rosterHistory().clear();
    // As deleting refills the list: every line anew, no line selected and no handler run.
    auto *list = control<QListWidget>(QStringLiteral("lstName"));
    {
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(officerLines());
    }
    settle();
}

qsizetype EditorSession::keptCount() const
{
    return m_kept.at(GVar_ScenarioNo).NameData.size();
}

void EditorSession::expectNoMessage(const char *action) const
{
    if (!m_platform.messages.isEmpty())
        qFatal("%s showed a message: %s", action, qPrintable(m_platform.messages.constLast()));
}

QObject *EditorSession::findControl(const QString &name) const
{
    QObject *found = m_window->findChild<QWidget *>(name);
    if (!found)
        qFatal("the window has no control %s", qPrintable(name));
    return found;
}

bool EditorSession::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++m_paints;
    return QObject::eventFilter(watched, event);
}
