#pragma once

#include "codec/BlockData.h"

#include <QByteArray>

#include <optional>

// The LS11 archive codec. (Public interface; the codec's own members and procedures are
// declared here too.)
class clsLS11
{
public:
    clsLS11();
    ~clsLS11();

    // The blocks of a whole archive. A damaged archive shows the unexpected-error message naming
    // the codec procedure entered last and ends the program.
    BlockList DecodeLS11(const QByteArray &archive);

    // The archive of a list of non-empty blocks. On an error, shows the unexpected-error message
    // and gives nullopt.
    std::optional<QByteArray> EncodeLS11(const BlockList &blocks);
};
