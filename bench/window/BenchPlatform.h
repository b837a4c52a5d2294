#pragma once

#include "platform/CorePlatform.h"

#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// Thrown where the real platform would end the program, so that a benchmark can say why.
struct BenchProgramEnded : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A platform for benchmarks: a program folder of its own, messages kept instead of shown (a
// message means the action measured was not the one intended), no dialogs. Installs itself for
// its lifetime.
class BenchPlatform : public CorePlatform
{
public:
    // A fresh temporary program folder, or the given one.
    explicit BenchPlatform(const QString &folder = QString());
    ~BenchPlatform() override;

    int messageBox(
        const QString &prompt, int style, const QString &title, const QString &advice) override;
    std::optional<QString> inputBox(
        const QString &prompt, const QString &title, const QString &offered) override;
    FileDialogAnswer openFileDialog(const QString &filter, const QString &initialFolder) override;
    QString programFolder() override;
    [[noreturn]] void endProgram() override;

    // Writes taiki.kvx into the program folder.
    void writeArchive(const QByteArray &bytes) const;

    // Every message shown so far, title first.
    QStringList messages;

private:
    QTemporaryDir m_temporary;
    QString m_folder;
};
