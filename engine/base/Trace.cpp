/*
 * Each event is stamped from the game clock, then goes to up to three places: the digest, the
 * output file and the in-memory list. The first two share one formatted line, so the digest hashes
 * exactly the text written, and no line is built when both are off.
 */
#include "engine/base/Trace.h"

#include <cerrno>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
double g_clock = 0;
}

double GameClock::now() { return g_clock; }
void GameClock::set(double seconds) { g_clock = seconds; }

Trace& Trace::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Trace* trace = new Trace();
    return *trace;
}

void Trace::emit(const std::string& ev) { emit(ev, nullptr); }

void Trace::clear() {
    events_.clear();
    digest_ = Digest{};
}

void Trace::emit(const std::string& ev, Json fields) {
    Json event = Json::object();
    event["t"] = std::round(GameClock::now() * 1000.0) / 1000.0;
    event["ev"] = ev;
    // A field named "t" or "ev" replaces the value set above.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) event[k] = v;
    if (out_ || digesting_) {
        const std::string line = formatLine(event);
        if (digesting_) {
            ++digest_.events;
            for (unsigned char c : line) digest_.hash = (digest_.hash ^ c) * 1099511628211ULL;
            digest_.hash = (digest_.hash ^ '\n') * 1099511628211ULL;
        }
        if (out_) {
            // Cleared first so that an old errno is not blamed on this write; a failure that sets
            // none counts as EIO.
            errno = 0;
            const bool written =
                std::fputs(line.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF && std::fflush(out_) == 0;
            if (!written && !outputError_) outputError_ = errno ? errno : EIO;
        }
    }
    if (recording_) events_.push_back(std::move(event));
}

std::string Trace::formatLine(const Json& event) {
    // Whole milliseconds written out by hand: "%.3f" would follow the locale's decimal point.
    const long long ms = std::llround(event.value("t", 0.0) * 1000.0);
    // Negated as unsigned, since the lowest long long has no positive counterpart. For -1.5, ms is
    // -1500 and whole 1500, giving "-1.500".
    const unsigned long long whole = ms < 0 ? 0ULL - (unsigned long long)ms : (unsigned long long)ms;
    char t[40];
    std::snprintf(t, sizeof t, "%s%llu.%03llu", ms < 0 ? "-" : "", whole / 1000, whole % 1000);
    std::string line = std::string("{\"t\":") + t;
    for (auto& [k, v] : event.items()) {
        if (k == "t") continue;
        line += ",";
        line += Json(k).dump();
        line += ":";
        // Invalid UTF-8 in a value is replaced, where a plain dump() would throw.
        line += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    line += "}";
    return line;
}

}  // namespace engine
