/*
 * Sends log lines and engine errors to the trace, and to stderr as well. The switch g_stderr
 * governs only platform log lines; engine errors are printed regardless. The once-only variant
 * remembers texts in a set until it is reset.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"

namespace engine {

namespace {
bool g_stderr = false;
}

void setLogToStderr(bool on) { g_stderr = on; }

const char* priorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return "verbose";
        case LogPriority::Debug: return "debug";
        case LogPriority::Info: return "info";
        case LogPriority::Warn: return "warn";
        case LogPriority::Error: return "error";
    }
    // Reached by values outside the enum, such as a cast 7.
    return "info";
}

void platformLog(LogPriority priority, const std::string& tag, const std::string& text) {
    Trace::instance().emit("log", {{"tag", tag}, {"priority", priorityName(priority)}, {"text", text}});
    if (g_stderr) std::fprintf(stderr, "[%s] %s: %s\n", priorityName(priority), tag.c_str(), text.c_str());
}

void platformLogf(LogPriority priority, const char* tag, const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    // Text beyond 2047 characters is cut off; the last byte holds the terminator.
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    platformLog(priority, tag, buf);
}

void engineError(const std::string& text) {
    Trace::instance().emit("error", {{"text", text}});
    std::fprintf(stderr, "corvalis: %s\n", text.c_str());
}

namespace {
std::set<std::string>& errorsSeen() {
    // Never freed, so errors can still be reported while other statics are destroyed at exit.
    static std::set<std::string>* seen = new std::set<std::string>();
    return *seen;
}
}  // namespace

void engineErrorOnce(const std::string& text) {
    // insert tells whether the text was new, so one lookup both tests and records it.
    if (errorsSeen().insert(text).second) engineError(text);
}

void resetEngineErrorsOnce() { errorsSeen().clear(); }

}  // namespace engine
