/*
 * Finds officers by name, folding both the search text and the name part of each line to one form
 * so that width, case and kana script do not matter.
 */
#include "SearchText.h"

#include "OfficerList.h"

namespace {

// Katakana and hiragana stand 0x60 apart, from small a to small ke and for the iteration marks.
constexpr char16_t kanaDistance = 0x60;

bool isFoldedKatakana(char16_t ch)
{
    return (ch >= 0x30A1 && ch <= 0x30F6) || ch == 0x30FD || ch == 0x30FE;
}

} // namespace

QString searchFolded(const QString &text)
{
    // Normalizing comes first, because it turns half-width katakana into the full-width codes
    // tested below: U+FF76 becomes U+30AB, then U+304B.
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar &ch : folded) {
        if (isFoldedKatakana(ch.unicode()))
            ch = QChar(char16_t(ch.unicode() - kanaDistance));
    }
    return folded;
}

bool lineMatches(const QString &line, const QString &foldedSearch)
{
    return searchFolded(line.mid(linePrefixLength(line))).contains(foldedSearch);
}

qint32 findOfficerLine(const QStringList &lines, const QString &text, qint32 selected)
{
    if (text.isEmpty())
        return -1;
    const QString folded = searchFolded(text);
    const qint32 count = qint32(lines.size());
    // Row 1 of 4 selected gives the order 2, 3, 0, 1.
    const qint32 start = selected >= 0 && selected < count - 1 ? selected + 1 : 0;
    for (qint32 tested = 0; tested < count; ++tested) {
        const qint32 row = (start + tested) % count;
        if (lineMatches(lines.at(row), folded))
            return row;
    }
    return -1;
}
