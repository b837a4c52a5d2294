#pragma once

#include "codec/BlockData.h"

#include <QByteArray>
#include <QList>

// A demo taiki.kvx of fictional officers, for trying the editor without the game's own file.
// Every value lies within the limits the window accepts and every code within its choice list;
// the names are made up from syllables and common name characters.

// Officers per scenario of the two demo archives.
QList<int> demoOfficerCounts(bool max);

// One block per entry of officerCounts, each of that many officers; the same seed gives the
// same blocks.
BlockList demoBlocks(const QList<int> &officerCounts, quint32 seed);

// The whole archive: six scenarios of a few hundred officers, or of 999 with max. Empty when
// the encoder refused the blocks (it has reported why).
QByteArray demoArchive(bool max);
