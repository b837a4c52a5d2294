#pragma once

#include <QByteArray>
#include <QString>

// Text for a command-line program's standard output and error. A Windows console shows only what
// it is handed as UTF-16 correctly, so there the text goes to the console as such; redirected to a
// file or a pipe, or on any other system, it goes out as UTF-8 bytes.
enum class ConsoleStream { Output, Error };

void writeConsoleText(ConsoleStream stream, const QString &text);

// Bytes for standard output, unchanged: no line ends rewritten. When standard output is a
// Windows console they are UTF-8 text and are shown as text.
void writeConsoleBytes(const QByteArray &utf8);
