#pragma once

#include <QString>

// ヘルプ's バージョン情報: the program's name, version and licence line, where the archive it
// edits lies, whether its backup exists and since when, and where the read-me is.
QString aboutText();
void showAbout();
