#pragma once

#include <QString>

// Lets the user choose an existing file in the file-open dialog. True puts the chosen file's path
// into path; false means the user gave up or the dialog failed (reported here), path unchanged.
// The dialog opens in the folder of path when path names one.
bool GFnc_LoadCommonDialog(QString &path, const QString &filter);
