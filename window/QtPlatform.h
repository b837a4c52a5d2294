#pragma once

#include "platform/CorePlatform.h"

// The editor's platform: Qt's message box and dialogs over the core platform's folder, file
// replacement and program end. main installs it before anything is shown.
class QtPlatform : public CorePlatform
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
};
