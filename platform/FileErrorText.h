#pragma once

#include <QString>

class QFileDevice;

// Why a file operation failed, as the sentence the program adds to its message. Qt leaves the
// system's own wording for the commonest causes (a missing file, denied access, a full disk, a
// read-only place) in English whatever translation is loaded; those get Japanese sentences here.
// Any other cause keeps Qt's description, translated where Qt translates it.
QString fileErrorText(const QFileDevice &file);

// The same for a description Qt gave for a file error.
QString fileErrorText(const QString &qtDescription);

// Whether a description holds the sentence for denied access, which the system gives alike for a
// file without permission and for one another program holds open.
bool saysAccessDenied(const QString &description);
