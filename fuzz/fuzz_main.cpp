// One libFuzzer program per target: FUZZ_TARGET names the function of FuzzTargets.h it drives.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzz::FUZZ_TARGET(data, size); }
