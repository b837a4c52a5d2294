#pragma once

#include "scenario/RecordLayout.h"
#include "scenario/Records.h"

#include <QByteArray>

// The number of officers of a block of the given length: length / 70, a half rounding to even.
qint32 officerCount(qsizetype blockLength);

// Officer index of a block (or an exchange file); RuntimeError::subscriptOutOfRange() when the
// records run past the block.
OfficerDetail Fnc_ReadDetail(const QByteArray &block, qint32 index);

// Writes detail as officer index of a block that already has its final length.
void Sub_PutDetail(QByteArray &block, const OfficerDetail &detail, qint32 index);

// What Sub_PutDetail writes into a block of one officer, without a block: the same bytes, and
// the same RuntimeError::overflow() for a word outside 0 to 65535.
OfficerRecord officerRecord(const OfficerDetail &detail);
