#pragma once

#include "platform/CorePlatform.h"

#include <QList>
#include <QQueue>
#include <QTemporaryDir>

// Thrown where the real platform would end the program. Only tests catch it; the program's own
// handlers let it pass.
struct ProgramEnded
{
};

// A platform for tests: a program folder of its own (a fresh temporary folder), every message
// recorded instead of shown, dialogs answered from a script, and file writes that can be made to
// fail. Installs itself for its lifetime.
class TestPlatform : public CorePlatform
{
public:
    struct Message
    {
        QString prompt;
        int style = 0;
        QString title;
        // What the box says under the prompt, apart from it.
        QString advice = QString();
    };

    struct InputPrompt
    {
        QString prompt;
        QString title;
        QString offered;
    };

    // The parts of an unexpected-error message that names a procedure.
    struct UnexpectedError
    {
        QString description;
        QString procName;
    };

    enum class WriteFault { None, CannotCreate, NoRoom, AccessDenied };

    TestPlatform();
    ~TestPlatform() override;

    int messageBox(
        const QString &prompt, int style, const QString &title, const QString &advice) override;
    SaveAnswer askToSave(const QString &prompt, const QString &title) override;
    std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    // Both answered from fileDialogAnswers and recorded with the others, the save dialog's
    // proposed path as its folder.
    FileDialogAnswer openFilesDialog(const QString &filter, const QString &initialFolder) override;
    FileDialogAnswer saveFileDialog(const QString &filter, const QString &proposedPath) override;
    QString programFolder() override;
    bool replaceFile(
        const QString &path, const QByteArray &bytes, QString &errorDescription) override;
    [[noreturn]] void endProgram() override;

    // The path of fileName in the program folder.
    QString path(const QString &fileName) const;
    // Writes a file into the program folder.
    void writeFile(const QString &fileName, const QByteArray &bytes) const;
    QByteArray readFile(const QString &fileName) const;

    // The description and procedure name of message, or nullopt unless it is an unexpected-error
    // message naming a procedure: critical icon, its title, the fixed sentence, the description
    // and the name, each ended by CR LF.
    static std::optional<UnexpectedError> unexpectedError(const Message &message);

    QList<Message> messages;
    int endCount = 0;

    // Answers for the question whether to save, in order; an empty queue cancels.
    QQueue<SaveAnswer> saveAnswers;
    QList<Message> saveQuestions;

    // Answers for the input box, in order; nullopt stands for Cancel. An empty queue cancels.
    QQueue<std::optional<QString>> inputAnswers;
    QList<InputPrompt> inputPrompts;

    // Answers for the file-open dialog, in order. An empty queue cancels.
    QQueue<FileDialogAnswer> fileDialogAnswers;
    QList<QString> fileDialogFilters;
    QList<QString> fileDialogFolders;

    WriteFault writeFault = WriteFault::None;
    // The name of the one file the fault hits; empty: every file.
    QString writeFaultFile;
    // The name of every file a replacement was asked for, in order, whether or not it succeeded.
    QStringList replacedFiles;

private:
    QTemporaryDir m_folder;
};
