#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Conversion between Unicode text and code page 932 (Shift-JIS with the vendor extensions), the
// code of every name in the game's files. Windows converts through its own code page 932, since
// Qt builds there often come without ICU; elsewhere Qt's "windows-31j" converter does it. Where
// the two tables differ, both systems convert as Windows does, and bytes that form no character
// read the same on both.
class Cp932
{
public:
    // Whether this system can convert at all; without it no name could be read.
    static bool isAvailable();

    // The bytes of text, which should be one character; nullopt when code page 932 has no code
    // for it (no best-fit substitutes).
    static std::optional<QByteArray> encode(QStringView text);

    // Bytes as text; each byte or pair that forms no character becomes one replacement character
    // U+FFFD.
    static QString decode(const QByteArray &bytes);

    // The offset of the first byte that starts no character by the form of code page 932 (a lead
    // byte without its trail byte, or 0x80, 0xA0 or 0xFD to 0xFF alone), or -1. A file is refused
    // there: decode would turn such bytes into characters of Windows' own or replacements.
    static qsizetype malformedAt(QByteArrayView bytes);

    // Bytes as UTF-8, exactly as decode(bytes).toUtf8(): for a whole file, in which the same
    // characters come again and again. ASCII is copied, and the system converts each other
    // character once, on its first use.
    static QByteArray toUtf8(QByteArrayView bytes);

    // Whether bytes hold, standing alone rather than as the second byte of a pair, a byte the
    // two systems' tables read differently (a control code, 0x80, 0xA0, 0xFD to 0xFF). Only then
    // does decode read them character by character; otherwise the system converts them at once.
    static bool needsSingleByteRules(QByteArrayView bytes);
};
