// The program's command line: its options, read into RunOptions, and the --help text, both from
// one table of options (CommandLine.cpp), so that what --help lists is what is read. The monkey's
// options come from its own table (Monkey.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Ads.h"
#include "engine/runner/Monkey.h"
#include "engine/runner/SessionOptions.h"

namespace engine {

// The parsed command line.
struct RunOptions {
    bool headless = false;
    Size frame{1080, 1920};     // headless; the window's is kWindowFrame
    bool frameGiven = false;    // --frame was given (else a recording's header may set it)
    double windowScale = 0.45;
    std::optional<std::uint32_t> seed;  // none: from the system's random device
    bool network = true;
    bool networkGiven = false;
    std::optional<AdsMode> ads;  // none given: AdsMode::None in the window, Simulated headless
    std::optional<bool> sound;  // none: on in the window, off headless
    std::vector<std::string> withoutHostMethods;
    HostKind host = HostKind::Builtin;
    std::string script;
    std::string trace;  // "-" for stdout, empty for none
    std::optional<double> until;
    std::string assets;
    std::string writable;
    std::string pictures;  // --pictures: where shared pictures are kept; empty: the window's default
    bool exactReplay = false;  // --exact-replay: a replay that differs from its recording fails
    std::string record;  // --record: where the session's input is written, empty for nowhere
    double speed = 1;    // --speed: the window's game clock against real time
    bool help = false;
    bool version = false;
    MonkeyOptions monkey;  // count 0: no monkey
};

// Parses argv[1..]; on bad input returns false and the one-line message in `error`.
bool parseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// The usage text of --help.
std::string usageText();

}  // namespace engine
