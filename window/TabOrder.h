#pragma once

#include <QList>

class QWidget;

// Chains the controls for Tab and Shift+Tab in the order given. A missing control (null) throws
// RuntimeError: left out, it would silently break the walk in two.
void applyTabOrder(const QList<QWidget *> &chain);
