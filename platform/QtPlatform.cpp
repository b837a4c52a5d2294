/*
 * Carries out the platform calls with Qt's modal widgets and file classes. Each dialog takes the
 * active window as its parent and blocks until the user closes it; its result then goes back as a
 * plain value. No state is kept between calls.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace {

QMessageBox::Icon iconForStyle(int style)
{
    // The mask keeps only the icon bits, so other style bits do not disturb the match: 49 & 0x70
    // is 48, the warning icon.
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

int QtPlatform::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconForStyle(style), title, prompt, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return 1;
}

std::optional<QString> QtPlatform::inputBox(const QString &prompt, const QString &title,
                                            const QString &offered)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                 QLineEdit::Normal, offered, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

FileDialogAnswer QtPlatform::openFileDialog(const QString &filter, const QString &initialFolder)
{
    FileDialogAnswer answer;
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                      initialFolder, filter);
    // getOpenFileName gives an empty string when the user cancels, so only Chosen and Cancelled
    // come from here.
    if (path.isEmpty()) {
        answer.outcome = FileDialogAnswer::Cancelled;
        return answer;
    }
    answer.outcome = FileDialogAnswer::Chosen;
    answer.path = path;
    return answer;
}

QString QtPlatform::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool QtPlatform::replaceFile(const QString &path, const QByteArray &bytes, QString &errorDescription)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorDescription = QStringLiteral("ファイルを作成できません。(%1)").arg(file.errorString());
        return false;
    }
    // QSaveFile writes to a temporary file and commit puts it in place of path, so a short write,
    // which skips commit, leaves the old file untouched.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        errorDescription = QStringLiteral("ファイルに書き込めません。(%1)").arg(file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

void QtPlatform::endProgram()
{
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so they are
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
