#pragma once

#include <QByteArray>
#include <QString>

// Each check runs one input through a path that reads outside data and judges what the program
// did: the result when it accepted the input, the message when it refused it. An empty result
// means the program behaved; otherwise it says which rule broke. The fuzzers abort on a broken
// rule, the ordinary tests replay the corpus and the regression inputs through the same checks.

// An archive as start-up reads it: decoded, then every block split into officers.
QString checkArchiveInput(const QByteArray &archive);

// An exchange file as the import reads it: the whole file, then officer 0 of its bytes.
QString checkExchangeInput(const QByteArray &bytes);

// The codec's fast and reference paths over one input. Byte 0 picks what the rest is: a whole
// archive, the coded data of an archive of one or two entries built around it, or blocks to
// encode. Both paths must give the same blocks, messages and end of the program, and the same
// archive byte for byte; what either encodes must decode back to the blocks.
QString checkCodecPathsInput(const QByteArray &input);

// A file as the spreadsheet import reads it: decoded and split into records, then imported into a
// small roster. A refusal must give a reason and a line inside the file; records read must come
// back unchanged when written again; an import either names its faults or gives a roster whose
// export imports as itself.
QString checkCsvInput(const QByteArray &bytes);

// Patches. Byte 0 picks what the rest is. Even: a roster of values the window takes and edits made
// by the window's rules, from which diff makes patches: diff(A, B) applied to A gives B, applied
// again changes nothing, taken back gives A; two patches of different cells of existing officers
// give the same roster in either order. Odd: any bytes as a patch file, read, run by the rules and
// applied by the console to an archive, which it leaves as it was or writes whole as the rules say.
QString checkPatchInput(const QByteArray &input);

// While fuzzing, inputs whose blocks claim to decode to more than this are skipped: a few bytes
// can claim megabytes of padding, and each such input costs as much as a thousand small ones.
// It holds a scenario of 999 officers (70 KB) and more; the limits that bigger claims reach are
// checked by seeds, which the ordinary tests replay in full.
inline constexpr qint64 fuzzDecodedBudget = 128 * 1024;

// The bytes that the blocks of an archive claim in its table, as the decoder reads the table; 0
// when there is none to read.
qint64 claimedDecodedBytes(const QByteArray &archive);

// The same for the archive that a checkCodecPathsInput input decodes; 0 when it decodes none.
qint64 claimedDecodedBytesOfCodecPathsInput(const QByteArray &input);
