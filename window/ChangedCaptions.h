#pragma once

#include <QList>

#include <functional>

class QWidget;
struct OfficerField;

// A caption of the officer frames and the field whose value it names: a number box's, a rank
// row's or a drop-down list's label, or a toggle's or check box's own text.
struct FieldCaption
{
    QWidget *caption = nullptr;
    const OfficerField *field = nullptr;
};

// Draws each caption in bold where changed says its field's value differs from the base, in the
// window's type elsewhere. Only a caption whose state changes is touched.
void markCaptions(
    const QList<FieldCaption> &captions, const std::function<bool(const OfficerField &)> &changed);
