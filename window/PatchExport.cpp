/*
 * Compares the current roster with a state the player picks and writes the difference as a patch
 * file. exportPlayerPatch asks for the destination first, then has chooseBase supply the scenarios
 * to compare with, and passes both sides to diffPatch. The destination is checked twice: against
 * the archive and its backup at once, and against another archive only after that one has been
 * chosen. A cancel, a refusal or an empty difference returns before the destination is written.
 */
#include "PatchExport.h"

#include "ChangeBase.h"
#include "FileDrops.h"

#include "patch/Patch.h"
#include "patch/PatchDiff.h"
#include "patch/PatchFile.h"
#include "platform/Platform.h"
#include "roster/FileDialog.h"
#include "scenario/ArchiveBackup.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

namespace {

const QString exportTitle = QStringLiteral("変更をパッチに書き出す");

void tell(const QString &prompt, int style)
{
    GFnc_ShowMessage(prompt, style, exportTitle);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The patch file the player chooses in the save dialog, proposed beside the archive.
std::optional<QString> choosePatchFile(const QString &archivePath)
{
    const QString proposed
        = QFileInfo(archivePath).dir().filePath(QStringLiteral("改造") + patchFileExtension);
    const FileDialogAnswer answer
        = Platform::instance().saveFileDialog(patchFileFilter(), proposed);
    // A failure is told to the player and a cancel is not, but both leave as nullopt.
    if (answer.outcome == FileDialogAnswer::Failed)
        GFnc_ShowMessage(answer.errorDescription, vbExclamation, QStringLiteral("ファイル選択"));
    if (answer.outcome != FileDialogAnswer::Chosen)
        return std::nullopt;
    return answer.path;
}

// A name that only differs in case is the same file on Windows, where both names exist and each
// keeps its own case in its canonical path; elsewhere refusing it costs the player no more than
// another name.
bool sameFile(const QString &one, const QString &other)
{
    const QFileInfo first(one);
    const QFileInfo second(other);
    // Canonical paths see through links, but a missing file's is empty, so two different missing
    // files would compare as equal. Unless both exist, both sides therefore use absolute paths.
    const bool bothExist = first.exists() && second.exists();
    const auto pathOf = [bothExist](const QFileInfo &file) {
        return bothExist ? file.canonicalFilePath() : file.absoluteFilePath();
    };
    return pathOf(first).compare(pathOf(second), Qt::CaseInsensitive) == 0;
}

// The base the player chooses; nullopt when cancelled or when it could not be read (reported).
std::optional<ChangeBase> chooseBase(const QString &archivePath, const QList<ScenarioData> &loaded)
{
    enum Choice { Backup, Loaded, Other };
    // Maps the position of the answer back to its meaning, as the backup is offered only when
    // there is one: answer 0 is Backup with it and Loaded without it. Each append here needs its
    // partner in texts.
    QList<Choice> offered;
    QStringList texts;
    if (hasBackup(archivePath)) {
        const QString backup = ArchiveBackup::pathFor(archivePath);
        // Built without scenarios, merely to word the choice; backupBase is called only if the
        // player picks it. The loaded state below is described in the same way.
        const ChangeBase named {ChangeBase::Backup, backup, QFileInfo(backup).lastModified(), {}};
        offered.append(Backup);
        texts.append(named.description() + QStringLiteral("(&B)"));
    }
    offered.append(Loaded);
    texts.append(loadedBase(archivePath, {}).description() + QStringLiteral("(&L)"));
    offered.append(Other);
    texts.append(QStringLiteral("ほかのアーカイブ(&O)…"));

    const int answer = Platform::instance().askChoice(
        QStringLiteral("どの状態と比べた変更をパッチにしますか？"), exportTitle, texts, 0);
    if (answer < 0 || answer >= offered.size())
        return std::nullopt;

    // Holds the base or the text of why it could not be had, so that the backup and the other
    // archive share the report after the switch. The loaded state needs no reading and returns
    // directly.
    std::variant<ChangeBase, QString> base;
    switch (offered.at(answer)) {
    case Backup:
        base = backupBase(archivePath);
        break;
    case Loaded:
        return loadedBase(archivePath, loaded);
    case Other: {
        // Starts as the archive's own path and is passed to the dialog, which leaves the chosen
        // path in it.
        QString path = archivePath;
        if (!GFnc_LoadCommonDialog(
                path, QStringLiteral("アーカイブ (*.kvx *.bak);;すべてのファイル (*)")))
            return std::nullopt;
        base = otherArchiveBase(path);
        break;
    }
    }
    if (const auto *failure = std::get_if<QString>(&base)) {
        tell(*failure, vbExclamation);
        return std::nullopt;
    }
    return std::get<ChangeBase>(std::move(base));
}

} // namespace

void exportPlayerPatch(const QString &archivePath, const QList<ScenarioData> &loaded,
    const QList<ScenarioData> &current)
{
    GVar_ProcName = "exportPlayerPatch";
    const std::optional<QString> file = choosePatchFile(archivePath);
    if (!file)
        return;
    if (sameFile(*file, archivePath) || sameFile(*file, ArchiveBackup::pathFor(archivePath))) {
        tell(QStringLiteral("%1 にはパッチを書き出せません。アーカイブとそのバックアップは上書き"
                            "しません。ほかの名前を選んでください。")
                 .arg(shownPath(*file)),
            vbExclamation);
        return;
    }
    const std::optional<ChangeBase> base = chooseBase(archivePath, loaded);
    if (!base)
        return;
    // The other two kinds need no check here, as the archive and its backup were compared above.
    if (base->kind == ChangeBase::OtherArchive && sameFile(*file, base->path)) {
        tell(QStringLiteral("%1 は比べるアーカイブそのものです。パッチはほかの名前で書き出して"
                            "ください。")
                 .arg(shownPath(*file)),
            vbExclamation);
        return;
    }

    // Set a second time because this is a global that other procedures also set, and the dialogs
    // and reading in between may have changed it.
    GVar_ProcName = "exportPlayerPatch";
    // The order matters: the base is the old side and the current roster the new one, so swapping
    // them would describe the changes backwards.
    const std::variant<Patch, QString> diff = diffPatch(base->scenarios, current);
    if (const auto *refusal = std::get_if<QString>(&diff)) {
        tell(*refusal, vbExclamation);
        return;
    }
    const Patch &patch = std::get<Patch>(diff);
    if (patch.isEmpty()) {
        tell(QStringLiteral("%1 と比べて変更はありません。パッチは書き出していません。")
                 .arg(base->description()),
            vbInformation);
        return;
    }
    QString errorDescription;
    if (!Platform::instance().replaceFile(*file, writePatch(patch), errorDescription)) {
        tell(QStringLiteral("パッチ %1 を書き込めません。%2")
                 .arg(shownPath(*file), errorDescription),
            vbExclamation);
        return;
    }
    // One arg() call with all four values fills the places in a single pass, so a "%3" that
    // happens to be in the path is left as it is.
    tell(QStringLiteral("パッチ %1 を書き出しました。\r\n%2 と比べた変更: 武将 %3 人、%4 か所")
             .arg(shownPath(*file), base->description(), QString::number(patch.officers.size()),
                 QString::number(patch.cellCount())),
        vbInformation);
}
