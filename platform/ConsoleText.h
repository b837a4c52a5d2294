#pragma once

#include <QByteArray>
#include <QString>

// Text for a command-line program's standard output and error.
//
// Messages and help are text for the player. A Windows console shows only what it is handed as
// UTF-16 correctly, so there the text goes to the console as such. Sent to a file or a pipe on
// Windows, it is written as the console's programs read it (more, findstr, a batch file): in the
// console's output code page, or the OEM code page without a console, with CR LF line ends.
// On any other system it goes out as UTF-8.
enum class ConsoleStream { Output, Error };

void writeConsoleText(ConsoleStream stream, const QString &text);

// The bytes writeConsoleText writes for text when the stream is a file or a pipe.
QByteArray redirectedConsoleBytes(const QString &text);

// Data for standard output, such as an exported file: UTF-8 bytes, unchanged, with no line ends
// rewritten. When standard output is a Windows console they are shown there as text.
void writeConsoleBytes(const QByteArray &utf8);

// On Windows, when the program's console was opened for it alone (started from Explorer, it
// closes as soon as the program ends), shows prompt and waits for a key, so that the last lines
// can be read. Nothing elsewhere, in a console shared with a command prompt, or when messages go
// to a file.
void waitForKeyInOwnConsole(const QString &prompt);

#ifdef Q_OS_WIN
// Text in a Windows code page with CR LF line ends, each character the code page cannot show as
// one "?", with no best-fit substitutes; redirectedConsoleBytes in the console's code page.
QByteArray consoleCodePageBytes(const QString &text, unsigned codePage);
#endif
