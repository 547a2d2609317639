// The program `corvalis`: the command line, the headless run of a script on the virtual clock,
// and the windowed run (an SDL2 window when a display exists and --headless is not given).
//
//   corvalis [--headless] [--frame WxH] [--window-scale F] [--seed N] [--network on|off]
//            [--ads simulated|none] [--sound on|off] [--without-host-method NAME]... [--script FILE] [--trace FILE|-]
//            [--until T] [--assets DIR] [--writable DIR] [--record FILE] [--speed F]
//            [--host builtin|jvm]
//   corvalis --help | --version
//
// Bad input (an unknown option, a bad value, a time beyond a day of game time, a bad script line,
// an unreadable folder or script) prints one line naming the input and what is wrong and returns 2
// before anything runs; so does a Java host (--host jvm) that cannot be used. A run whose shot, dump or trace could not be written returns 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runner/CommandLine.h"
#include "engine/runner/Session.h"

namespace engine {

// The window's frame without --frame: the design's own 3:4 shape, as tall as the headless
// frame, so the design is not stretched and the window keeps the height it always had.
inline constexpr Size kWindowFrame{1440, 1920};

struct RunnerConfig {
    // The host activity class whose static methods the desktop host provides.
    std::string hostClass = kDefaultHostClass;
};

// The line --version prints: "corvalis VERSION", and "(git COMMIT)" when built from a checkout.
std::string versionText();
// The writable folder used when none is given: $XDG_DATA_HOME/corvalis, else
// ~/.local/share/corvalis; empty when neither can be used, and the run then writes to a fresh
// folder in the system's temporary folder, removed when it ends.
std::string defaultWritableDir();

class Window;
struct Script;

// The window's game loop as the program runs it: every frame it handles the window's events,
// then advances the game clock by the real time passed times `speed`, in frame steps of 1/60 s,
// carrying out the script lines due, and draws. Ends when the window or the game quits, at a
// quit line, or at `until` (< 0: no limit). `eachFrame` runs at the start of every frame (tests
// push their SDL events there). False when a shot or dump could not be written.
bool playInWindow(Session& session, Window& window, const Script& script, double until, double speed,
                  const std::function<void()>& eachFrame = {});

// How the window opens a web address (the platform's open-URL): a player's press opens it in the
// system's browser; a scripted run (the demo) never leaves the game, and shows the address in
// the window's own message instead (the trace has it either way).
void openWebPagesFrom(Window& window, bool scripted);

// Runs the program; `entry` is the game's native start-up (null: the runner's demo scene).
int runMain(int argc, char** argv, NativeStartEntry entry);
int runMain(int argc, char** argv, NativeStartEntry entry, const RunnerConfig& config);

}  // namespace engine
