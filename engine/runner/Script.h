// The runner's script: one command a line, `T VERB ARGS`, T in seconds since launch (never
// decreasing, at most a day), points in design points (at most 100000 either way); `#` starts a comment. A UTF-8 byte-order
// mark and CRLF (or CR) line ends read as plain text. A bad line is reported as
// "FILE:LINE: what is wrong" before anything runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Ads.h"

namespace engine {

struct ScriptCommand {
    enum class Verb { Tap, Down, Move, Up, Drag, Back, Background, Foreground, Network, Shot, Dump, Quit, Answer };
    double t = 0;
    Verb verb = Verb::Quit;
    Vec2 point;          // tap, down, move, up; drag: the start
    Vec2 to;             // drag: the end
    double duration = 0; // drag
    int id = 0;          // touch id
    bool on = false;     // network; answer: yes
    std::string file;    // shot, dump
    int line = 0;

    // Commands that look at the frame (shot, dump) or end the run see the frames up to and
    // including T; the others act before the first frame at or after T.
    bool observes() const { return verb == Verb::Shot || verb == Verb::Dump || verb == Verb::Quit; }
    // When the command is over (a drag lasts its duration).
    double endTime() const { return verb == Verb::Drag ? t + duration : t; }
};

const char* verbName(ScriptCommand::Verb v);

// The longest game time a run, a script line or a drag may reach: a day. Beyond it a run would
// never end in practice (and float steps stop adding up).
inline constexpr double kMaxGameSeconds = 86400;

// The farthest a script's or a recording's point may lie from the design space's origin, on
// either axis: about a hundred screens away, where no touch of a player lands, and well inside
// what a float holds to a fraction of a point.
inline constexpr double kMaxPointCoordinate = 100000;

// A recording's header, a comment before the first command that `--script` reads back:
//   # corvalis-recording format=2 version=0.1 seed=42 frame=1080x1920 network=on ads=simulated
// Every field is optional; the command line's own values win over it. `format` is the recording
// format (1 when not given: the recordings made before it was written; a format newer than
// kRecordingFormat is refused), `version` the version of the program that recorded it.
inline constexpr unsigned kRecordingFormat = 2;
struct ScriptHeader {
    std::optional<unsigned> format;
    std::optional<std::string> version;
    std::optional<std::uint32_t> seed;
    std::optional<Size> frame;
    std::optional<bool> network;
    std::optional<AdsMode> ads;  // ads=simulated|none
};
inline constexpr const char* kRecordingHeaderTag = "# corvalis-recording";

// A recording's last line, after its closing quit (a comment to anything that does not read it):
//   # corvalis-recording-end events=1234 trace=0123456789abcdef
// the number of trace events of the session and the digest of their lines (Trace::Digest).
struct RecordingEnd {
    std::uint64_t events = 0;
    std::uint64_t trace = 0;
};
inline constexpr const char* kRecordingEndTag = "# corvalis-recording-end";
std::string formatRecordingEnd(const RecordingEnd& end);  // the line, ending in a newline

struct Script {
    std::vector<ScriptCommand> commands;
    ScriptHeader header;
    std::optional<RecordingEnd> end;   // a recording's end line, when it has one
    std::string error;  // "FILE:LINE: what is wrong", empty when the script is good
    bool ok() const { return error.empty(); }
    // 1 s after the last line's time (the end of a drag), 0 + 1 for an empty script.
    double defaultUntil() const;
    // The end of the run of lines from `begin` that share its time (lines are in time order).
    size_t sameTimeEnd(size_t begin) const;
};

// A device frame "WxH" in pixels, each side 1 to 16384 and at most an 8K display's pixels in all
// (7680 x 4320 = 33177600).
bool parseFrameSize(const std::string& text, Size& out);
// The ads mode as the command line and a recording's header write it: "simulated" or "none".
bool parseAdsMode(const std::string& text, AdsMode& out);
const char* adsModeName(AdsMode mode);

// The header line of a recording (ending in a newline), and one command as a script line: the
// shortest numbers that read back to the very same values, so that a replay is exact.
std::string formatHeader(const ScriptHeader& header);
std::string formatCommand(const ScriptCommand& c);

// `name` is what error messages call the script (its path).
Script parseScript(const std::string& text, const std::string& name);
Script loadScript(const std::string& path);

}  // namespace engine
