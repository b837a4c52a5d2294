#pragma once

#include "scenario/Globals.h"
#include "scenario/UnexpectedError.h"

#include <QObject>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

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

    // Connects a signal to a handler that runs as run() runs it. The handler takes as many of the
    // signal's leading arguments as it declares, none if it declares none.
    template<typename Sender, typename Signal, typename Handler>
    static QMetaObject::Connection connect(
        const Sender *sender, Signal signal, const QObject *context, Handler handler)
    {
        return QObject::connect(sender, signal, context, Guarded<Handler> {std::move(handler)});
    }

private:
    template<typename Handler>
    struct Guarded
    {
        Handler handler;

        // Qt offers the signal's arguments, then fewer of them, until the handler takes them.
        template<typename... Args>
        requires std::invocable<Handler &, const Args &...>
        void operator()(const Args &...args)
        {
            run([&] { std::invoke(handler, args...); });
        }
    };

    static inline bool s_active = false;
};
