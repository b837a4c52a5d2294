#pragma once

#include <QByteArray>
#include <QList>

// One block of an archive: after decoding, one scenario's officer tables.
struct BlockData
{
    QByteArray Data;

    friend bool operator==(const BlockData &, const BlockData &) = default;
};

using BlockList = QList<BlockData>;
