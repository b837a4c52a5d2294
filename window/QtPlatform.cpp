/*
 * Answers the program's requests for messages, input and file names with modal Qt dialogs. Each
 * call opens its dialog over the active window, waits until it is closed and turns the outcome
 * into a plain value, with no state kept between calls. Where no window is active the dialog
 * simply has no parent.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The mask keeps bits 4 to 6 and drops the rest, so 0x34 is compared as 0x30. The value is
// compared whole, since 0x30 also contains the bit of 0x10. Other values give no icon.
QMessageBox::Icon iconForStyle(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

// OK is the only button, so the answer is 1 however the box is closed.
int QtPlatform::messageBox(
    const QString &prompt, int style, const QString &title, const QString &advice)
{
    QMessageBox box(
        iconForStyle(style), title, prompt, QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(advice);
    box.exec();
    return 1;
}

SaveAnswer QtPlatform::askToSave(const QString &prompt, const QString &title)
{
    QMessageBox box(
        QMessageBox::Question, title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *save = box.addButton(QStringLiteral("保存する(&S)"), QMessageBox::AcceptRole);
    QPushButton *discard
        = box.addButton(QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the window's close button count as cancel, so closing the question never discards
    // anything.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

// ok tells an empty text that was confirmed from a cancelled dialog; both give an empty string.
std::optional<QString> QtPlatform::inputBox(
    const QString &prompt, const QString &title, const QString &offered)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(
        QApplication::activeWindow(), title, prompt, QLineEdit::Normal, offered, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

FileDialogAnswer QtPlatform::openFileDialog(const QString &filter, const QString &initialFolder)
{
    FileDialogAnswer answer;
    const QString path = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString(), initialFolder, filter);
    if (path.isEmpty()) {
        answer.outcome = FileDialogAnswer::Cancelled;
        return answer;
    }
    answer.outcome = FileDialogAnswer::Chosen;
    answer.path = path;
    return answer;
}

// On cancel the outcome stays as a new FileDialogAnswer has it. Otherwise path repeats the first
// of paths, for callers that want one file.
FileDialogAnswer QtPlatform::openFilesDialog(const QString &filter, const QString &initialFolder)
{
    FileDialogAnswer answer;
    answer.paths = QFileDialog::getOpenFileNames(
        QApplication::activeWindow(), QString(), initialFolder, filter);
    if (answer.paths.isEmpty())
        return answer;
    answer.outcome = FileDialogAnswer::Chosen;
    answer.path = answer.paths.first();
    return answer;
}

// Only asks for a name; writing the file is up to the caller. An empty path means cancelled and
// leaves the outcome at its initial value.
FileDialogAnswer QtPlatform::saveFileDialog(const QString &filter, const QString &proposedPath)
{
    FileDialogAnswer answer;
    answer.path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QString(), proposedPath, filter);
    if (!answer.path.isEmpty())
        answer.outcome = FileDialogAnswer::Chosen;
    return answer;
}
