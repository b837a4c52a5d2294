/*
 * Answers the program's prompts at once during a benchmark, keeping each message so that
 * endProgram() can throw the last one as the reason the program ended.
 */
#include "BenchPlatform.h"

#include <QDir>
#include <QFile>

// m_temporary is declared before m_folder, so its path is ready when m_folder takes it.
BenchPlatform::BenchPlatform(const QString &folder)
    : m_folder(folder.isEmpty() ? m_temporary.path() : folder)
{
    if (folder.isEmpty() && !m_temporary.isValid())
        qFatal("no temporary folder: %s", qPrintable(m_temporary.errorString()));
    Platform::install(this);
}

BenchPlatform::~BenchPlatform()
{
    Platform::install(nullptr);
}

int BenchPlatform::messageBox(const QString &prompt, int, const QString &title, const QString &)
{
    messages.append(title + QStringLiteral(": ") + prompt);
    return 1;
}

std::optional<QString> BenchPlatform::inputBox(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

FileDialogAnswer BenchPlatform::openFileDialog(const QString &, const QString &)
{
    return {};
}

QString BenchPlatform::programFolder()
{
    return m_folder;
}

void BenchPlatform::endProgram()
{
    throw BenchProgramEnded(
        messages.isEmpty() ? std::string("the program ended") : messages.constLast().toStdString());
}

void BenchPlatform::writeArchive(const QByteArray &bytes) const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("taiki.kvx")));
    // A short write counts as a failure too, so no benchmark starts on a cut-off archive.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the archive: %s", qPrintable(file.errorString()));
}
