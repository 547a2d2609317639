// One reset for the whole engine. The engine is made of process-wide singletons (director, trace,
// plug-in stand-ins, host, audio, image and font caches, folders, view defaults, random engine);
// every session and every test starts from here, so that nothing one leaves behind reaches the next.
#pragma once

#include <cstdint>

namespace engine {

// The seed of the shared random engine after a reset.
inline constexpr std::uint32_t kResetSeed = 1;

// Puts every singleton back to its launch state: no scene, no view, clock at 0, an empty trace
// that records and writes nowhere, no host methods or front-end handlers, silent audio, empty
// image and font caches (fallback decisions included), errors logged once forgotten, the default
// asset and writable folders, frame size and context attributes, and the random engine seeded
// with kResetSeed.
void resetEngine();

}  // namespace engine
