// libFuzzer entry point of one target, chosen when this file is compiled (KELP_FUZZ_TARGET).
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        kelp::fuzz::KELP_FUZZ_TARGET(data, size);
    } catch (const kelp::fuzz::FuzzFailure& failure) {
        std::fprintf(stderr, "property broken: %s\n", failure.what());
        std::abort();
    }
    return 0;
}
