/*
 * Throws one exception per row, catches it as a handler would and passes it to
 * showUnexpectedError. TestPlatform records the message box, and the test compares it with text
 * built by unexpectedErrorMessage. The rows carry functions that throw, so the exception is raised
 * and caught inside the test function.
 */
#include "support/TestPlatform.h"

#include "codec/LS11Error.h"
#include "platform/RuntimeError.h"
#include "scenario/UnexpectedError.h"

#include <QTest>

#include <functional>
#include <stdexcept>

// The one way every handler reports an unexpected error: which description and which procedure
// the message shows for each kind of error and caller.
class TestUnexpectedError : public QObject
{
    Q_OBJECT

private slots:
    void message_data();
    void message();
};

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

void TestUnexpectedError::message_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("callerProc"); // empty: the caller names no procedure
    QTest::addColumn<QString>("expected");

    const QString overflow = RuntimeError::overflow().description();
    const Thrower runtime = [] { throw RuntimeError::overflow(); };
    // Wraps the same overflow, so the codec rows expect the same description as the plain one and
    // differ in the procedure alone.
    const Thrower codec = [] { throw LS11Error("Sub_PutDictVal", RuntimeError::overflow()); };
    const Thrower foreign = [] { throw std::runtime_error("disk full"); };

    QTest::newRow("a run-time error names the caller's procedure")
        << runtime << "GSub_SaveTaiki" << unexpectedErrorMessage(overflow, "GSub_SaveTaiki");
    QTest::newRow("a codec error names the codec's procedure")
        << codec << "GSub_ReadTaiki" << unexpectedErrorMessage(overflow, "Sub_PutDictVal");
    // The error still carries Sub_PutDictVal, yet the expected text is the form without a
    // procedure: a null caller outweighs it.
    QTest::newRow("a caller that names none names none, even for the codec")
        << codec << QString() << unexpectedErrorMessage(overflow);
    QTest::newRow("another exception is quoted by what()")
        << foreign << "lstName_Click" << unexpectedErrorMessage(u"disk full"_qs, "lstName_Click");
}

void TestUnexpectedError::message()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, callerProc);
    QFETCH(QString, expected);
    TestPlatform platform;
    // Kept in a variable because constData() points into it and must stay valid during the call
    // below.
    const QByteArray proc = callerProc.toLatin1();

    try {
        thrower();
    } catch (const std::exception &error) {
        // An empty byte array still gives a non-null pointer, so "no procedure" has to be turned
        // into nullptr here.
        showUnexpectedError(error, callerProc.isEmpty() ? nullptr : proc.constData());
    }

    // Comes first: on failure QCOMPARE leaves the function before messages[0] is read from an
    // empty list.
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].prompt, expected);
    QCOMPARE(platform.messages[0].style, int(vbCritical));
    QCOMPARE(platform.messages[0].title, unexpectedErrorTitle());
    QCOMPARE(platform.endCount, 0);
}

QTEST_GUILESS_MAIN(TestUnexpectedError)
#include "tst_unexpectederror.moc"
