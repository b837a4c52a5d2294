#include "ShowMessage.h"

#include "platform/Platform.h"
#include "scenario/Globals.h"

#include <algorithm>
#include <exception>

namespace {

// The caption of a message box whose caller gave none.
QString applicationTitle()
{
    return QStringLiteral("KORIVAN");
}

// Empty, or spaces only.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

} // namespace

qint16 GFnc_ShowMessage(
    const QString &prompt, int buttons, const QString &title, const QString &advice)
{
    GVar_ProcName = "GFnc_ShowMessage";
    // A message must never become a second error: whatever fails here only means no box.
    try {
        if (isBlank(prompt))
            return 0;
        const QString caption = isBlank(title) ? applicationTitle() : title;
        return qint16(Platform::instance().messageBox(prompt, buttons, caption, advice));
    } catch (const std::exception &) {
        return 0;
    }
}
