/*
 * Builds officers from seeds and fills the global scenario store for the life of a fixture. Seeded
 * bytes become records, names are written over them, and rosters, blocks and scenarios are put
 * together from the results, so that a test can compare what it put in with what is held or
 * written later. Scenarios, selection and history are global, so two fixtures must not be alive at
 * once: the second would replace what the first set up.
 */
#include "RosterData.h"

#include "roster/NameText.h"
#include "roster/OfficerList.h"
#include "roster/RosterHistory.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"

#include <QRandomGenerator>
#include <QTest>

OfficerDetail RosterData::officer(int seed, const QString &sei, const QString &mei)
{
    // The same seed gives the same 70 bytes on each run, so expected officers can be built again
    // instead of being kept. The names go in last because the random bytes fill their place too.
    QRandomGenerator random {quint32(seed)};
    QByteArray bytes(70, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    OfficerDetail detail = Fnc_ReadDetail(bytes, 0);
    storeSurname(detail.NameData, sei);
    storeGivenName(detail.NameData, mei);
    return detail;
}

QString RosterData::wideNumber(int number)
{
    QString digits = QString::number(number);
    for (QChar &digit : digits)
        digit = QChar(char16_t(digit.unicode() - u'0' + u'０'));
    return digits;
}

RosterData::Roster RosterData::roster(int count, int firstSeed)
{
    Roster officers;
    for (int seed = firstSeed; seed < firstSeed + count; ++seed)
        officers.append(officer(seed, QStringLiteral("武将"), wideNumber(seed)));
    return officers;
}

QByteArray RosterData::block(const Roster &officers)
{
    QByteArray bytes(70 * officers.size(), '\0');
    for (qsizetype i = 0; i < officers.size(); ++i)
        Sub_PutDetail(bytes, officers.at(i), qint32(i));
    return bytes;
}

RosterData::Roster RosterData::heldRoster(int scenario)
{
    const ScenarioData &data = GVar_Scenario.at(scenario);
    Roster officers;
    for (qsizetype i = 0; i < data.AppData.size(); ++i)
        officers.append({data.AppData.at(i), data.PrsData.at(i), data.NameData.at(i)});
    return officers;
}

void RosterData::expectMessages(
    const TestPlatform &platform, const QList<TestPlatform::Message> &expected)
{
    const QList<TestPlatform::Message> &shown = platform.messages;
    // Sizes first, so that at(i) stays in range below. A failed comparison returns from this
    // function only; the calling test is marked failed but goes on.
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(shown.at(i).prompt, expected.at(i).prompt);
        QCOMPARE(shown.at(i).style, expected.at(i).style);
        QCOMPARE(shown.at(i).title, expected.at(i).title);
    }
}

ScenarioFixture::ScenarioFixture(const QList<Roster> &scenarios, int shown, int selected)
{
    // The history goes before the officers its steps refer to.
    rosterHistory().clear();
    writableScenarios().clear();
    for (const Roster &officers : scenarios) {
        ScenarioData scenario;
        for (const OfficerDetail &officer : officers) {
            scenario.AppData.append(officer.AppData);
            scenario.PrsData.append(officer.PrsData);
            scenario.NameData.append(officer.NameData);
        }
        writableScenarios().append(scenario);
    }
    GVar_ScenarioNo = shown;
    GVar_OfficerNo = selected;
}

ScenarioFixture::~ScenarioFixture()
{
    rosterHistory().clear();
    writableScenarios().clear();
    GVar_ScenarioNo = 0;
    GVar_OfficerNo = 0;
}

QStringList ScenarioFixture::applied(QStringList lines, const ListUpdate &update)
{
    // A refill comes first, then the line changes in order, each row counted in the list as the
    // changes before it left it.
    if (update.refill)
        lines = *update.refill;
    for (const ListUpdate::Line &line : update.lines) {
        switch (line.change) {
        case ListUpdate::Line::Insert:
            lines.insert(line.row, line.text);
            break;
        case ListUpdate::Line::Remove:
            lines.removeAt(line.row);
            break;
        case ListUpdate::Line::Rename: {
            QString &text = lines[line.row];
            text = text.left(linePrefixLength(text)) + line.text;
            break;
        }
        }
    }
    return lines;
}
