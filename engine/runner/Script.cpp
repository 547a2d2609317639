/*
 * Turns script text into a list of timed commands, and writes commands, recording headers and end
 * lines in the same notation. loadScript hands a file's text to parseScript, which evens out the
 * line ends and goes line by line: a recording's header and end line have their own parsers, other
 * lines are split into time, verb and arguments. Verbs are looked up in one constant table that
 * parsing, messages and formatting share. The first mistake stops the parse and lands in
 * Script::error, so callers must look there before using the commands. Command times do not
 * decrease, and sameTimeEnd depends on that.
 */
#include "engine/runner/Script.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/NumberText.h"

namespace engine {

namespace {

using Verb = ScriptCommand::Verb;

// A row of the verb table. The usage text must be the name, one blank, then the arguments, because
// LineParser::argsOf cuts it at the first blank to name what a line lacks.
struct VerbInfo {
    const char* name;
    Verb verb;
    const char* usage;
};

// The order here is the order in which verbList names the verbs in messages. A new verb needs a
// row here, a case in parseArguments and one in formatCommand; without the row scripts cannot name
// it and verbName gives "?".
constexpr VerbInfo kVerbs[] = {
    {"tap", Verb::Tap, "tap X Y [id N]"},
    {"down", Verb::Down, "down X Y [id N]"},
    {"move", Verb::Move, "move X Y [id N]"},
    {"up", Verb::Up, "up X Y [id N]"},
    {"drag", Verb::Drag, "drag X1 Y1 X2 Y2 D"},
    {"back", Verb::Back, "back"},
    {"background", Verb::Background, "background"},
    {"foreground", Verb::Foreground, "foreground"},
    {"network", Verb::Network, "network on|off"},
    {"shot", Verb::Shot, "shot FILE"},
    {"dump", Verb::Dump, "dump FILE"},
    {"quit", Verb::Quit, "quit"},
    // The window's dialog (the share's message, the exit prompt) answered as a player's key would:
    // yes is Enter (OK, Yes), no is N (No). Headless no dialog is drawn, and it does nothing.
    {"answer", Verb::Answer, "answer yes|no"},
};

// Exact, case-sensitive match; null for an unknown word. The result points into the constant
// table, so it stays valid for the whole run and LineParser may keep a reference to it.
const VerbInfo* findVerb(const std::string& word) {
    for (const VerbInfo& v : kVerbs)
        if (word == v.name) return &v;
    return nullptr;
}

// The limit of INT_MAX passed to the parser is what makes the narrowing to int below lossless.
// `out` is left alone on failure.
bool parseCount(const std::string& s, int& out) {
    unsigned long long v = 0;
    if (!parseWholeNumber(s, INT_MAX, v)) return false;
    out = int(v);
    return true;
}

// The shortest text that reads back to exactly this value.
template <typename T>
std::string shortest(T v) {
    char buf[64];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // This C++ library (the browser build's) has no floating-point to_chars: the fewest
    // decimals that read back to the same value (times and points are never huge).
    for (int decimals = 0; decimals <= 17; ++decimals) {
        // With 2.5, no decimals gives "2", which reads back as a different value, and one decimal
        // gives "2.5", which is returned. Comparing as T lets a float stop at the few digits a
        // float needs.
        std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
        if (T(std::strtod(buf, nullptr)) == v) return buf;
    }
    // Reached by values too small for 17 decimals, such as 1e-20, which the loop prints as zero.
    // Seventeen significant digits are enough to restore a double.
    std::snprintf(buf, sizeof buf, "%.17g", double(v));
    return buf;
#else
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#endif
}

// Text from the file as a message quotes it: control bytes (and DEL) written as \xNN, so that a
// message never moves a terminal's cursor or hides what was there.
std::string printable(const std::string& text) {
    std::string out = "'";
    // The bytes are taken as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, pass the < 0x20 test and be escaped. As it is they go through unchanged, and a tab
    // becomes \x09.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminating zero.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "'";
}

// "# corvalis-recording seed=42 frame=1080x1920 network=on": fills `header` or says what is wrong.
// Each field may be given once.
bool parseHeader(const std::string& line, ScriptHeader& header, std::string& error) {
    // The caller has checked that the line starts with the tag, so skipping its length leaves the
    // fields, which are parted by blanks.
    std::istringstream words(line.substr(std::strlen(kRecordingHeaderTag)));
    std::set<std::string> given;
    for (std::string w; words >> w;) {
        const size_t eq = w.find('=');
        // A word without '=' becomes a key with an empty value, so a bare "seed" is reported as a
        // bad seed '' and not as an unknown field.
        const std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
        const bool known =
            key == "seed" || key == "frame" || key == "network" || key == "ads" || key == "format" || key == "version";
        // Unknown keys are kept out of the set, so a repeated unknown field gets the "unknown
        // field" message from the last branch.
        if (known && !given.insert(key).second) {
            error = "field " + key + " given twice in the recording header (each field at most once)";
            return false;
        }
        if (key == "format") {
            unsigned long long f = 0;
            if (!parseWholeNumber(value, 1000000, f) || f == 0) {
                error = "bad format " + printable(value) + " in the recording header (expected a whole number from 1)";
                return false;
            }
            // A newer format is refused outright, since its lines might mean something else here;
            // an older or equal one is accepted and its number kept in the header.
            if (f > kRecordingFormat) {
                error = "the recording is of format " + value + ", newer than this program reads (format " +
                        std::to_string(kRecordingFormat) + "); replay it with the program that made it";
                return false;
            }
            header.format = unsigned(f);
        } else if (key == "version") {
            // The permitted characters include neither blanks nor '=', so a version written by
            // formatHeader splits back into the same single field.
            if (value.empty() || value.size() > 64 ||
                value.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+~-_") !=
                    std::string::npos) {
                error = "bad version " + printable(value) + " in the recording header (expected a version such as 0.1)";
                return false;
            }
            header.version = value;
        } else if (key == "seed") {
            // The length and digit tests must come before std::stoull, which throws on text that
            // is not a number or is too large. Ten digits fit 64 bits with ease: 9999999999
            // converts and is then refused for being above 4294967295.
            if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoull(value) > 0xffffffffULL) {
                error = "bad seed " + printable(value) + " in the recording header (expected a whole number from 0 to 4294967295)";
                return false;
            }
            header.seed = std::uint32_t(std::stoull(value));
        } else if (key == "frame") {
            Size f;
            if (!parseFrameSize(value, f)) {
                error = "bad frame " + printable(value) + " in the recording header (expected WxH in pixels, each side 1 to 16384, at most 7680x4320 pixels in all)";
                return false;
            }
            header.frame = f;
        } else if (key == "network") {
            if (value != "on" && value != "off") {
                error = "bad network " + printable(value) + " in the recording header (expected on or off)";
                return false;
            }
            header.network = value == "on";
        } else if (key == "ads") {
            AdsMode mode;
            if (!parseAdsMode(value, mode)) {
                error = "bad ads " + printable(value) + " in the recording header (expected simulated or none)";
                return false;
            }
            header.ads = mode;
        } else {
            error = "unknown field " + printable(w) +
                    " in the recording header (expected format=N, version=V, seed=N, frame=WxH, network=on|off or "
                    "ads=simulated|none)";
            return false;
        }
    }
    return true;
}

// "# corvalis-recording-end events=N trace=HEX": both fields, each once.
bool parseEnd(const std::string& line, RecordingEnd& end, std::string& error) {
    std::istringstream words(line.substr(std::strlen(kRecordingEndTag)));
    bool events = false, trace = false;
    for (std::string w; words >> w;) {
        const size_t eq = w.find('=');
        const std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
        unsigned long long n = 0;
        // A second events or trace field fails its `!events` or `!trace` test and falls through to
        // the error branch, which is how repeats are refused.
        if (key == "events" && !events && parseWholeNumber(value, ~0ULL, n)) {
            end.events = n;
            events = true;
        } else if (key == "trace" && !trace && value.size() == 16 &&
                   value.find_first_not_of("0123456789abcdef") == std::string::npos) {
            // Sixteen hex digits are exactly 64 bits, so after the length and digit checks the
            // conversion cannot overflow.
            end.trace = std::strtoull(value.c_str(), nullptr, 16);
            trace = true;
        } else {
            error = "bad field " + printable(w) + " in the recording's end line (expected events=N trace=16 hex digits, each once)";
            return false;
        }
    }
    if (!events || !trace) {
        error = "the recording's end line needs events=N and trace=HEX";
        return false;
    }
    return true;
}

// For messages, where three decimals read well (2.5 gives "2.500"). Script lines use shortest
// instead, because rounding here would change the time that is read back.
std::string formatTime(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", t);
    return buf;
}

// Checks one command's arguments by position. Its methods return false with a message in `error`,
// so calls can be chained with || and the first mistake in the line is the one reported. It keeps
// a reference to the verb's row, which must outlive it.
class LineParser {
public:
    LineParser(std::vector<std::string> words, const VerbInfo& verb) : words_(std::move(words)), verb_(verb) {}

    // Words after the time and the verb.
    size_t count() const { return words_.size(); }
    const std::string& word(size_t i) const { return words_[i]; }

    // Index i may lie past the end: that is how a missing argument is found. For a drag with four
    // numbers the message is "drag needs X1 Y1 X2 Y2 D (missing D)".
    bool number(size_t i, const char* what, double& out, std::string& error) const {
        if (i >= words_.size()) {
            error = std::string(verb_.name) + " needs " + argsOf() + " (missing " + what + ")";
            return false;
        }
        if (!parseFiniteNumber(words_[i], out)) {
            error = "bad number " + printable(words_[i]) + " for " + what + " in " + verb_.usage;
            return false;
        }
        return true;
    }

    // A number that is also a point's coordinate: within the stated range of points.
    bool coordinate(size_t i, const char* what, double& out, std::string& error) const {
        if (!number(i, what, out, error)) return false;
        // Tested while the value is still a double, before parseArguments narrows it to float.
        if (std::fabs(out) > kMaxPointCoordinate) {
            error = std::string(what) + " " + words_[i] + " in " + verb_.usage +
                    " is beyond the range of points (at most 100000 design points either way)";
            return false;
        }
        return true;
    }

    // `from` is the number of words the verb has used up, so words_[from] is the first surplus
    // word. Without this check, extra words would be dropped in silence.
    bool noMore(size_t from, std::string& error) const {
        if (from < words_.size()) {
            error = "unexpected " + printable(words_[from]) + " after " + verb_.usage;
            return false;
        }
        return true;
    }

private:
    std::string argsOf() const {
        const char* space = std::strchr(verb_.usage, ' ');
        return space ? space + 1 : "";
    }
    std::vector<std::string> words_;
    const VerbInfo& verb_;
};

// Gives "tap, down, ..., quit or answer": a comma between names, and "or" before the last one.
std::string verbList() {
    std::string s;
    const size_t n = sizeof kVerbs / sizeof kVerbs[0];
    for (size_t i = 0; i < n; ++i) {
        if (i) s += i + 1 == n ? " or " : ", ";
        s += kVerbs[i].name;
    }
    return s;
}

// Parses the words after the time; fills `cmd` or says what is wrong.
bool parseArguments(const VerbInfo& info, const std::vector<std::string>& args, const std::string& rest,
                    ScriptCommand& cmd, std::string& error) {
    // cmd.t must be set before this call, because the drag case adds its duration to it. On
    // failure cmd may be partly filled, and parseScript then discards it.
    LineParser p(args, info);
    double x = 0, y = 0;
    switch (info.verb) {
        case Verb::Tap:
        case Verb::Down:
        case Verb::Move:
        case Verb::Up: {
            if (!p.coordinate(0, "X", x, error) || !p.coordinate(1, "Y", y, error)) return false;
            cmd.point = {float(x), float(y)};
            // Index of the first word not yet used: 2 after X and Y, 4 once "id N" is read. If
            // word 2 is something other than "id", next stays 2 and noMore reports that word.
            size_t next = 2;
            if (p.count() > 2 && p.word(2) == "id") {
                if (p.count() < 4) {
                    error = std::string("'id' needs a touch number in ") + info.usage;
                    return false;
                }
                if (!parseCount(p.word(3), cmd.id)) {
                    error = "bad touch id " + printable(p.word(3)) + " (expected a whole number 0 or more)";
                    return false;
                }
                next = 4;
            }
            return p.noMore(next, error);
        }
        case Verb::Drag: {
            double x2 = 0, y2 = 0, d = 0;
            if (!p.coordinate(0, "X1", x, error) || !p.coordinate(1, "Y1", y, error) || !p.coordinate(2, "X2", x2, error) ||
                !p.coordinate(3, "Y2", y2, error) || !p.number(4, "D", d, error))
                return false;
            if (d < 0) {
                error = "drag duration D must not be negative (got " + p.word(4) + ")";
                return false;
            }
            // The end of the drag is held to the limit too, not just its start: with a limit of
            // 86400 s, a drag at 86399 lasting 2 would end at 86401 and is refused.
            if (cmd.t + d > kMaxGameSeconds) {
                error = "drag duration D " + p.word(4) + " ends beyond a day of game time (at most 86400 s)";
                return false;
            }
            cmd.point = {float(x), float(y)};
            cmd.to = {float(x2), float(y2)};
            cmd.duration = d;
            return p.noMore(5, error);
        }
        case Verb::Network:
            if (p.count() == 0) {
                error = "network needs on or off";
                return false;
            }
            if (p.word(0) != "on" && p.word(0) != "off") {
                error = "network needs on or off, not " + printable(p.word(0));
                return false;
            }
            cmd.on = p.word(0) == "on";
            return p.noMore(1, error);
        case Verb::Answer:
            if (p.count() == 0 || (p.word(0) != "yes" && p.word(0) != "no")) {
                error = p.count() == 0 ? "answer needs yes or no" : "answer needs yes or no, not '" + p.word(0) + "'";
                return false;
            }
            cmd.on = p.word(0) == "yes";
            return p.noMore(1, error);
        case Verb::Shot:
        case Verb::Dump:
            // The rest of the line is the file name, so that names may hold spaces.
            if (rest.empty()) {
                error = std::string(info.name) + " needs a FILE";
                return false;
            }
            cmd.file = rest;
            return true;
        case Verb::Back:
        case Verb::Background:
        case Verb::Foreground:
        case Verb::Quit:
            return p.noMore(0, error);
    }
    // The switch has no default, so a compiler can warn about a verb without a case; the listed
    // cases all return before this point.
    return true;
}

// Blank or empty text gives an empty string, which parseScript uses to skip lines. Newlines are
// not stripped, as getline has already taken them off.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The text as plain lines: without a UTF-8 byte-order mark, every line ending in "\n".
std::string plainLines(const std::string& text) {
    // The byte-order mark has to go, or it would stick to the first word and spoil a header tag or
    // a time there.
    const size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::string out;
    out.reserve(text.size() - start);
    for (size_t i = start; i < text.size(); ++i) {
        // A "\r" before "\n" is dropped and a lone one becomes "\n", so "a\r\nb\rc" turns into
        // "a\nb\nc" and line numbers in messages come out the same for the three styles of line
        // end.
        if (text[i] != '\r') out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
    }
    return out;
}

}  // namespace

// Accepts "WxH" with either case of x, and writes `out` only on success. Both the side and the
// pixel limit must hold: 16384x2025 is exactly 33177600 pixels and passes, 16384x2026 does not.
bool parseFrameSize(const std::string& text, Size& out) {
    constexpr int kMaxSide = 16384;
    // An 8K display's pixels: a frame of 16384 x 16384 would take a gigabyte a copy.
    constexpr long long kMaxPixels = 7680LL * 4320;
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || (long long)w * h > kMaxPixels) return false;
    out = {float(w), float(h)};
    return true;
}

// Case-sensitive, and `out` is unchanged when the word is unknown. The words must match those of
// adsModeName, which formatHeader writes for parseHeader to read back.
bool parseAdsMode(const std::string& text, AdsMode& out) {
    if (text == "simulated") out = AdsMode::Simulated;
    else if (text == "none") out = AdsMode::None;
    else return false;
    return true;
}

const char* adsModeName(AdsMode mode) { return mode == AdsMode::None ? "none" : "simulated"; }

// Writes just the fields that are set, so one that was not known stays unset when the line is read
// again. The line end matters: parseScript refuses a recording whose last line lacks one.
std::string formatHeader(const ScriptHeader& header) {
    std::string line = kRecordingHeaderTag;
    if (header.format) line += " format=" + std::to_string(*header.format);
    if (header.version) line += " version=" + *header.version;
    if (header.seed) line += " seed=" + std::to_string(*header.seed);
    if (header.frame)
        line += " frame=" + std::to_string(int(header.frame->width)) + "x" + std::to_string(int(header.frame->height));
    if (header.network) line += std::string(" network=") + (*header.network ? "on" : "off");
    if (header.ads) line += std::string(" ads=") + adsModeName(*header.ads);
    return line + "\n";
}

std::string formatRecordingEnd(const RecordingEnd& end) {
    // Sixteen digits and the terminating zero. The padding with zeros is needed because parseEnd
    // insists on exactly 16 lowercase digits: 0x2a is written as 000000000000002a.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)end.trace);
    return std::string(kRecordingEndTag) + " events=" + std::to_string(end.events) + " trace=" + hash + "\n";
}

// Gives one line in the form parseScript reads, without a line end, unlike formatHeader and
// formatRecordingEnd. Numbers go through shortest so that the value read back is the one that was
// played.
std::string formatCommand(const ScriptCommand& c) {
    std::string line = shortest(c.t) + " " + verbName(c.verb);
    auto point = [&](Vec2 p) { line += " " + shortest(p.x) + " " + shortest(p.y); };
    switch (c.verb) {
        case Verb::Tap:
        case Verb::Down:
        case Verb::Move:
        case Verb::Up:
            point(c.point);
            // Touch 0 is written without its "id 0", which keeps the common line short.
            if (c.id != 0) line += " id " + std::to_string(c.id);
            break;
        case Verb::Drag:
            point(c.point);
            point(c.to);
            line += " " + shortest(c.duration);
            break;
        case Verb::Network:
            line += c.on ? " on" : " off";
            break;
        case Verb::Answer:
            line += c.on ? " yes" : " no";
            break;
        case Verb::Shot:
        case Verb::Dump:
            line += " " + c.file;
            break;
        case Verb::Back:
        case Verb::Background:
        case Verb::Foreground:
        case Verb::Quit:
            break;
    }
    return line;
}

// The table's name for the verb, as a pointer to constant text that the caller need not free.
const char* verbName(ScriptCommand::Verb v) {
    for (const VerbInfo& info : kVerbs)
        if (info.verb == v) return info.name;
    return "?";
}

// One second past the latest end time, or 1 for a script without commands. The maximum runs over
// the whole list because commands are ordered by start, which need not be the order in which they
// end.
double Script::defaultUntil() const {
    double last = 0;
    for (const ScriptCommand& c : commands) last = std::max(last, c.endTime());
    return last + 1.0;
}

// The end of the half-open range of commands that share begin's time: for times 1, 2, 2, 3 and
// begin 1 it returns 3. Exact comparison is enough, as equal times stand side by side in the
// ordered list. With begin at the list's size it returns begin and reads nothing.
size_t Script::sameTimeEnd(size_t begin) const {
    size_t end = begin;
    while (end < commands.size() && commands[end].t == commands[begin].t) ++end;
    return end;
}

Script parseScript(const std::string& text, const std::string& name) {
    Script script;
    const std::string plain = plainLines(text);
    // A recording is written a whole line at a time: one whose last line has no line end was cut
    // short (its writer killed, the disk full), and even a line that still reads would replay
    // another session.
    if (const size_t first = plain.find_first_not_of(" \t\n"); first != std::string::npos &&
                                                                 plain.compare(first, std::strlen(kRecordingHeaderTag) + 1,
                                                                               std::string(kRecordingHeaderTag) + " ") == 0 &&
                                                                 plain.back() != '\n') {
        script.error = name + ":" + std::to_string(1 + std::count(plain.begin(), plain.end(), '\n')) +
                       ": the recording's last line is cut short (no line end); it was not written to its end";
        return script;
    }
    std::istringstream in(plain);
    std::string raw;
    int lineNo = 0;
    double previous = 0;
    bool havePrevious = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Records the place and reason and drops the commands read so far, so that half a script
        // cannot be run. Header fields already read stay in the result.
        auto fail = [&](const std::string& what) {
            script.error = name + ":" + std::to_string(lineNo) + ": " + what;
            script.commands.clear();
            return script;
        };
        // A recording's header counts only before the first command; later it is a comment.
        if (const std::string whole = trim(raw); script.commands.empty() && whole.rfind(kRecordingHeaderTag, 0) == 0 &&
                                                  (whole.size() == std::strlen(kRecordingHeaderTag) ||
                                                   whole[std::strlen(kRecordingHeaderTag)] == ' ')) {
            std::string error;
            if (!parseHeader(whole, script.header, error)) return fail(error);
            continue;
        }
        // The end tag begins with the header tag, so both tests require a blank or the line's end
        // right after their tag to tell the two apart. Both must also run before '#' comments are
        // removed, which would blank these lines.
        if (const std::string whole = trim(raw); whole.rfind(kRecordingEndTag, 0) == 0 &&
                                                 (whole.size() == std::strlen(kRecordingEndTag) ||
                                                  whole[std::strlen(kRecordingEndTag)] == ' ')) {
            std::string error;
            RecordingEnd end;
            if (!parseEnd(whole, end, error)) return fail(error);
            script.end = end;
            continue;
        }
        // A '#' starts a comment wherever it stands in the line. Without one, find gives npos and
        // substr keeps the whole line.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        // Blank lines and comments may still follow the end line, since they were skipped above.
        if (script.end) return fail("a command after the recording's end line");

        std::istringstream words(line);
        std::string timeWord, verbWord;
        words >> timeWord >> verbWord;
        double t = 0;
        if (!parseFiniteNumber(timeWord, t)) return fail("bad time " + printable(timeWord) + " (expected seconds since launch, e.g. 2.5)");
        if (t < 0) return fail("time " + timeWord + " is negative");
        if (t > kMaxGameSeconds) return fail("time " + timeWord + " is beyond a day of game time (at most 86400 s)");
        // Equal times are allowed and keep the order of the file; sameTimeEnd groups them.
        if (havePrevious && t < previous)
            return fail("time " + formatTime(t) + " is before the previous line's " + formatTime(previous) +
                        " (times must not decrease)");
        if (verbWord.empty()) return fail("missing verb after the time (expected " + verbList() + ")");
        const VerbInfo* info = findVerb(verbWord);
        if (!info) return fail("unknown verb " + printable(verbWord) + " (expected " + verbList() + ")");

        std::vector<std::string> args;
        // The search starts after the time word, which begins at index 0 because the line is
        // trimmed, so it meets the verb itself first. In "2.5 shot my shot.png" it starts at 3,
        // finds the verb at 4 and ends at 8, leaving "my shot.png" with its blank intact.
        for (std::string w; words >> w;) args.push_back(w);
        // What follows the verb, as written (a file name).
        const size_t verbEnd = line.find(verbWord, timeWord.size()) + verbWord.size();
        const std::string rest = trim(line.substr(verbEnd));

        ScriptCommand cmd;
        cmd.t = t;
        cmd.verb = info->verb;
        cmd.line = lineNo;
        std::string error;
        if (!parseArguments(*info, args, rest, cmd, error)) return fail(error);
        script.commands.push_back(std::move(cmd));
        previous = t;
        havePrevious = true;
    }
    // Text with nothing but blanks and comments ends here as a script with no commands and no
    // error.
    return script;
}

Script loadScript(const std::string& path) {
    Script s;
    std::error_code ec;
    // Checked first because on some systems a folder opens as a stream and then reads as nothing,
    // which would pass for an empty script. The error_code form reports trouble without throwing,
    // and a missing path goes on to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        s.error = path + ": cannot read the script (it is a folder)";
        return s;
    }
    // Binary mode keeps the bytes as they are, leaving line ends to plainLines on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        s.error = path + ": cannot read the script (" + std::strerror(errno) + ")";
        return s;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseScript(text.str(), path);
}

}  // namespace engine
