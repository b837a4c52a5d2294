#pragma once

#include "BenchPlatform.h"

#include "scenario/Records.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class frmVELMO;

// The editor started through Main on an archive of the benchmark's own, with a count of every
// paint the application makes.
class EditorSession : public QObject
{
    Q_OBJECT

public:
    explicit EditorSession(const QByteArray &archive);
    ~EditorSession() override;

    frmVELMO &window() { return *m_window; }

    // The window's control of this object name; found once, so that a timed action pays no search.
    template<typename Control>
    Control *control(const QString &name)
    {
        QObject *&found = m_controls[name];
        if (!found)
            found = findControl(name);
        return static_cast<Control *>(found);
    }

    // Runs the events the last action caused, the layout and paint among them, until a pass paints
    // nothing more.
    void settle();

    // Nanoseconds the action takes together with the events and paint it causes.
    qint64 timed(const std::function<void()> &action);

    // Paint events of widgets since the session began.
    int paints() const { return m_paints; }

    // Keeps a copy of the shown scenario's officers; restoreRoster puts the first `officers` of
    // that scenario's copy back (all with -1) and fills the list anew, with no line selected.
    // Actions that change the roster so start every run from the same officers.
    void keepRoster();
    void restoreRoster(qsizetype officers = -1);
    qsizetype keptCount() const;

    // Stops the benchmark when the program showed a message: the action measured was not the
    // one meant.
    void expectNoMessage(const char *action) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *findControl(const QString &name) const;

    BenchPlatform m_platform;
    std::unique_ptr<frmVELMO> m_window;
    int m_paints = 0;
    std::map<qint32, ScenarioData> m_kept; // by scenario
    QHash<QString, QObject *> m_controls;
};
