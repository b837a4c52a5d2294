#pragma once

#include "platform/CorePlatform.h"

#include <QList>
#include <QTemporaryDir>

// The platform for inputs run in bulk: messages are recorded instead of shown, dialogs are
// cancelled and the program folder is a temporary folder of its own. No path the checks run may
// end the program; if one does, that is a finding and the run aborts.
class FuzzPlatform : public CorePlatform
{
public:
    struct Message
    {
        QString prompt;
        int style = 0;
        QString title;

        friend bool operator==(const Message &, const Message &) = default;
    };

    // The one instance, installed on first use.
    static FuzzPlatform &get();

    int messageBox(
        const QString &prompt, int style, const QString &title, const QString &advice) override;
    std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    QString programFolder() override;
    [[noreturn]] void endProgram() override;

    // Forgets what the previous input left.
    void reset();

    QList<Message> messages;

private:
    FuzzPlatform();

    QTemporaryDir m_folder;
};
