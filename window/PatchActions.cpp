/*
 * Applies patch files to the loaded roster or takes them back, the two directions sharing one path
 * and differing by a revert flag. runPatchFiles has readPatches parse all the files, lets the
 * preview dialog work out a model of the edits, and has settleRejects deal with whatever does not
 * fit. carryOut then passes the model to applyPreviewed, which checks the resulting scenario sizes
 * and makes the edits as a single history step. The roster is untouched until that step, so a
 * refusal or cancel before it needs no undoing; a rejects file, however, is written earlier.
 */
#include "PatchActions.h"

#include "FileDrops.h"
#include "PatchPreview.h"

#include "patch/PatchFile.h"
#include "platform/Platform.h"
#include "platform/RuntimeError.h"
#include "roster/RegisterDelete.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/ShowMessage.h"
#include "scenario/Taiki.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <variant>

namespace {

QString titleOf(bool revert)
{
    return revert ? QStringLiteral("パッチを外す") : QStringLiteral("パッチを当てる");
}

// As many fault lines as a message box holds; the rest are counted.
constexpr qsizetype faultLinesShown = 10;

// One line per fault, up to the limit: row 7 with column X reads "7 行目「X」: " and the reason, while
// a fault with neither row nor column is its reason alone. Twelve faults give ten lines and a last
// one, "ほか 2 件".
QString faultLines(const QList<TableFault> &faults)
{
    QStringList lines;
    for (qsizetype i = 0; i < faults.size() && i < faultLinesShown; ++i) {
        const TableFault &fault = faults.at(i);
        QString line = fault.row > 0 ? QStringLiteral("%1 行目").arg(fault.row) : QString();
        if (!fault.column.isEmpty())
            line += QStringLiteral("「%1」").arg(fault.column);
        lines.append(line.isEmpty() ? fault.reason : line + QStringLiteral(": ") + fault.reason);
    }
    if (faults.size() > faultLinesShown)
        lines.append(QStringLiteral("ほか %1 件").arg(faults.size() - faultLinesShown));
    return lines.join(QStringLiteral("\r\n"));
}

// Every file as a patch, in the order given; nullopt once one is refused, which has been said.
std::optional<QList<Patch>> readPatches(const QStringList &paths, bool revert)
{
    QList<Patch> patches;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const QString shown = QDir::toNativeSeparators(path);
        QFile file(path);
        // The size is asked before the file is opened, so that an oversized one is not read into
        // memory. A missing file reports size 0, passes this check and is refused by open() below.
        if (QFileInfo(path).size() > maxPatchBytes) {
            GFnc_ShowMessage(QStringLiteral("%1 はパッチとしては大きすぎます。").arg(name),
                vbExclamation, titleOf(revert), shown);
            return std::nullopt;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            GFnc_ShowMessage(QStringLiteral("%1 を読めません。").arg(name), vbExclamation,
                titleOf(revert),
                QStringLiteral(
                    "ファイルがあるか、ほかのプログラムが開いていないか確かめてください。"
                    "\r\n")
                    + shown);
            return std::nullopt;
        }
        auto read = readPatch(file.readAll(), name);
        // The result holds either a patch or a failure, so once no failure is found
        // std::get<Patch> below cannot throw. The variable is left non-const so that the patch can
        // be moved out instead of copied.
        if (auto *failure = std::get_if<PatchReadFailure>(&read)) {
            // An unreadable file's one reason is in the message already.
            const bool listed = failure->kind == PatchReadFailure::Faults;
            GFnc_ShowMessage(failure->message, vbExclamation, titleOf(revert),
                listed ? faultLines(failure->faults) : QString());
            return std::nullopt;
        }
        patches.append(std::get<Patch>(std::move(read)));
    }
    return patches;
}

bool samePath(const QString &one, const QString &other)
{
    // Absolute paths let a relative name match its full form, and they also work for a file that
    // does not exist yet, as a rejects file usually does not; a canonical path would be empty
    // there.
    const QString a = QFileInfo(one).absoluteFilePath();
    const QString b = QFileInfo(other).absoluteFilePath();
    // Windows' file names ignore case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A rejects file may replace none of the files the run depends on.
bool mayHoldRejects(const QString &path, const QStringList &patchPaths)
{
    const QString archive = archivePath();
    if (samePath(path, archive) || samePath(path, ArchiveBackup::pathFor(archive)))
        return false;
    for (const QString &patch : patchPaths) {
        if (samePath(path, patch))
            return false;
    }
    return true;
}

QString proposedRejectsPath(const QString &firstPatch)
{
    const QFileInfo patch(firstPatch);
    // Only the last suffix is dropped: "v1.2.txt" becomes "v1.2_未適用" followed by
    // patchFileExtension, in the folder of the first patch.
    return patch.dir().filePath(
        patch.completeBaseName() + QStringLiteral("_未適用") + patchFileExtension);
}

// What applying leaves unapplied, said before anything changes, with the offer to save it as a
// rejects file. False: the player goes back to the preview.
bool settleRejects(const PatchPreviewModel &model, const QStringList &paths)
{
    const bool revert = model.options().revert;
    if (model.counts().refusedOfficers == 0)
        return true;
    const Rejects rejects = rejectsOf(model.patches(), model.options(), model.result());
    // Officers can be counted as refused while there are no lines to save; then there is nothing
    // to ask about.
    if (rejects.patch.isEmpty())
        return true;
    // %3 is a verb stem that has to fit both of its places: 外せ gives 外せず and 外せなかった, 当てられ gives
    // 当てられず and 当てられなかった.
    const QString prompt
        = QStringLiteral("%1 人（%2 か所）は%3ず、そのままになります。%3なかった行を別のファイルに"
                         "保存しますか？")
              .arg(QString::number(rejects.patch.officers.size()),
                  QString::number(rejects.patch.cellCount()),
                  revert ? QStringLiteral("外せ") : QStringLiteral("当てられ"));
    // Discard goes on and leaves the refused lines unsaved, Cancel returns to the preview, and
    // Save alone reaches the file dialog below.
    switch (Platform::instance().askToSave(prompt, titleOf(revert))) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Save:
        break;
    }
    // paths.first() relies on runPatchFiles having returned early for an empty list.
    const FileDialogAnswer answer = Platform::instance().saveFileDialog(
        patchFileFilter(), proposedRejectsPath(paths.first()));
    if (answer.outcome == FileDialogAnswer::Failed)
        GFnc_ShowMessage(answer.errorDescription, vbExclamation, QStringLiteral("ファイル選択"));
    // A cancelled dialog and a failed one both end here, the failure having shown its message
    // above. Like the refusals below, this returns false, so the player can change the preview or
    // answer the question again.
    if (answer.outcome != FileDialogAnswer::Chosen)
        return false;
    if (!mayHoldRejects(answer.path, paths)) {
        GFnc_ShowMessage(
            QStringLiteral("%1 には保存できません。").arg(QFileInfo(answer.path).fileName()),
            vbExclamation, titleOf(revert),
            QStringLiteral(
                "ゲームのファイル、そのバックアップ、当てるパッチとは別の名前にしてください。"));
        return false;
    }
    QString error;
    // The rejects are written while the roster is still unchanged, so a failed write leaves the
    // player free to choose another place before anything is applied.
    if (!Platform::instance().replaceFile(answer.path, writeRejects(rejects), error)) {
        GFnc_ShowMessage(
            QStringLiteral("%1 を保存できませんでした。").arg(QFileInfo(answer.path).fileName()),
            vbExclamation, titleOf(revert), error);
        return false;
    }
    return true;
}

// Whether the edits keep every scenario within the officers a scenario can hold, as the window's
// own register and delete do; the first one that would not is said.
bool keepsScenarioSizes(const QList<RosterEdit> &edits, bool revert)
{
    // The edits are rehearsed on the officer counts alone, in the order applyPreviewed will carry
    // them out, so a run that is turned down has changed nothing.
    const QList<ScenarioData> &scenarios = rosterHistory().scenarios();
    QList<qsizetype> counts;
    for (const ScenarioData &scenario : scenarios)
        counts.append(scenario.NameData.size());
    for (const RosterEdit &edit : edits) {
        if (edit.scenario < 0 || edit.scenario >= counts.size())
            throw RuntimeError::subscriptOutOfRange();
        qsizetype &count = counts[edit.scenario];
        // The index is measured against the count as the earlier edits have left it. With 3
        // officers an insert may go at 0 to 3, 3 being the end, but a replace or remove only at 0
        // to 2.
        const bool inside = edit.kind == RosterEdit::Insert ? edit.index >= 0 && edit.index <= count
                                                            : edit.index >= 0 && edit.index < count;
        // The run's edits are made for these very scenarios.
        if (!inside)
            throw RuntimeError::subscriptOutOfRange();
        count += edit.kind == RosterEdit::Insert ? 1 : edit.kind == RosterEdit::Remove ? -1 : 0;
    }
    // Sizes are judged only after the last edit: a scenario of one officer may lose that officer
    // and gain another, 1 to 0 to 1. Scenarios without edits are judged too, and index 0 is
    // reported as シナリオ1.
    for (qsizetype scenario = 0; scenario < counts.size(); ++scenario) {
        const qsizetype count = counts.at(scenario);
        if (count >= 1 && count <= maxOfficers)
            continue;
        GFnc_ShowMessage(QStringLiteral("シナリオ%1 の武将が %2 人になってしまいます。")
                             .arg(QString::number(scenario + 1), QString::number(count)),
            vbExclamation, titleOf(revert),
            QStringLiteral("1 シナリオの武将は 1 人から %1 人までです。").arg(maxOfficers));
        return false;
    }
    return true;
}

} // namespace

std::optional<RosterHistory::Shown> applyPreviewed(
    const PatchPreviewModel &model, const QStringList &paths)
{
    // The size check must come first: it also throws on a scenario or index out of range, before
    // the history has begun a step that would have to be broken off.
    const bool revert = model.options().revert;
    const QList<RosterEdit> &edits = model.result().edits;
    if (!keepsScenarioSizes(edits, revert))
        return std::nullopt;
    RosterHistory &history = rosterHistory();
    const RosterHistory::PatchRun run {
        paths, model.counts().changedOfficers, model.counts().changedCells, revert};
    // The edits run in list order, because each index counts the officers as the earlier edits
    // have left them; reordering them would hit other officers. Making them inside changeAsOneStep
    // is what lets one undo take back the whole run.
    return history.changeAsOneStep(run, [&] {
        for (const RosterEdit &edit : edits) {
            const auto scenario = qint32(edit.scenario);
            const auto index = qint32(edit.index);
            switch (edit.kind) {
            case RosterEdit::Replace:
                history.replaceOfficer(
                    scenario, index, edit.officer, {RosterHistory::OfficerChange::Patched});
                break;
            case RosterEdit::Remove:
                history.removeOfficer(scenario, index);
                break;
            case RosterEdit::Insert:
                history.insertOfficer(scenario, index, edit.officer, index);
                break;
            }
        }
    });
}

namespace {

void carryOut(const PatchPreviewModel &model, const QStringList &paths, const ShowStep &show)
{
    const bool revert = model.options().revert;
    const std::optional<RosterHistory::Shown> shown = applyPreviewed(model, paths);
    if (!shown) {
        // An empty result has two causes. keepsScenarioSizes has already told the player about a
        // wrong size, so only a model without changes still needs a message here.
        if (!model.result().changes())
            GFnc_ShowMessage(QStringLiteral("変更はありません。"), vbInformation, titleOf(revert));
        return;
    }
    show(*shown);
    const QString done = revert ? QStringLiteral("パッチを外しました（%1 人、%2 か所）。")
                                : QStringLiteral("パッチを当てました（%1 人、%2 か所）。");
    GFnc_ShowMessage(done.arg(QString::number(model.counts().changedOfficers),
                         QString::number(model.counts().changedCells)),
        vbInformation, QStringLiteral("完了"));
}

void runPatchFiles(QWidget *parent, const QStringList &paths, bool revert, const ShowStep &show)
{
    if (paths.isEmpty())
        return;
    const std::optional<QList<Patch>> patches = readPatches(paths, revert);
    if (!patches)
        return;
    PatchRunOptions options;
    options.revert = revert;
    // The preview is computed from the scenarios as they stand now, and its edits carry positions
    // in them, so the roster must not change between here and carryOut.
    PatchPreviewDialog preview(rosterHistory().scenarios(), *patches, options, parent);
    // The same dialog is run again when settleRejects returns false, and its model is fetched anew
    // on each pass, so the edits carried out are those the player accepted last. Closing the
    // preview without accepting leaves the roster as it was.
    do {
        if (preview.exec() != QDialog::Accepted)
            return;
    } while (!settleRejects(preview.model(), paths));
    carryOut(preview.model(), paths, show);
}

} // namespace

void applyPatchFiles(QWidget *parent, const QStringList &paths, const ShowStep &show)
{
    runPatchFiles(parent, paths, false, show);
}

void revertPatchFiles(QWidget *parent, const QStringList &paths, const ShowStep &show)
{
    runPatchFiles(parent, paths, true, show);
}
