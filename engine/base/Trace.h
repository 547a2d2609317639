// The trace: one JSON object per engine event ("ev") stamped with the game clock ("t").
// The runner writes it as JSON lines; tests read the recorded events back.
// Only the JSON type's name is declared here (most units that include this never build an event
// by hand); a unit that builds or reads events includes <nlohmann/json.hpp> itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

class Trace {
public:
    static Trace& instance();

    // Records an event. `fields` must be a JSON object (or null for no fields).
    void emit(const std::string& ev);
    void emit(const std::string& ev, Json fields);

    // Where lines go: a file the trace does not own (stdout, an opened file) or nowhere.
    void setOutput(std::FILE* out) {
        out_ = out;
        if (out) outputError_ = 0;
    }
    // The errno of the first line that could not be written since an output was last attached
    // (0 when every line went out); detaching the output keeps it for the caller to report.
    int outputError() const { return outputError_; }
    // Events are also kept in memory while recording is on (tests, the dump).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Json>& events() const { return events_; }
    // Forgets the kept events, and the digest's count.
    void clear();

    // A digest of the trace as its lines read (what a recording's end line carries, so that a
    // replay can tell it played the same session): the number of events and a 64-bit FNV-1a
    // hash of their lines, each with its newline, since the last clear(). Off by default (it
    // formats every line); the runner switches it on for a recording or a replay.
    struct Digest {
        std::uint64_t events = 0;
        std::uint64_t hash = 14695981039346656037ULL;
        bool operator==(const Digest&) const = default;
    };
    void setDigesting(bool on) { digesting_ = on; }
    bool isDigesting() const { return digesting_; }
    const Digest& digest() const { return digest_; }

    // Formats one event as its trace line (without newline): {"t":1.234,"ev":...,...}.
    static std::string formatLine(const Json& event);

private:
    std::FILE* out_ = nullptr;
    int outputError_ = 0;
    bool recording_ = true;
    bool digesting_ = false;
    Digest digest_;
    std::vector<Json> events_;
};

// The game clock in seconds since launch, on which trace times and script times agree.
// It keeps running while the app is in the background.
class GameClock {
public:
    static double now();
    static void set(double seconds);
};

}  // namespace engine
