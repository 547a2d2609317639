// The runner's script: one command a line, `T VERB ARGS`, T in seconds since launch (never
// decreasing), points in design points; `#` starts a comment. A bad line is reported as
// "FILE:LINE: what is wrong" before anything runs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct ScriptCommand {
    enum class Verb { Tap, Down, Move, Up, Drag, Back, Background, Foreground, Network, Shot, Dump, Quit };
    double t = 0;
    Verb verb = Verb::Quit;
    Vec2 point;          // tap, down, move, up; drag: the start
    Vec2 to;             // drag: the end
    double duration = 0; // drag
    int id = 0;          // touch id
    bool on = false;     // network
    std::string file;    // shot, dump
    int line = 0;

    // Commands that look at the frame (shot, dump) or end the run see the frames up to and
    // including T; the others act before the first frame at or after T.
    bool observes() const { return verb == Verb::Shot || verb == Verb::Dump || verb == Verb::Quit; }
    // When the command is over (a drag lasts its duration).
    double endTime() const { return verb == Verb::Drag ? t + duration : t; }
};

const char* verbName(ScriptCommand::Verb v);

struct Script {
    std::vector<ScriptCommand> commands;
    std::string error;  // "FILE:LINE: what is wrong", empty when the script is good
    bool ok() const { return error.empty(); }
    // 1 s after the last line's time (the end of a drag), 0 + 1 for an empty script.
    double defaultUntil() const;
};

// `name` is what error messages call the script (its path).
Script parseScript(const std::string& text, const std::string& name);
Script loadScript(const std::string& path);

}  // namespace engine
