/*
 * Changes the weight on a copy of each caption's own font, so family and size stay; neither
 * pointer may be null.
 */
#include "ChangedCaptions.h"

#include <QWidget>

void markCaptions(
    const QList<FieldCaption> &captions, const std::function<bool(const OfficerField &)> &changed)
{
    for (const FieldCaption &caption : captions) {
        const bool bold = changed(*caption.field);
        if (caption.caption->font().bold() == bold)
            continue;
        QFont font = caption.caption->font();
        font.setBold(bold);
        caption.caption->setFont(font);
    }
}
