/*
 * Stands in for the user and the disk in tests: each dialog call is first recorded, then answered
 * from a queue the test filled beforehand. File replacements go through to CorePlatform unless a
 * fault is set, and ending the program becomes an exception the test can catch.
 */
#include "TestPlatform.h"

#include "platform/RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

TestPlatform::TestPlatform()
{
    QVERIFY2(m_folder.isValid(), "cannot create a temporary program folder");
    Platform::install(this);
}

// Installs null, not whatever was installed before, so the lifetimes of two instances must not
// overlap.
TestPlatform::~TestPlatform()
{
    Platform::install(nullptr);
}

int TestPlatform::messageBox(
    const QString &prompt, int style, const QString &title, const QString &advice)
{
    messages.append({prompt, style, title, advice});
    return 1;
}

// The question is recorded even when no answer is queued, so a test can tell an unexpected
// question from none at all.
SaveAnswer TestPlatform::askToSave(const QString &prompt, const QString &title)
{
    saveQuestions.append({prompt, 0, title});
    if (saveAnswers.isEmpty())
        return SaveAnswer::Cancel;
    return saveAnswers.dequeue();
}

std::optional<QString> TestPlatform::inputBox(
    const QString &prompt, const QString &title, const QString &offered)
{
    inputPrompts.append({prompt, title, offered});
    if (inputAnswers.isEmpty())
        return std::nullopt;
    return inputAnswers.dequeue();
}

// All three file dialogs take from the one queue, so answers must be queued in the order of the
// calls, whatever their kind. Entry n of the filters and of the folders belongs to the same call.
FileDialogAnswer TestPlatform::openFileDialog(const QString &filter, const QString &initialFolder)
{
    fileDialogFilters.append(filter);
    fileDialogFolders.append(initialFolder);
    if (fileDialogAnswers.isEmpty())
        return {};
    return fileDialogAnswers.dequeue();
}

FileDialogAnswer TestPlatform::openFilesDialog(const QString &filter, const QString &initialFolder)
{
    return openFileDialog(filter, initialFolder);
}

FileDialogAnswer TestPlatform::saveFileDialog(const QString &filter, const QString &proposedPath)
{
    return openFileDialog(filter, proposedPath);
}

QString TestPlatform::programFolder()
{
    return m_folder.path();
}

bool TestPlatform::replaceFile(
    const QString &path, const QByteArray &bytes, QString &errorDescription)
{
    replacedFiles.append(QFileInfo(path).fileName());
    // Only the file name is compared, not the folder. With writeFaultFile "a.csv", replacing
    // "b.csv" gets None and is really written. The fault stays set until the test clears it.
    const WriteFault fault
        = writeFaultFile.isEmpty() || QFileInfo(path).fileName() == writeFaultFile
        ? writeFault
        : WriteFault::None;
    // A fault returns before the base class is called, so a file already at path keeps its
    // content.
    switch (fault) {
    case WriteFault::CannotCreate:
        errorDescription = QStringLiteral("ファイルを作成できません。(test)");
        return false;
    case WriteFault::AccessDenied:
        errorDescription = QStringLiteral("ファイルを作成できません。(アクセスが拒否されました。)");
        return false;
    case WriteFault::NoRoom:
        errorDescription = QStringLiteral("ファイルに書き込めません。(No space left on device)");
        return false;
    case WriteFault::None:
        break;
    }
    return CorePlatform::replaceFile(path, bytes, errorDescription);
}

void TestPlatform::endProgram()
{
    ++endCount;
    throw ProgramEnded();
}

QString TestPlatform::path(const QString &fileName) const
{
    return m_folder.filePath(fileName);
}

// A failed check returns from this function only; the calling test function runs on, already
// marked as failed.
void TestPlatform::writeFile(const QString &fileName, const QByteArray &bytes) const
{
    QFile file(path(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestPlatform::readFile(const QString &fileName) const
{
    QFile file(path(fileName));
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<TestPlatform::UnexpectedError> TestPlatform::unexpectedError(const Message &message)
{
    if (message.style != vbCritical || message.title != unexpectedErrorTitle())
        return std::nullopt;
    // Three lines each ended by CR LF split into four parts, the last one empty. A description
    // that itself holds a CR LF makes five and gives nullopt.
    const QStringList lines = message.prompt.split(QStringLiteral("\r\n"));
    if (lines.size() != 4 || lines[0] != QStringLiteral("予期せぬエラーが発生しました。")
        || !lines[3].isEmpty())
        return std::nullopt;
    return UnexpectedError {lines[1], lines[2]};
}
