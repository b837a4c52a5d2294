#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Style numbers of a message box: the icon, always with one OK button.
enum MessageStyle : int {
    vbCritical = 16,
    vbExclamation = 48,
    vbInformation = 64,
};

// What the file-open dialog answered.
struct FileDialogAnswer
{
    enum Outcome { Chosen, Cancelled, InvalidName, Failed };
    Outcome outcome = Cancelled;
    QString path; // the chosen file, for Chosen
    QString errorDescription; // for Failed
    QStringList paths = {}; // every chosen file, for Chosen from openFilesDialog
};

// What the player answered when asked whether to save changes that would otherwise be lost.
enum class SaveAnswer { Save, Discard, Cancel };

// Everything the program asks of the operating system beyond reading files: message boxes,
// dialogs, its own folder, replacing a file and ending at once. The program reaches it through
// instance(): the CorePlatform, which has no dialogs, until one is installed. The editor installs
// the window's QtPlatform; tests install a double that answers dialogs from a script and records
// messages.
class Platform
{
public:
    virtual ~Platform() = default;

    static Platform &instance();
    // Installs a replacement (not owned); nullptr puts the CorePlatform back.
    static void install(Platform *platform);

    // Modal message box; returns the code of the button that closed it (1 for OK). advice, when
    // not empty, is what the player can do about it, shown under the prompt in smaller type.
    virtual int messageBox(
        const QString &prompt, int style, const QString &title, const QString &advice)
        = 0;

    // Modal question with a question icon and three buttons, 保存する (save), 保存しない (discard)
    // and キャンセル (cancel, also Escape).
    virtual SaveAnswer askToSave(const QString &prompt, const QString &title) = 0;

    // Modal one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered)
        = 0;

    // Modal file-open dialog; filter in Qt's form, "Description (*.ext)".
    virtual FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder)
        = 0;

    // Modal file-open dialog in which several files can be chosen at once.
    virtual FileDialogAnswer openFilesDialog(const QString &filter, const QString &initialFolder)
        = 0;

    // Modal save dialog that proposes proposedPath (its folder and name); it asks itself before
    // an existing file is replaced.
    virtual FileDialogAnswer saveFileDialog(const QString &filter, const QString &proposedPath) = 0;

    // The folder the program's files lie in.
    virtual QString programFolder() = 0;

    // Writes bytes as the whole new content of path. The old file, if any, is replaced only once
    // the new bytes are completely written and flushed; on failure it is left as it was, false is
    // returned and errorDescription says why.
    virtual bool replaceFile(
        const QString &path, const QByteArray &bytes, QString &errorDescription)
        = 0;

    // Ends the program at once: no further code of the program runs and nothing is saved.
    [[noreturn]] virtual void endProgram() = 0;
};
