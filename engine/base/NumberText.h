// Numbers read from text that a person or a tool wrote: the command line, scripts and recordings.
// The whole text must be the number: no spaces, no sign where none is allowed, nothing after it.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

// A finite decimal number ("2.5", "-1e3"); false for anything else, out left as it was.
inline bool parseFiniteNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Digits only, 0 to `max`; false for anything else (a sign, a space, a larger number), out left
// as it was.
inline bool parseWholeNumber(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno != 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace engine
