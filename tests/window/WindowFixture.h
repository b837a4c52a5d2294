#pragma once

#include "support/TestPlatform.h"

#include "codec/BlockData.h"
#include "scenario/Records.h"

#include <QList>

#include <memory>

class frmVELMO;

// A window opened on an archive made by the test: each scenario a list of officers.
class WindowFixture
{
public:
    using Roster = QList<OfficerDetail>;

    WindowFixture();
    ~WindowFixture();

    // An officer whose every value lies inside its box's limits and has a choice, with the
    // carried bits set so that a write that touches them shows.
    static OfficerDetail ordinaryOfficer();
    // The 70 bytes of one officer, as an exchange file holds them.
    static QByteArray officerBytes(const OfficerDetail &officer);
    static OfficerDetail officerOfBytes(const QByteArray &bytes);
    static QByteArray block(const Roster &officers);

    // Writes the archive of these blocks as taiki.kvx, loads it and opens the window as the
    // program does, first scenario and first officer shown.
    frmVELMO &open(const BlockList &blocks);
    frmVELMO &open(const QList<Roster> &scenarios);

    // The officer shown, as held in memory.
    static OfficerDetail shownOfficer();
    // What the last save wrote, decoded.
    BlockList writtenBlocks();

    TestPlatform &platform() { return *m_platform; }
    frmVELMO &window() { return *m_window; }

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<frmVELMO> m_window;
};
