#pragma once

#include "support/TestPlatform.h"

#include "roster/ListUpdate.h"
#include "scenario/Records.h"

#include <QList>
#include <QString>

// Officers for the roster tests: each with distinctive bytes everywhere, the hidden ones included.
class RosterData
{
public:
    using Roster = QList<OfficerDetail>;

    // An officer whose every byte follows from seed, named sei and mei.
    static OfficerDetail officer(int seed, const QString &sei, const QString &mei);
    // A number in full-width digits, two bytes each in a name (at most three of them).
    static QString wideNumber(int number);
    // count officers with the surname "武将" and their seed as given name, seeds from firstSeed.
    static Roster roster(int count, int firstSeed = 1);

    static QByteArray block(const Roster &officers);

    // A scenario's officers as held in memory.
    static Roster heldRoster(int scenario);

    // The messages shown so far are these, in order: prompt, icon and title.
    static void expectMessages(
        const TestPlatform &platform, const QList<TestPlatform::Message> &expected);
};

// The scenarios held in memory as loading leaves them, with no window: scenario `shown` listed and
// officer `selected` selected, as the scenario list and the officer list would have set them.
class ScenarioFixture : public RosterData
{
public:
    explicit ScenarioFixture(const QList<Roster> &scenarios, int shown = 0, int selected = 0);
    ~ScenarioFixture();

    // The list's lines after update, applied to `lines` as the window's list view does; a Rename
    // keeps the line's number. The selection is the view's business and is not applied.
    static QStringList applied(QStringList lines, const ListUpdate &update);

    TestPlatform &platform() { return m_platform; }

private:
    TestPlatform m_platform;
};
