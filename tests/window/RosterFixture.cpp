/*
 * Builds an archive from officer lists, starts the program on it and compares what the program
 * holds, shows and saves with the same lists. Data goes through the encoder into a file on the
 * test platform, and comes back through a save and a fresh decode. The window exists only after
 * start, so the checks and clicks on it need that call first.
 */
#include "RosterFixture.h"
#include "WindowControls.h"

#include "roster/OfficerList.h"
#include "scenario/Globals.h"
#include "scenario/Taiki.h"
#include "window/Main.h"
#include "window/Translations.h"
#include "window/frmVELMO.h"

#include <QListWidget>
#include <QTest>

RosterFixture::RosterFixture()
    : m_platform(std::make_unique<TestPlatform>())
{
    loadTranslations();
}

RosterFixture::~RosterFixture()
{
    // The window goes first, so the platform still exists while the window's destructor runs.
    m_window.reset();
    m_platform.reset();
}

frmVELMO &RosterFixture::start(const QList<Roster> &scenarios, const QStringList &files)
{
    BlockList blocks;
    // One block per scenario, in order: block i of the archive is scenario i, which expectRoster
    // relies on when it compares the saved blocks.
    for (const Roster &officers : scenarios)
        blocks.append({block(officers)});
    GVar_LS11 = std::make_unique<clsLS11>();
    const std::optional<QByteArray> archive = GVar_LS11->EncodeLS11(blocks);
    if (!archive)
        qFatal("the test archive cannot be encoded");
    m_platform->writeFile(QStringLiteral("taiki.kvx"), *archive);
    m_window = Main(files);
    if (!m_window)
        qFatal("the program did not start");
    return *m_window;
}

// A failed save gives an empty list, which expectRoster then reports as a wrong block count.
BlockList RosterFixture::saveAndReadBack()
{
    if (!GSub_SaveTaiki())
        return {};
    clsLS11 codec;
    return codec.DecodeLS11(m_platform->readFile(QStringLiteral("taiki.kvx")));
}

void RosterFixture::clickLine(int row)
{
    QListWidget *list = lstName(*m_window);
    // Choosing the row that is already current emits no change signal.
    list->setCurrentRow(row);
}

void RosterFixture::expectMessages(const QList<TestPlatform::Message> &expected) const
{
    RosterData::expectMessages(*m_platform, expected);
}

// A failed comparison returns from here only; the calling test runs on. The selected row must
// exist, so an empty roster cannot be checked.
void RosterFixture::expectRoster(const QList<Roster> &scenarios, int shown, int selected)
{
    const Roster &expected = scenarios.at(shown);
    QCOMPARE(GVar_ScenarioNo, shown);
    QCOMPARE(heldRoster(shown), expected);
    QStringList lines;
    for (qsizetype i = 0; i < expected.size(); ++i)
        lines.append(officerLine(qint32(i), expected.at(i).NameData));
    QCOMPARE(listLines(*m_window), lines);

    QListWidget *list = lstName(*m_window);
    QCOMPARE(list->currentRow(), selected);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *> {list->item(selected)});
    // A partly visible line is enough.
    QVERIFY(list->viewport()->rect().intersects(list->visualItemRect(list->item(selected))));
    QCOMPARE(GVar_OfficerNo, selected);
    QCOMPARE(shownYearAndFace(*m_window), yearAndFace(expected.at(selected)));

    // This rewrites taiki.kvx, so the check itself changes the stored file.
    const BlockList saved = saveAndReadBack();
    QCOMPARE(saved.size(), scenarios.size());
    for (qsizetype i = 0; i < scenarios.size(); ++i)
        QCOMPARE(saved.at(i).Data, block(scenarios.at(i)));
}

QString shownYearAndFace(const frmVELMO &window)
{
    return txtAppData(window, 0)->text() + u' ' + txtPrsData(window, 28)->text();
}

QString yearAndFace(const OfficerDetail &officer)
{
    // Toujounen counts from 1454: a stored 6 with face 12 gives "1460 12".
    return QString::number(officer.AppData.Toujounen + 1454) + u' '
        + QString::number(officer.NameData.Kaobangou);
}

QStringList listLines(const frmVELMO &window)
{
    QStringList lines;
    const QListWidget *list = lstName(window);
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

QList<QListWidgetItem *> listItems(const frmVELMO &window)
{
    QList<QListWidgetItem *> items;
    const QListWidget *list = lstName(window);
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row));
    return items;
}
