#include "CorePlatform.h"

#include "FileErrorText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// Why writing size bytes to path failed. Some systems report a full disk by no error the program
// knows (Wine's "unknown error"); the room left on the disk tells it then: less than the whole new
// file needs beside the old one, whether or not the part of it written is still there.
QString causeOf(const QFileDevice &file, const QString &path, qint64 size)
{
    QString cause = fileErrorText(file);
    if (writeFailureOf(cannotWriteFileText(cause)) != WriteFailure::Unknown)
        return cause;
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < size + qMax(storage.blockSize(), 1))
        return causeSentence(FileErrorCause::DiskFull);
    return cause;
}

} // namespace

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

bool CorePlatform::askToOverwrite(const QString &, const QString &)
{
    return false;
}

int CorePlatform::askChoice(const QString &, const QString &, const QStringList &, int)
{
    return -1;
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
    return QCoreApplication::applicationDirPath();
}

bool CorePlatform::replaceFile(
    const QString &path, const QByteArray &bytes, QString &errorDescription)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorDescription = cannotCreateFileText(causeOf(file, path, bytes.size()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // Before the cancel, which puts its own description in place of the failure's.
        errorDescription = cannotWriteFileText(causeOf(file, path, bytes.size()));
        file.cancelWriting();
        return false;
    }
    return true;
}

void CorePlatform::endProgram()
{
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
