#pragma once

#include "codec/BlockData.h"

#include <QByteArray>

// Six scenarios of 999 officers whose records repeat the way a game's rosters do, unlike the
// demo tool's, which are uniformly random within their limits:
// - the three spare words, the parent's face and, for nine officers in ten, the betrayal target
//   are 0xFFFF; spouse, merit, skills, occupation and most flags are 0;
// - officers come in households of 4 to 30 serving one daimyo out of 300, from one or two of its
//   castles out of 400, appearing in the same year, with the same lineage, loyalty and affinity;
// - abilities cluster in steps of five around 55, experience is 0 for half of them and a round
//   hundred otherwise, troops are 0 for those still waiting to appear (four in five);
// - names come from 40 surname and 30 given-name characters, and each household shares its
//   surname; faces are 200 shared ones.
BlockList shapedBlocks();

// shapedBlocks() coded with back-references: a greedy longest-match search over the whole
// block, taking a copy wherever its codes are shorter than the literals it replaces. The
// program's own encoder writes literals only; a game file may hold either.
QByteArray shapedArchive(const BlockList &blocks);
