// Linked into every test program (korivan_add_test): a test that lets an exception escape, or that
// aborts, ends the program at once with the reason on standard error.
//
// Qt Test catches an exception that escapes a test function, reports it as the function's failure
// ("Caught unhandled exception") and throws it on out of QTest::qExec, so std::terminate follows.
// The abort that std::terminate would raise reaches Qt Test's fatal-signal handler, which, once a
// program has run a second QTest::qExec, goes on handling the same signal for ever: it ignores
// SIGTERM, starts the debugger for a stack trace again and again and holds ctest to its timeout.
// So the program ends here instead: when std::terminate is called, and when it aborts for any
// other reason (a failed Q_ASSERT, a sanitizer's report, or the MinGW runtime, which aborts on an
// exception that nothing catches without calling std::terminate). Qt Test passes a signal on to
// the handler that was installed before its own, once it has printed its stack trace.

#include "codec/LS11Error.h"
#include "platform/RuntimeError.h"
#include "support/TestPlatform.h"

#include <QByteArray>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

// Neither a count of failures, as QTest::qExec returns, nor ctest's code for a skipped test.
constexpr int endedAtOnce = 70;

QByteArray describe(const std::exception_ptr &exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const LS11Error &error) {
        return "LS11Error \"" + error.description().toUtf8() + "\" in " + error.procName();
    } catch (const RuntimeError &error) {
        return "RuntimeError \"" + error.description().toUtf8() + '"';
    } catch (const ProgramEnded &) {
        return "ProgramEnded (the platform was told to end the program)";
    } catch (const std::exception &error) {
        return QByteArray(typeid(error).name()) + " \"" + error.what() + '"';
    } catch (...) {
        return "an exception of a type that is no std::exception";
    }
}

// What happened, where, and that the program ends; then it ends, with nothing left to run that
// could hang.
[[noreturn]] void endAtOnce(bool aborted)
{
    // Qt Test forgets the function once it has caught the exception; its FAIL line names it.
    const char *function = QTest::currentTestFunction();
    const QByteArray where = function
        ? QByteArray("the test function ") + function + "()"
        : QByteArray("a test function (the last FAIL line names it, if Qt Test caught it)");
    const std::exception_ptr exception = std::current_exception();
    QByteArray what;
    if (!exception)
        what = aborted ? "aborted in " + where + " (the lines above say why)"
                       : "std::terminate was called without an exception in " + where;
    else
        what = describe(exception) + " escaped " + where;
    // Qt Test's log first, which goes to standard output.
    std::fflush(nullptr);
    std::fprintf(stderr, "%s: %s; the test program ends here.\n",
        QTest::currentAppName() ? QTest::currentAppName() : "test program", what.constData());
    std::fflush(stderr);
    std::_Exit(endedAtOnce);
}

[[noreturn]] void endOnTerminate()
{
    endAtOnce(false);
}

// Only abort raises the signal in a test program, and it does so in the thread that called it,
// which is about to end the program in any case: Qt Test's own handler has printed as much before.
extern "C" void endOnAbort(int)
{
    endAtOnce(true);
}

[[maybe_unused]] const bool installed = [] {
    std::set_terminate(endOnTerminate);
    std::signal(SIGABRT, endOnAbort);
    return true;
}();

} // namespace
