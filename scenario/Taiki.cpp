/*
 * Moves the scenarios between the archive on disk and the tables in memory. Loading decodes the
 * file into blocks, sizes the scenario list to them and fills it entry by entry; saving builds the
 * blocks again, encodes them and writes the file. The loading and saving steps set GVar_ProcName
 * as they start, and the handlers pass it on, so a message names the procedure entered last.
 */
#include "Taiki.h"

#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "scenario/ArchiveAdvice.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/FileAccess.h"
#include "scenario/Globals.h"
#include "scenario/OfficerBlock.h"
#include "scenario/ScenarioStore.h"
#include "scenario/UnexpectedError.h"

#include <exception>

namespace {

const QString archiveFileName = QStringLiteral("taiki.kvx");

ScenarioData readScenario(const QByteArray &block)
{
    const qint32 count = officerCount(block.size());
    // A scenario without officers cannot be held: its tables would have no index at all.
    if (count == 0)
        throw RuntimeError::subscriptOutOfRange();
    ScenarioData scenario;
    scenario.AppData.reserve(count);
    scenario.PrsData.reserve(count);
    scenario.NameData.reserve(count);
    for (qint32 k = 0; k < count; ++k) {
        const OfficerDetail detail = Fnc_ReadDetail(block, k);
        scenario.AppData.append(detail.AppData);
        scenario.PrsData.append(detail.PrsData);
        scenario.NameData.append(detail.NameData);
    }
    return scenario;
}

QByteArray writeScenario(const ScenarioData &scenario)
{
    const qsizetype count = scenario.AppData.size();
    // Checked before the loop because at(j) needs index j to exist in all three arrays.
    if (scenario.PrsData.size() != count || scenario.NameData.size() != count)
        throw RuntimeError::subscriptOutOfRange();
    // The block gets its full size first, since the place of a record depends on the officer
    // count: with 3 officers it has 210 bytes, and officer 1's name record starts at 52 * 3 + 18 =
    // 174.
    QByteArray block(officerSize * count, '\0');
    for (qsizetype j = 0; j < count; ++j) {
        const OfficerDetail detail {
            scenario.AppData.at(j), scenario.PrsData.at(j), scenario.NameData.at(j)};
        Sub_PutDetail(block, detail, qint32(j));
    }
    return block;
}

} // namespace

QString archivePath()
{
    return programFilePath(archiveFileName);
}

void GSub_ReadTaiki()
{
    GVar_ProcName = "GSub_ReadTaiki";
    const QString path = programFilePath(archiveFileName);
    try {
        const std::optional<QByteArray> archive
            = GFnc_ReadFile(archiveFileName, true, missingArchiveAdvice(path));
        if (!archive)
            Platform::instance().endProgram();
        const BlockList blocks = GVar_LS11->DecodeLS11(*archive);
        // Must come before Sub_ReadData, which takes the number of scenarios to fill from this
        // list and adds none itself.
        writableScenarios() = QList<ScenarioData>(blocks.size());
        Sub_ReadData(blocks);
    } catch (const std::exception &error) {
        showUnexpectedError(error, GVar_ProcName, damagedArchiveAdvice(path));
        Platform::instance().endProgram();
    }
}

void Sub_ReadData(const BlockList &blocks)
{
    GVar_ProcName = "Sub_ReadData";
    // Blocks beyond the list's size are left unread. Too few blocks throw midway: with 3 entries
    // and 2 blocks, the first two entries have already been replaced.
    for (qsizetype s = 0; s < GVar_Scenario.size(); ++s) {
        if (s >= blocks.size())
            throw RuntimeError::subscriptOutOfRange();
        writableScenarios()[s] = readScenario(blocks.at(s).Data);
    }
}

bool GSub_SaveTaiki()
{
    GVar_ProcName = "GSub_SaveTaiki";
    // A failed save must keep the user's work: report it once and let the window stay open, with
    // the tables in memory and the old taiki.kvx as they were.
    try {
        const BlockList blocks = Fnc_PutData();
        // Blocks and encoding are finished in memory before the disk is touched, so a failure up
        // to here leaves the file alone. keep() is reached only when GSub_SaveFile has not thrown.
        const QByteArray archive = GVar_LS11->EncodeLS11(blocks);
        ArchiveBackup backup(programFilePath(archiveFileName));
        GSub_SaveFile(archive, archiveFileName, true);
        backup.keep();
        return true;
    } catch (const std::exception &error) {
        showUnexpectedError(error, GVar_ProcName, unwritableArchiveAdvice(error));
        return false;
    }
}

BlockList Fnc_PutData()
{
    GVar_ProcName = "Fnc_PutData";
    BlockList blocks;
    blocks.reserve(GVar_Scenario.size());
    for (const ScenarioData &scenario : std::as_const(GVar_Scenario))
        blocks.append(BlockData {writeScenario(scenario)});
    return blocks;
}
