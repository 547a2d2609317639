// The platform log: a tag, a priority and a line of text. Lines go to the trace ("log") and,
// when the runner asks for it, to stderr.
#pragma once

#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

void platformLog(LogPriority priority, const std::string& tag, const std::string& text);
// printf-style convenience.
void platformLogf(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Something the engine could not do (a missing asset, a bad file): traced as "error".
void engineError(const std::string& text);
// Same, but only the first time this exact text comes up.
void engineErrorOnce(const std::string& text);
// Forgets which errors were logged once (a fresh run or test logs them again).
void resetEngineErrorsOnce();

void setLogToStderr(bool on);
const char* priorityName(LogPriority p);

}  // namespace engine
