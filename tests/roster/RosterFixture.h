#pragma once

#include "support/TestPlatform.h"

#include "codec/BlockData.h"
#include "scenario/Records.h"

#include <QList>
#include <QString>

#include <memory>

class QListWidgetItem;
class frmVELMO;

// A running editor on a small archive of our own: each scenario a list of officers with
// distinctive bytes everywhere, the hidden ones included.
class RosterFixture
{
public:
    using Roster = QList<OfficerDetail>;

    RosterFixture();
    ~RosterFixture();

    // An officer whose every byte follows from seed, named sei and mei.
    static OfficerDetail officer(int seed, const QString &sei, const QString &mei);
    // A number in full-width digits, two bytes each in a name (at most three of them).
    static QString wideNumber(int number);
    // count officers with the surname "武将" and their seed as given name, seeds from firstSeed.
    static Roster roster(int count, int firstSeed = 1);

    static QByteArray block(const Roster &officers);

    // Writes the archive of these scenarios as taiki.kvx and starts the program on it.
    frmVELMO &start(const QList<Roster> &scenarios);

    // Saves, as the save button does, and decodes what was written.
    BlockList saveAndReadBack();

    // The current scenario's officers as held in memory.
    static Roster heldRoster(int scenario);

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
