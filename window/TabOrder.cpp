/*
 * Links neighbours pair by pair, after checking the whole chain, so a null changes no order.
 */
#include "TabOrder.h"

#include "platform/RuntimeError.h"

#include <QWidget>

void applyTabOrder(const QList<QWidget *> &chain)
{
    if (chain.contains(nullptr))
        throw RuntimeError(QStringLiteral("タブ順の部品がありません。"));
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}
