/*
 * Declares the platform built on Qt's widgets, whose dialogs need a running QApplication. The
 * class has no data members, so its calls share nothing with each other, and endProgram does not
 * return to its caller.
 */
#pragma once

#include "Platform.h"

// The real platform: Qt's dialogs and message box, the executable's folder, QSaveFile.
class QtPlatform : public Platform
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    QString programFolder() override;
    bool replaceFile(const QString &path, const QByteArray &bytes,
                     QString &errorDescription) override;
    [[noreturn]] void endProgram() override;
};
