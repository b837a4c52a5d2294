#pragma once

#include <QString>

#include <exception>

// The unexpected-error message for an error one of the program's handlers caught, shown with
// vbCritical under unexpectedErrorTitle(). It quotes the error's description (what() for an
// exception not of the program's own) and names procName, the procedure entered last; a codec
// error names the codec procedure it arose in instead. A null procName names no procedure at all,
// as start-up's own handler does. Never fails.
// advice, when not empty, says what the player can do about it, under the message.
void showUnexpectedError(
    const std::exception &error, const char *procName, const QString &advice = QString());
