/*
 * Answers each dialog request at once, without waiting for a user: messages go to stderr, and
 * questions get a cancelling or empty answer. File replacement and program end do real work.
 */
#include "CorePlatform.h"

#include "FileErrorText.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

int CorePlatform::messageBox(
    const QString &prompt, int, const QString &title, const QString &advice)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(prompt));
    if (!advice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(advice));
    return 1;
}

SaveAnswer CorePlatform::askToSave(const QString &, const QString &)
{
    return SaveAnswer::Cancel;
}

std::optional<QString> CorePlatform::inputBox(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

FileDialogAnswer CorePlatform::openFileDialog(const QString &, const QString &)
{
    return {};
}

FileDialogAnswer CorePlatform::openFilesDialog(const QString &, const QString &)
{
    return {};
}

FileDialogAnswer CorePlatform::saveFileDialog(const QString &, const QString &)
{
    return {};
}

QString CorePlatform::programFolder()
{
    // Qt needs an existing QCoreApplication to answer this.
    return QCoreApplication::applicationDirPath();
}

bool CorePlatform::replaceFile(
    const QString &path, const QByteArray &bytes, QString &errorDescription)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorDescription
            = QStringLiteral("ファイルを作成できません。(%1)").arg(fileErrorText(file));
        return false;
    }
    // QSaveFile writes to a temporary file that commit renames over path, so a short write or
    // failed commit leaves the old file's contents in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        errorDescription
            = QStringLiteral("ファイルに書き込めません。(%1)").arg(fileErrorText(file));
        file.cancelWriting();
        return false;
    }
    return true;
}

void CorePlatform::endProgram()
{
    // _Exit runs no destructors or atexit handlers and may drop buffered output, so all output
    // streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
