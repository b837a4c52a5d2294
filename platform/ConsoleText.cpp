#include "ConsoleText.h"

#include <array>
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

// Where console programs read what another program writes to a file or a pipe: in the console's
// output code page (as chcp sets it), 932 on a Japanese system; with no console, the OEM code
// page, which a console would start with.
UINT redirectedCodePage()
{
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

// Only UTF-8 and GB18030 have characters beyond the Basic Multilingual Plane.
bool holdsEveryCharacter(UINT codePage)
{
    constexpr UINT gb18030 = 54936;
    return codePage == CP_UTF8 || codePage == gb18030;
}

// Characters of JIS X 0208 whose code Windows' table of code page 932 reads as a look-alike
// character instead (the wave dash of the help's "1〜6" is 0x8160, read as a full-width tilde).
// A Japanese console shows that code as the character, so it is written rather than a "?".
struct JisCharacter
{
    char16_t jis;
    char16_t windows;
};
constexpr std::array<JisCharacter, 6> jisCharacters {{
    {u'\u301C', u'\uFF5E'}, // wave dash, 0x8160
    {u'\u2016', u'\u2225'}, // double vertical line, 0x8161
    {u'\u2212', u'\uFF0D'}, // minus sign, 0x817C
    {u'\u00A2', u'\uFFE0'}, // cent sign, 0x8191
    {u'\u00A3', u'\uFFE1'}, // pound sign, 0x8192
    {u'\u00AC', u'\uFFE2'}, // not sign, 0x81CA
}};
constexpr UINT japanese = 932;

// The text with each character beyond the Basic Multilingual Plane, and each half of a broken
// pair, as one "?": other code pages would give a "?" for each half of a pair.
QString withSurrogatesMarked(const QString &text)
{
    QString marked;
    marked.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!ch.isSurrogate()) {
            marked += ch;
            continue;
        }
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        marked += u'?';
    }
    return marked;
}

} // namespace

QByteArray consoleCodePageBytes(const QString &text, unsigned codePage)
{
    QString lines = text;
    lines.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\n', u"\r\n"_qs);
    const bool everyCharacter = holdsEveryCharacter(codePage);
    if (!everyCharacter)
        lines = withSurrogatesMarked(lines);
    if (codePage == japanese) {
        for (const JisCharacter &character : jisCharacters)
            lines.replace(QChar(character.jis), QChar(character.windows));
    }
    if (lines.isEmpty())
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(lines.utf16());
    const int wideLength = int(lines.size());
    // Best-fit substitutes would show another character than the text's ("e" for "é"). A few
    // code pages take neither that flag nor a default character, and put in their own.
    DWORD flags = everyCharacter ? 0 : WC_NO_BEST_FIT_CHARS;
    const char *unknown = everyCharacter ? nullptr : "?";
    int length
        = WideCharToMultiByte(codePage, flags, wide, wideLength, nullptr, 0, unknown, nullptr);
    if (length <= 0 && flags != 0) {
        flags = 0;
        unknown = nullptr;
        length
            = WideCharToMultiByte(codePage, flags, wide, wideLength, nullptr, 0, nullptr, nullptr);
    }
    // A code page this system cannot convert to at all.
    if (length <= 0)
        return lines.toUtf8();
    QByteArray bytes(length, Qt::Uninitialized);
    const int written = WideCharToMultiByte(
        codePage, flags, wide, wideLength, bytes.data(), length, unknown, nullptr);
    bytes.truncate(qMax(written, 0));
    return bytes;
}

QByteArray redirectedConsoleBytes(const QString &text)
{
    return consoleCodePageBytes(text, redirectedCodePage());
}

void writeConsoleText(ConsoleStream stream, const QString &text)
{
    if (!writeToConsole(stream, text))
        writeBytes(stream, redirectedConsoleBytes(text));
}

void writeConsoleBytes(const QByteArray &utf8)
{
    if (!writeToConsole(ConsoleStream::Output, QString::fromUtf8(utf8)))
        writeBytes(ConsoleStream::Output, utf8);
}

void waitForKeyInOwnConsole(const QString &prompt)
{
    // Started from Explorer, the console was opened for this program alone, and closes with it.
    // A command prompt, a batch file or another program shares its console.
    std::array<DWORD, 2> processes {};
    if (GetConsoleProcessList(processes.data(), DWORD(processes.size())) != 1)
        return;
    // Messages sent to a file are read later: nobody is there to press a key.
    DWORD mode = 0;
    if (!GetConsoleMode(handleOf(ConsoleStream::Error), &mode))
        return;
    // The console's own keyboard, even when standard input is a file.
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    writeToConsole(ConsoleStream::Error, prompt);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record {};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    }
    CloseHandle(input);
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

QByteArray redirectedConsoleBytes(const QString &text)
{
    return text.toUtf8();
}

void writeConsoleText(ConsoleStream stream, const QString &text)
{
    writeBytes(stream, redirectedConsoleBytes(text));
}

void writeConsoleBytes(const QByteArray &utf8)
{
    writeBytes(ConsoleStream::Output, utf8);
}

// A terminal stays open after the program ends.
void waitForKeyInOwnConsole(const QString &) { }

#endif
