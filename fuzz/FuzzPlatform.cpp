/*
 * Takes the user's place in bulk runs: construction installs the object as the platform, and
 * message boxes collect in a list until reset empties it.
 */
#include "FuzzPlatform.h"

#include <cstdio>
#include <cstdlib>

FuzzPlatform::FuzzPlatform()
{
    Platform::install(this);
}

FuzzPlatform &FuzzPlatform::get()
{
    // Built on the first call and kept until exit, so the installed pointer outlives the single
    // inputs.
    static FuzzPlatform platform;
    return platform;
}

int FuzzPlatform::messageBox(
    const QString &prompt, int style, const QString &title, const QString &)
{
    messages.append({prompt, style, title});
    return 1;
}

std::optional<QString> FuzzPlatform::inputBox(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

FileDialogAnswer FuzzPlatform::openFileDialog(const QString &, const QString &)
{
    return {};
}

QString FuzzPlatform::programFolder()
{
    return m_folder.path();
}

void FuzzPlatform::endProgram()
{
    std::fprintf(stderr, "broken rule: a checked path ended the program\n");
    std::abort();
}

void FuzzPlatform::reset()
{
    messages.clear();
}
