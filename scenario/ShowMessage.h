#pragma once

#include <QString>

// Every message box goes through here. Shows nothing and returns 0 for a blank prompt; a blank
// title falls back to the application's title. Never fails.
// advice, when not empty, says what the player can do about it, apart from the prompt.
qint16 GFnc_ShowMessage(
    const QString &prompt, int buttons, const QString &title, const QString &advice = QString());
