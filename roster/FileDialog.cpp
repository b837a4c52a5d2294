/*
 * Asks for a file again and again until the user picks one that exists, cancels, or the dialog
 * fails. Cancelling is silent, while a failure or a missing file brings up a message; path is
 * written only on success.
 */
#include "FileDialog.h"

#include "platform/Platform.h"
#include "scenario/Globals.h"
#include "scenario/ShowMessage.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folderOf(const QString &path)
{
    const QString normalised = QDir::fromNativeSeparators(path);
    const qsizetype cut = normalised.lastIndexOf(QLatin1Char('/'));
    // Text without a slash names no folder: "a.kvz" gives an empty string, "data/a.kvz" gives
    // "data".
    return cut < 0 ? QString() : normalised.left(cut);
}

} // namespace

bool GFnc_LoadCommonDialog(QString &path, const QString &filter)
{
    GVar_ProcName = "GFnc_LoadCommonDialog";
    const QString title = QStringLiteral("ファイル選択");
    const QString initialFolder = folderOf(path);
    for (;;) {
        const FileDialogAnswer answer = Platform::instance().openFileDialog(filter, initialFolder);
        switch (answer.outcome) {
        case FileDialogAnswer::Cancelled:
            return false;
        case FileDialogAnswer::InvalidName:
            // Within the switch, continue goes on with the outer loop, so the dialog opens again
            // in the same initial folder.
            continue;
        case FileDialogAnswer::Failed:
            GFnc_ShowMessage(answer.errorDescription, vbExclamation, title);
            return false;
        case FileDialogAnswer::Chosen:
            if (QFileInfo::exists(answer.path)) {
                path = answer.path;
                return true;
            }
            GFnc_ShowMessage(
                QStringLiteral("指定されたファイルは存在しません。"), vbExclamation, title);
            continue;
        }
    }
}
