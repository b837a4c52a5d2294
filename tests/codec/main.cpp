/*
 * Runs the general codec tests at both speeds, then the fast-path tests, and returns the summed
 * failures.
 */
#include "CodecTests.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = runCodecTests(clsLS11::Speed::Fast, argc, argv);
    failures += runCodecTests(clsLS11::Speed::ReferenceOnly, argc, argv);
    failures += runFastPathTests(argc, argv);
    return failures;
}
