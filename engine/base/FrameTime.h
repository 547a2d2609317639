// Frame times and their sums.
#pragma once

namespace engine {

// Slack for sums of frame times: 60 steps of 1/60 s complete a 1.0 s action or timer.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
