#pragma once

#include <QString>

// Text as the officer search compares it: compatibility forms (full- and half-width) unified,
// letter case folded and katakana turned into hiragana. Voiced and plain kana stay apart.
QString searchFolded(const QString &text);

// Whether the name part of a list line, what follows its number and separator, contains the
// folded search text.
bool lineMatches(const QString &line, const QString &foldedSearch);
