#pragma once

// Makes every text Qt draws itself (dialog buttons, the file dialog, the text boxes' context
// menu) Japanese, whatever the system's language: Qt's own Japanese translation is built into the
// program, so a single executable in the game's folder needs no translations folder beside it.
// Needs the application object; loading twice changes nothing.
void loadTranslations();
