/*
 * Passes each fuzzer input to checkPatchInput and aborts when the returned text is not empty, so
 * libFuzzer reports that input.
 */
#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString broken
        = checkPatchInput(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "broken rule: %s\n", qUtf8Printable(broken));
        std::abort();
    }
    return 0;
}
