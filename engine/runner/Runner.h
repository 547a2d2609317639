// The program `corvalis`: the command line, the headless run of a script on the virtual clock,
// and the windowed run (an SDL2 window when a display exists and --headless is not given).
//
//   corvalis [--headless] [--frame WxH] [--window-scale F] [--seed N] [--network on|off]
//            [--sound on|off] [--without-host-method NAME]... [--script FILE] [--trace FILE|-]
//            [--until T] [--assets DIR] [--writable DIR]
//
// Bad input (an unknown option, a bad value, a time beyond a day of game time, a bad script line,
// an unreadable folder or script) prints one line naming the input and what is wrong and returns 2
// before anything runs. A run whose shot, dump or trace could not be written returns 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runner/Harness.h"
#include "engine/runner/Monkey.h"

namespace engine {

struct RunnerConfig {
    // The host activity class whose static methods the desktop host provides.
    std::string hostClass = kDefaultHostClass;
};

// The parsed command line.
struct RunOptions {
    bool headless = false;
    Size frame{1080, 1920};
    double windowScale = 0.45;
    std::optional<std::uint32_t> seed;  // none: from the system's random device
    bool network = true;
    std::optional<bool> sound;  // none: on in the window, off headless
    std::vector<std::string> withoutHostMethods;
    std::string script;
    std::string trace;  // "-" for stdout, empty for none
    std::optional<double> until;
    std::string assets;
    std::string writable;
    bool help = false;
    MonkeyOptions monkey;  // count 0: no monkey
};

// Parses argv[1..]; on bad input returns false and the one-line message in `error`.
bool parseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// The usage text of --help.
std::string usageText();
// The writable folder used when none is given: $XDG_DATA_HOME/corvalis, else
// ~/.local/share/corvalis; empty when neither can be used, and the run then writes to a fresh
// folder in the system's temporary folder, removed when it ends.
std::string defaultWritableDir();

// Runs the program; `entry` is the game's native start-up (null: the runner's demo scene).
int runMain(int argc, char** argv, NativeStartEntry entry);
int runMain(int argc, char** argv, NativeStartEntry entry, const RunnerConfig& config);

}  // namespace engine
