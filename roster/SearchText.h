#pragma once

#include <QString>
#include <QStringList>

// Text as the officer search compares it: compatibility forms (full- and half-width) unified,
// letter case folded and katakana turned into hiragana. Voiced and plain kana stay apart.
QString searchFolded(const QString &text);

// Whether the name part of a list line, what follows its number and separator, contains the
// folded search text.
bool lineMatches(const QString &line, const QString &foldedSearch);

// The row of the first line after row `selected` whose names contain text, coming round from the
// top, so that searching again steps through the matches; -1 for empty text or no match. With
// the last line selected, or none, the search starts at the top.
qint32 findOfficerLine(const QStringList &lines, const QString &text, qint32 selected);
