// Numbers read from text that a person or a tool wrote: the command line, scripts, recordings
// and particle descriptions. The whole text must be the number: no spaces, no sign where none is
// allowed, nothing after it. Only decimal numbers are numbers ("0x10", "inf" and "nan" are not),
// and they read the same in every locale: a decimal point is always ".".
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// "2.5", "-1e3", ".5", "+4": an optional sign, digits with at most one point (one digit at
// least), an optional exponent of digits.
inline bool isDecimalNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return false;
    }
    return i == s.size();
}

// A finite decimal number ("2.5", "-1e3"); false for anything else, out left as it was.
inline bool parseFiniteNumber(std::string_view s, double& out) {
    if (!isDecimalNumber(s)) return false;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // This C++ library (the browser build's) has no floating-point from_chars; the page's C
    // library never leaves the "C" locale.
    const std::string text(s);
    errno = 0;
    v = std::strtod(text.c_str(), nullptr);
    if (errno != 0) return false;
#else
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
#endif
    if (!std::isfinite(v)) return false;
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
