#pragma once

#include "codec/clsLS11.h"

// The codec's test classes, run in turn by one test program.
int runCodecTests(clsLS11::Speed speed, int argc, char **argv);
int runFastPathTests(int argc, char **argv);
