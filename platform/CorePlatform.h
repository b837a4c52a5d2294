#pragma once

#include "Platform.h"

// The platform without a user interface: the executable's folder, file replacement through
// QSaveFile and the end of the program, all on Qt Core alone. There are no dialogs to show: a
// message goes to the standard error stream, an input box or a file dialog is cancelled. The
// editor's dialogs come from the window's QtPlatform, built on this one.
class CorePlatform : public Platform
{
public:
    int messageBox(
        const QString &prompt, int style, const QString &title, const QString &advice) override;
    SaveAnswer askToSave(const QString &prompt, const QString &title) override;
    std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    FileDialogAnswer openFilesDialog(const QString &filter, const QString &initialFolder) override;
    FileDialogAnswer saveFileDialog(const QString &filter, const QString &proposedPath) override;
    QString programFolder() override;
    bool replaceFile(
        const QString &path, const QByteArray &bytes, QString &errorDescription) override;
    [[noreturn]] void endProgram() override;
};
