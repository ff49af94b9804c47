// SPDX-License-Identifier: MIT
// One libFuzzer target; FUZZ_CHECK names which check it runs.
#include "checks.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FUZZ_CHECK(data, size);
    return 0;
}
