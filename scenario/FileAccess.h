#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// fileName in the program's folder, joined with one separator, never two.
QString programFilePath(const QString &fileName);

// The whole content of a file. A missing file shows "指定されたファイルは存在しません。" titled
// "入力エラー", with missingAdvice under it, and gives nullopt; the caller decides whether that
// ends the program. A file that cannot be read, or is empty, throws RuntimeError.
std::optional<QByteArray> GFnc_ReadFile(
    const QString &path, bool inProgramFolder, const QString &missingAdvice = QString());

// Throws RuntimeError with readOnlyRefusal() for a file that exists and is marked read-only: it
// may not be replaced.
void refuseReadOnly(const QString &path);
QString readOnlyRefusal();

// Writes bytes as the whole content of path, replacing an existing file only once the new bytes
// are safely written. A read-only target, or a failed write, throws RuntimeError and leaves the
// old file as it was.
void GSub_SaveFile(const QByteArray &bytes, const QString &path, bool inProgramFolder);
