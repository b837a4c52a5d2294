#pragma once

#include "RosterData.h"

#include "codec/BlockData.h"

#include <QList>
#include <QString>

#include <memory>

class QListWidgetItem;
class frmVELMO;

// A running editor on a small archive of our own: each scenario a list of officers with
// distinctive bytes everywhere, the hidden ones included.
class RosterFixture : public RosterData
{
public:
    RosterFixture();
    ~RosterFixture();

    // Writes the archive of these scenarios as taiki.kvx and starts the program on it, with
    // these files on its command line.
    frmVELMO &start(const QList<Roster> &scenarios, const QStringList &files = {});

    // Saves, as the save button does, and decodes what was written.
    BlockList saveAndReadBack();

    // Chooses a line as the user's click does.
    void clickLine(int row);

    // The messages shown so far, in order: prompt, icon and title.
    void expectMessages(const QList<TestPlatform::Message> &expected) const;

    // What an operation on scenario shown must leave: its officers held as scenarios[shown], one
    // numbered line each, line selected highlighted, in view and its officer on display; and
    // saving writes every scenario's block as given.
    void expectRoster(const QList<Roster> &scenarios, int shown, int selected);

    TestPlatform &platform() { return *m_platform; }
    frmVELMO &window() { return *m_window; }

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<frmVELMO> m_window;
};

// The list's lines as shown.
QStringList listLines(const frmVELMO &window);
// The list's line objects: an operation that rebuilds only its own lines leaves the others' alone.
QList<QListWidgetItem *> listItems(const frmVELMO &window);

// The appearance year and face number the window shows, which tell whose details are on view.
QString shownYearAndFace(const frmVELMO &window);
QString yearAndFace(const OfficerDetail &officer);
