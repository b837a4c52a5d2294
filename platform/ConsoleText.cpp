#include "ConsoleText.h"

#include <cstdio>

#ifdef Q_OS_WIN

#include <qt_windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

HANDLE handleOf(ConsoleStream stream)
{
    return GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

std::FILE *fileOf(ConsoleStream stream)
{
    return stream == ConsoleStream::Output ? stdout : stderr;
}

// Writes text to the stream's console; false when the stream is a file or a pipe instead.
bool writeToConsole(ConsoleStream stream, const QString &text)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return false;
    std::fflush(fileOf(stream));
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // The console takes limited pieces at a time.
        const DWORD piece = DWORD(qMin<qsizetype>(left, 16384));
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide, piece, &written, nullptr) || written == 0)
            return true;
        wide += written;
        left -= written;
    }
    return true;
}

void writeBytes(ConsoleStream stream, const QByteArray &bytes)
{
    std::FILE *file = fileOf(stream);
    // The C run time would turn every LF into CR LF, also the CR LF of a CSV record.
    _setmode(_fileno(file), _O_BINARY);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
    std::fflush(file);
}

} // namespace

void writeConsoleText(ConsoleStream stream, const QString &text)
{
    if (!writeToConsole(stream, text))
        writeBytes(stream, text.toUtf8());
}

void writeConsoleBytes(const QByteArray &utf8)
{
    if (!writeToConsole(ConsoleStream::Output, QString::fromUtf8(utf8)))
        writeBytes(ConsoleStream::Output, utf8);
}

#else

namespace {

void writeBytes(ConsoleStream stream, const QByteArray &bytes)
{
    std::FILE *file = stream == ConsoleStream::Output ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
    std::fflush(file);
}

} // namespace

void writeConsoleText(ConsoleStream stream, const QString &text)
{
    writeBytes(stream, text.toUtf8());
}

void writeConsoleBytes(const QByteArray &utf8)
{
    writeBytes(ConsoleStream::Output, utf8);
}

#endif
