#pragma once

// Marks a function whose branches run the same for every input, or whose path through them says
// nothing about the input's handling: a fuzzer gets no useful coverage feedback from it, and
// counting each of its comparisons would take most of the time of every input. Only clang's
// coverage instrumentation knows the attribute; elsewhere it is nothing.
#if defined(__clang__)
#define KORIVAN_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KORIVAN_NO_COVERAGE
#endif
