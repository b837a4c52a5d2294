/*
 * Runs patches against an archive from start to finish: it reads the patch files, loads the
 * archive, lets runPatches work out what would change, turns the outcomes into console text, and
 * then saves the edited scenarios and, when asked, a rejects file. Patches and their outcomes are
 * paired by position alone, so both sides must keep the order of patches, officers and cells. The
 * scenarios are shared through GVar_Scenario and stay unedited until the report is complete. The
 * steps must keep their order, since an early one can end the run before a later one writes a
 * file.
 */
#include "PatchCommand.h"

#include "patch/PatchFile.h"
#include "patch/PatchRun.h"
#include "patch/RosterEdit.h"
#include "platform/Platform.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/Globals.h"
#include "scenario/ScenarioStore.h"
#include "table/RosterFile.h"
#include "table/TableArchive.h"
#include "table/TableText.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <variant>

namespace {

// A patch file read whole, or why it cannot be taken: a roster file is pointed to import, and
// every fault of its rows is listed.
std::variant<Patch, QString> readPatchFile(const QString &path)
{
    std::variant<QByteArray, QString> bytes = readTableBytes(path, maxPatchBytes);
    if (QString *failure = std::get_if<QString>(&bytes))
        return std::move(*failure);
    std::variant<Patch, PatchReadFailure> read
        = readPatch(std::get<QByteArray>(bytes), QFileInfo(path).fileName());
    if (Patch *patch = std::get_if<Patch>(&read))
        return std::move(*patch);
    const PatchReadFailure &failure = std::get<PatchReadFailure>(read);
    // Tested before the faults are listed: a roster file belongs to another command, and calling
    // its rows faulty would hide that.
    if (failure.kind == PatchReadFailure::NotPatch && failure.table == TableKind::Roster)
        return QStringLiteral("%1: パッチではなく、武将一覧の CSV です。武将一覧は korivan-table "
                              "import で読み込んでください。")
            .arg(shown(path));
    QString message;
    // A fault without a column concerns its whole row and is told without one. Each line ends in a
    // newline because one of the three returns below adds a closing sentence.
    for (const TableFault &fault : failure.faults) {
        message += fault.column.isEmpty() ? QStringLiteral("%1 の %2 行目: %3\n")
                                                .arg(shown(path))
                                                .arg(fault.row)
                                                .arg(fault.reason)
                                          : QStringLiteral("%1 の %2 行目「%3」: %4\n")
                                                .arg(shown(path))
                                                .arg(fault.row)
                                                .arg(fault.column, fault.reason);
    }
    if (!failure.message.isEmpty())
        return message + failure.message;
    if (failure.kind == PatchReadFailure::NotPatch)
        return message
            + QStringLiteral("%1: パッチではありません。korivan-table diff で書き出したパッチを"
                             "指定してください。")
                  .arg(shown(path));
    return message + QStringLiteral("%1 はパッチとして読めません。").arg(shown(path));
}

// What a run does to one scenario, as the report counts it.
struct ScenarioCounts
{
    // Counts only officers with at least one written cell; changedCells adds up those cells.
    qsizetype changedOfficers = 0;
    qsizetype changedCells = 0;
    qsizetype added = 0;
    qsizetype deleted = 0;
    qsizetype moved = 0;
    qsizetype done = 0; // already as the patch leaves it
    // Also takes in officers that were not found.
    qsizetype refused = 0;
};

// What an officer's action does to the archive: taking an added officer back deletes it.
PatchAction effectOf(PatchAction action, bool revert)
{
    if (!revert)
        return action;
    if (action == PatchAction::Add)
        return PatchAction::Delete;
    if (action == PatchAction::Delete)
        return PatchAction::Add;
    return action;
}

// The value a cell gets: the patch's, its value before when taken back, or a kept patch's.
QString newValue(const PatchCommand &command, const PatchRunOptions &options, const PatchCell &cell,
    const CellOutcome &outcome)
{
    // keptBy is an index into options.kept, negative when no kept patch holds the cell. Example
    // for a revert: the patch took a value from 50 to 60 and a kept patch took it from 50 to 70.
    // The match on item and on the before value 50 finds the kept cell, so 70 is returned and not
    // 50.
    if (outcome.keptBy >= 0 && outcome.keptBy < options.kept.size()) {
        for (const PatchOfficer &officer : options.kept.at(outcome.keptBy).officers) {
            for (const PatchCell &kept : officer.cells) {
                if (kept.item == cell.item && kept.before == cell.before)
                    return kept.after;
            }
        }
    }
    return command.revert ? cell.before : cell.after;
}

// Everything the run tells, gathered before it is known whether the archive will be written; the
// map keeps the summaries in scenario order.
struct Report
{
    QStringList problems; // conflicts, missing officers, kept values: always told
    QStringList each; // --dry-run: every cell and officer that changes
    std::map<qsizetype, ScenarioCounts> scenarios;
    // The sum of refused over the scenarios; a rejects file is written only when it is above zero.
    qsizetype refusedOfficers = 0;
};

// Turns the result into text and counts without touching the archive. Both sides are walked by
// index and each loop stops at the shorter list, so an outcome list cut short is tolerated. An
// officer is counted at most once: as refused, as done, or by the effect of its action.
Report reportOf(const PatchCommand &command, const QList<Patch> &patches,
    const PatchRunOptions &options, const PatchRunResult &result)
{
    Report report;
    for (qsizetype p = 0; p < patches.size() && p < result.patches.size(); ++p) {
        const QList<PatchOfficer> &officers = patches.at(p).officers;
        const QList<OfficerOutcome> &outcomes = result.patches.at(p).officers;
        for (qsizetype o = 0; o < officers.size() && o < outcomes.size(); ++o) {
            const PatchOfficer &officer = officers.at(o);
            const OfficerOutcome &outcome = outcomes.at(o);
            // Leaves before scenarios is touched, so a scenario with nothing but skipped officers
            // gets no summary line.
            if (outcome.skipped)
                continue;
            // Problems are collected ahead of the status checks, so the conflicts of an officer
            // that ends up refused are told too.
            if (!outcome.reason.isEmpty())
                report.problems.append(officerLine(patches, result, p, o));
            for (qsizetype c = 0; c < outcome.cells.size() && c < officer.cells.size(); ++c) {
                const CellOutcome &cell = outcome.cells.at(c);
                if (cell.status == PatchStatus::Conflict || cell.keptBy >= 0)
                    report.problems.append(cellLine(patches, options, result, p, o, c));
            }
            // The first access creates an entry of zeros, so a scenario whose officers are all
            // refused or done still gets its summary.
            ScenarioCounts &counts = report.scenarios[outcome.scenario];
            if (outcome.refused || outcome.status == PatchStatus::NotFound) {
                ++counts.refused;
                ++report.refusedOfficers;
                continue;
            }
            if (outcome.status == PatchStatus::Applied) {
                ++counts.done;
                continue;
            }
            const PatchAction effect = effectOf(officer.action, command.revert);
            // An added officer has no place before the run, so it is named by the place it gets;
            // the others go by the place they had.
            const qsizetype place
                = effect == PatchAction::Add ? outcome.resultIndex : outcome.index;
            // Only a dry run lists officers one by one; a label costs more than counting them.
            const QString label = command.dryRun
                ? officerLabel(outcome.scenario, place, outcome.currentName.joined())
                : QString();
            switch (effect) {
            case PatchAction::Change: {
                qsizetype written = 0;
                for (qsizetype c = 0; c < outcome.cells.size() && c < officer.cells.size(); ++c) {
                    const CellOutcome &cell = outcome.cells.at(c);
                    // Cells that are left alone count for nothing: with three cells of which one
                    // is not written, changedOfficers grows by 1 and changedCells by 2.
                    if (!cell.written)
                        continue;
                    ++written;
                    if (command.dryRun)
                        report.each.append(
                            QStringLiteral("%1%2: %3 → %4")
                                .arg(label, itemCaption(officer.cells.at(c).item), cell.current,
                                    newValue(command, options, officer.cells.at(c), cell)));
                }
                if (written > 0) {
                    ++counts.changedOfficers;
                    counts.changedCells += written;
                }
                break;
            }
            case PatchAction::Add:
                ++counts.added;
                if (command.dryRun)
                    report.each.append(QStringLiteral("%1を追加").arg(label));
                break;
            case PatchAction::Delete:
                ++counts.deleted;
                if (command.dryRun)
                    report.each.append(QStringLiteral("%1を削除").arg(label));
                break;
            case PatchAction::Move:
                ++counts.moved;
                // The label already carries the old number, so only the new one is added, counted
                // from 1 as the console shows it.
                if (command.dryRun)
                    report.each.append(QStringLiteral("%1を番号%2に移動")
                                           .arg(label, QString::number(outcome.resultIndex + 1)));
                break;
            }
        }
    }
    return report;
}

QString summaryOf(qsizetype scenario, const ScenarioCounts &counts, bool revert)
{
    return QStringLiteral("シナリオ%1: %2 人の %3 か所を変更、%4 人を追加、%5 人を削除、%6 人を"
                          "移動、%7 人は%8、%9 人は当てられません")
        .arg(QString::number(scenario + 1), QString::number(counts.changedOfficers),
            QString::number(counts.changedCells), QString::number(counts.added),
            QString::number(counts.deleted), QString::number(counts.moved),
            QString::number(counts.done),
            revert ? QStringLiteral("戻し済み") : QStringLiteral("適用済み"),
            QString::number(counts.refused));
}

// The file that --rejects names, checked against every file the run reads or writes besides it.
std::optional<QString> rejectsClash(const PatchCommand &command)
{
    if (command.rejectsPath.isEmpty())
        return std::nullopt;
    const auto clash = [&](const QString &what) {
        return QStringLiteral(
            "--rejects の書き出し先 %1 は%2です。別のファイルを指定してください。")
            .arg(shown(command.rejectsPath), what);
    };
    if (isSameFile(command.rejectsPath, command.archivePath))
        return clash(QStringLiteral("アーカイブそのもの"));
    // The backup belongs to the save itself, so rejects written there would replace the copy that
    // the save leaves behind.
    if (isSameFile(command.rejectsPath, ArchiveBackup::pathFor(command.archivePath)))
        return clash(QStringLiteral("アーカイブのバックアップ"));
    for (const QString &patch : command.patchPaths + command.keepPaths) {
        if (isSameFile(command.rejectsPath, patch))
            return clash(QStringLiteral("読み込むパッチ"));
    }
    return std::nullopt;
}

} // namespace

int runPatchCommand(const PatchCommand &command, TableOutput &output)
{
    // Checked before anything is read, because the rejects file is written last: by then the
    // archive has been saved, and a clash would overwrite it.
    if (const std::optional<QString> clash = rejectsClash(command))
        return refused(output, *clash);

    // Every file is read before the archive: what is wrong with a patch is told first.
    QList<Patch> patches;
    PatchRunOptions options;
    options.revert = command.revert;
    options.force = command.force;
    QString unreadable;
    // One loop serves both lists and goes on past an unreadable file, so a single run tells about
    // every bad one. The address of the list decides where a patch goes.
    for (const QStringList *paths : {&command.patchPaths, &command.keepPaths}) {
        for (const QString &path : *paths) {
            std::variant<Patch, QString> read = readPatchFile(path);
            if (QString *failure = std::get_if<QString>(&read)) {
                unreadable += QStringLiteral("%1: %2\n").arg(tableProgramName, *failure);
                continue;
            }
            (paths == &command.patchPaths ? patches : options.kept)
                .append(std::move(std::get<Patch>(read)));
        }
    }
    if (!unreadable.isEmpty()) {
        output.printMessage(unreadable
            + QStringLiteral("読めないパッチがあるため、%1 は変更していません。\n")
                  .arg(shown(command.archivePath)));
        return ExitRefused;
    }
    // Must come before runPatches, which works on the scenarios in GVar_Scenario.
    if (const std::optional<QString> failure = loadArchive(command.archivePath))
        return refused(output, *failure);

    const PatchRunResult result = runPatches(GVar_Scenario, patches, options);
    const Report report = reportOf(command, patches, options, result);
    QString told;
    for (const QString &line : report.problems)
        told += line + u'\n';
    for (const QString &line : report.each)
        told += line + u'\n';
    for (const auto &[scenario, counts] : report.scenarios)
        told += summaryOf(scenario, counts, command.revert) + u'\n';
    const QString archive = shown(command.archivePath);

    // A path alone is not enough: when no officer is refused, no rejects file is written and the
    // run ends as a plain success.
    const bool withRejects = !command.rejectsPath.isEmpty() && report.refusedOfficers > 0;
    // Without a rejects file, a refusal stops the whole run, also for officers that could be
    // applied.
    if (result.refused && !withRejects) {
        output.printMessage(told
            + QStringLiteral("当てられない武将がいるため、%1 は変更していません。--force で競合"
                             "するセルにもパッチの値を書き込むか、--rejects FILE で当てられる"
                             "武将だけを当ててください。\n")
                  .arg(archive));
        return ExitRefused;
    }
    const int success = withRejects ? ExitRejects : ExitSuccess;
    const QString rejectsNote = withRejects
        ? QStringLiteral("当てられない %1 人を %2 に書き出し%3。\n")
              .arg(QString::number(report.refusedOfficers), shown(command.rejectsPath),
                  command.dryRun ? QStringLiteral("ます") : QStringLiteral("ました"))
        : QString();
    // Returns with the exit code that stands for the planned outcome, before the scenarios or a
    // file are changed.
    if (command.dryRun) {
        const QString written = result.changes()
            ? QStringLiteral("--dry-run のため、%1 は変更していません。\n").arg(archive)
            : QStringLiteral("変更はありません。%1 は書き換えていません。\n").arg(archive);
        output.printMessage(told + rejectsNote
            + (withRejects ? QStringLiteral("--dry-run のため、%1 は書き出していません。\n")
                                 .arg(shown(command.rejectsPath))
                           : QString())
            + written);
        return success;
    }

    if (result.changes()) {
        // Kept so that a failed save can put the scenarios in memory back as they were loaded.
        const QList<ScenarioData> previous = GVar_Scenario;
        // saveArchive is given only a path, so the edited scenarios have to be in place before it
        // is called.
        writableScenarios() = editedCopy(previous, result.edits);
        if (const std::optional<QString> failure = saveArchive(command.archivePath)) {
            writableScenarios() = previous;
            output.printMessage(told);
            return refused(output, *failure);
        }
        told += QStringLiteral("%1 に書き込みました。\n").arg(archive);
    } else {
        // Nothing to write: the archive keeps its bytes and its time, and gets no backup.
        told += QStringLiteral("変更はありません。%1 は書き換えていません。\n").arg(archive);
    }
    if (withRejects) {
        // After the archive: a run refused before it is written leaves no rejects file, and one
        // that could not be written is had again by running the same command once more.
        QString errorDescription;
        if (!Platform::instance().replaceFile(command.rejectsPath,
                writeRejects(rejectsOf(patches, options, result)), errorDescription)) {
            output.printMessage(told);
            return refused(output,
                QStringLiteral("当てられない武将を %1 に書き出せません。%2 同じコマンドをもう一度"
                               "実行すると、当てられない武将だけが残ります。")
                    .arg(shown(command.rejectsPath), errorDescription));
        }
        // Its text says that the file has been written, so it joins the report only after
        // replaceFile succeeded.
        told += rejectsNote;
    }
    output.printMessage(told);
    return success;
}
