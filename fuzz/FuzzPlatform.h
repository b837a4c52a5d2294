#pragma once

#include "platform/QtPlatform.h"

#include <QList>
#include <QTemporaryDir>

// Thrown where the real platform would end the program, so that one input's run can end and the
// next begin in the same process.
struct FuzzProgramEnded
{
};

// The platform for inputs run in bulk: messages are recorded instead of shown, dialogs are
// cancelled, the program folder is a temporary folder of its own and ending the program throws.
class FuzzPlatform : public QtPlatform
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

    int messageBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    QString programFolder() override;
    [[noreturn]] void endProgram() override;

    // Forgets what the previous input left.
    void reset();

    QList<Message> messages;
    int endCount = 0;

private:
    FuzzPlatform();

    QTemporaryDir m_folder;
};
