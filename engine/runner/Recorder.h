// The recorder of `--record FILE`: the session's input (touches with their ids, the back key,
// background and foreground, network switches) written as a script in the runner's own format,
// a line as soon as it happens, after a header with the seed, the frame and the network, so that
// `--script FILE` replays the session exactly. Times are on the game clock; the last command is a
// `quit` at the time the session ended, and after it the end line gives the digest of the
// session's trace (RecordingEnd), so that a replay can tell whether it played the same session.
// A line that cannot be written is reported on standard error at once and the recording stops.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/runner/Script.h"

namespace engine {

class Session;

class Recorder {
public:
    // Creates (or empties) the file and writes the header; null and why in `error` when it
    // cannot be written.
    static std::unique_ptr<Recorder> open(const std::string& path, const ScriptHeader& header, std::string* error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Records every input the session is given from now on (until finish or destruction).
    void attach(Session& session);
    void record(const ScriptCommand& c);
    // Writes the closing `quit` at `t` (never before the last line) and closes the file; false
    // and why when some of it could not be written.
    bool finish(double t, std::string* error);
    // A write failure was already said on standard error.
    bool reported() const { return reported_; }

private:
    Recorder() = default;
    void write(const std::string& text);
    std::string path_;
    std::FILE* file_ = nullptr;
    bool reported_ = false;
    Session* session_ = nullptr;
    double last_ = 0;
    int error_ = 0;
};

}  // namespace engine
