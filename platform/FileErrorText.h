#pragma once

#include <QString>

class QFileDevice;

// Why a file operation failed, as the sentence the program adds to its message. Qt leaves the
// system's own wording for the commonest causes (a missing file, denied access, a full disk, a
// read-only place) in English whatever translation is loaded; those get Japanese sentences here.
// Any other cause keeps Qt's description, translated where Qt translates it.
QString fileErrorText(const QFileDevice &file);

// The same for a description Qt gave for a file error.
QString fileErrorText(const QString &qtDescription);

// The causes the program has its own sentence for.
enum class FileErrorCause { NotFound, Denied, DiskFull, ReadOnlyPlace, InUse };
QString causeSentence(FileErrorCause cause);

// The descriptions of a failed file replacement, one for each of its two stages: no new file
// could be made beside the old one, or the new bytes could not be written or put in the old
// file's place. cause is the sentence of fileErrorText.
QString cannotCreateFileText(const QString &cause);
QString cannotWriteFileText(const QString &cause);

// Why a replacement failed, as far as its description tells. The system denies access alike to a
// folder that takes no new file and to a file another program holds open; the stage tells them
// apart, as a held file can only fail once the new one stands beside it.
enum class WriteFailure { Unknown, FolderNotWritable, DiskFull, FileInUse };
WriteFailure writeFailureOf(const QString &description);
