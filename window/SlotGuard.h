#pragma once

#include "scenario/Globals.h"
#include "scenario/UnexpectedError.h"

#include <exception>

// Keeps errors out of Qt's event loop. Once the window is up (activate()), an unexpected error in
// a handler shows the unexpected-error message naming the procedure entered last and the program
// stays open, so the user can still save. Before that, while the window is being loaded, errors
// pass on to Main's handler, which ends the program. Exceptions of other types (a test's
// end-of-program marker) always pass.
class SlotGuard
{
public:
    static void activate(bool active = true) { s_active = active; }
    static bool isActive() { return s_active; }

    template<typename Handler>
    static void run(Handler &&handler)
    {
        if (!s_active) {
            handler();
            return;
        }
        try {
            handler();
        } catch (const std::exception &error) {
            showUnexpectedError(error, GVar_ProcName);
        }
    }

private:
    static inline bool s_active = false;
};
