/*
 * Turns the argument list into RunOptions and builds the --help text, both driven by one constant
 * table. Each row holds the wording for the help and a function that checks a value and stores it,
 * so the parser's own loop knows no option by name. An option missing from the table is offered to
 * the monkey's parser, whose usage text is likewise taken apart and laid out again in the same
 * columns. Checks that involve several options run once the whole list is read, so the order of
 * the arguments does not matter to them. No state outlives a call except the table.
 */
#include "engine/runner/CommandLine.h"

#include <cstddef>

#include "engine/base/NumberText.h"
#include "engine/runner/Script.h"
#include "engine/runner/Version.h"

namespace engine {

namespace {

// Exact, lower-case match; any other text returns false and leaves `out` as it was.
bool parseOnOff(const std::string& s, bool& out) {
    if (s == "on") out = true;
    else if (s == "off") out = false;
    else return false;
    return true;
}

// One option of the command line: how --help shows it, how the usage lists it, and what it does
// with its value. A new option is one row.
struct Option {
    // The full spelling, dashes included, since findOption compares it with the whole argument
    // before any '='.
    const char* name;
    const char* alias;   // another spelling ("-h"), or null
    // Also decides the parsing: a null here makes parseCommandLine refuse "--name=x" and leave the
    // next argument alone.
    const char* value;   // its value as --help names it ("WxH"); null for a switch
    // Must be set wherever `value` is: the parser appends it to a string when the value is
    // missing, and a null pointer there is undefined behaviour.
    const char* needs;   // what a missing value is called in the error ("a size WxH")
    // The synopsis lists the options by this number, then in table order; the actual line breaks
    // come from fill(), so the number groups options rather than placing them.
    int usageLine;       // the synopsis line it is listed on, 1 to 4; 0: listed apart
    // Only changes the synopsis. The parser accepts any option repeatedly, and for one that holds
    // a single value the last one given wins.
    bool repeats;        // may be given more than once ("..." after it in the synopsis)
    const char* help;    // its description; a line break continues it under the first line
    // Takes the value (a switch gets an empty one); false with what was expected in `expected`.
    bool (*take)(const std::string& value, RunOptions& o, std::string& expected);
};

// Shared by the options that accept any text but an empty one, as "--script=" or an empty argument
// would give. On failure `into` keeps its earlier value and `expected` receives `what`.
bool nonEmpty(const std::string& value, std::string& into, std::string& expected, const char* what) {
    if (value.empty()) {
        expected = what;
        return false;
    }
    into = value;
    return true;
}

// The rows appear in --help in this order. The initialisers are positional, so a new field in
// Option has to be added to every row in the same place. The lambdas capture nothing, which is
// what lets them convert to the plain function pointer `take`.
const Option kOptions[] = {
    {"--help", "-h", nullptr, nullptr, 0, false, "print this and exit",
     [](const std::string&, RunOptions& o, std::string&) { return o.help = true; }},
    {"--version", "-V", nullptr, nullptr, 0, false,
     "print the version (and the git commit it was built from) and exit",
     [](const std::string&, RunOptions& o, std::string&) { return o.version = true; }},
    {"--headless", nullptr, nullptr, nullptr, 1, false, "no window, even with a display",
     [](const std::string&, RunOptions& o, std::string&) { return o.headless = true; }},
    {"--frame", nullptr, "WxH", "a size WxH", 1, false,
     "device frame in pixels (default 1080x1920 headless, 1440x1920 in the window: the design's 3:4 shape)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         // Set before the check, whatever its outcome; the caller reads it only when the function
         // returns false.
         expected = "a size WxH in pixels, e.g. 1080x1920, each side 1 to 16384, at most 7680x4320 pixels in all";
         // The assignment yields the parse result, so one expression both records that a size was
         // given and reports success.
         return o.frameGiven = parseFrameSize(v, o.frame);
     }},
    {"--window-scale", nullptr, "F", "a scale F", 1, false, "window size as a fraction of the frame (default 0.45)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         expected = "a number above 0 and at most 8, e.g. 0.45";
         // The number is parsed straight into the options and its range checked afterwards, so a
         // value such as 9 is already stored when this returns false. The options are therefore
         // not to be used after a failed parse. 0 is refused, 8 accepted.
         return parseFiniteNumber(v, o.windowScale) && o.windowScale > 0 && o.windowScale <= 8;
     }},
    {"--seed", nullptr, "N", "a number N", 1, false, "seed of the shared random engine (default: the random device)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         unsigned long long s = 0;
         expected = "a whole number from 0 to 4294967295";
         // The limit is the largest 32-bit value, so the narrowing below loses nothing.
         if (!parseWholeNumber(v, 0xffffffffULL, s)) return false;
         o.seed = std::uint32_t(s);
         return true;
     }},
    {"--network", nullptr, "on|off", "on or off", 1, false, "the simulated ad network (default on)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         expected = "on or off";
         // networkGiven becomes true for "off" as well as "on": it tells that the option was
         // present, while the value itself goes to o.network.
         return o.networkGiven = parseOnOff(v, o.network);
     }},
    {"--ads", nullptr, "simulated|none", "simulated or none", 2, false,
     "ads: the simulated stand-in with its banner and test ads (default headless) or none, a desktop without an ad "
     "network (default in the window): no banner, no full-screen ad, rewards granted at once",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         AdsMode mode;
         expected = "simulated or none";
         // Parsed into a local first, so that o.ads stays empty on a bad value; an empty optional
         // means that the default for the window or headless applies.
         if (!parseAdsMode(v, mode)) return false;
         o.ads = mode;
         return true;
     }},
    {"--sound", nullptr, "on|off", "on or off", 2, false, "real audio output (default on in the window, off headless)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         bool on = false;
         expected = "on or off";
         if (!parseOnOff(v, on)) return false;
         o.sound = on;
         return true;
     }},
    {"--without-host-method", nullptr, "NAME", "a method NAME", 2, true,
     "leave a host method out, so that its lookup fails",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         std::string name;
         if (!nonEmpty(v, name, expected, "a host method's name")) return false;
         // Appends, so each use of the option adds a name; a name given twice is held twice.
         o.withoutHostMethods.push_back(name);
         return true;
     }},
    {"--script", nullptr, "FILE", "a FILE", 2, false,
     "commands to run, one 'T VERB ARGS' a line (# starts a comment):\n"
     "tap X Y | down/move/up X Y [id N] | back |\n"
     "drag X1 Y1 X2 Y2 D | background | foreground |\n"
     "network on|off | shot FILE | dump FILE | quit |\n"
     "answer yes|no (the window's dialog, as Enter or N would)\n"
     "(times up to 86400 s; the lines of one time act on the same frame)",
     [](const std::string& v, RunOptions& o, std::string& expected) { return nonEmpty(v, o.script, expected, "a file name"); }},
    {"--trace", nullptr, "FILE|-", "a FILE or -", 2, false, "write the trace as JSON lines (- for standard output)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         return nonEmpty(v, o.trace, expected, "a file name or -");
     }},
    {"--record", nullptr, "FILE", "a FILE", 4, false,
     "write the session's input as a script that --script replays exactly (its header gives the format, "
     "the program's version, the seed, frame and network unless the command line does; its last line the "
     "digest of the session's trace, which the replay's is checked against)",
     [](const std::string& v, RunOptions& o, std::string& expected) { return nonEmpty(v, o.record, expected, "a file name"); }},
    {"--exact-replay", nullptr, nullptr, nullptr, 4, false,
     "a replay whose trace differs from its recording's (said on standard error either way) ends with "
     "status 1",
     [](const std::string&, RunOptions& o, std::string&) { return o.exactReplay = true; }},
    {"--speed", nullptr, "F", "a factor F", 4, false,
     "the window's game clock runs F times real time, 0.25 to 4 (default 1)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         expected = "a factor from 0.25 to 4, e.g. 2";
         // Both ends are allowed: 0.25 and 4 pass, 0.2 and 4.5 do not.
         return parseFiniteNumber(v, o.speed) && o.speed >= 0.25 && o.speed <= 4;
     }},
    {"--until", nullptr, "T", "a time T", 3, false,
     "stop at game time T, at most 86400 (default: 1 s after the script's last line; 60 s headless "
     "without a script; the window without a script runs until it is closed)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         double t = 0;
         expected = "seconds of game time, 0 to 86400";
         // Time 0 is valid, and so is the limit itself; only a value beyond it is refused.
         if (!parseFiniteNumber(v, t) || t < 0 || t > kMaxGameSeconds) return false;
         o.until = t;
         return true;
     }},
    {"--assets", nullptr, "DIR", "a folder DIR", 3, false,
     "asset folder (default <exe dir>/../assets, then <exe dir>/../share/corvalis/assets)",
     [](const std::string& v, RunOptions& o, std::string& expected) { return nonEmpty(v, o.assets, expected, "a folder"); }},
    {"--writable", nullptr, "DIR", "a folder DIR", 3, false,
     "writable folder for captures (the window's default $XDG_DATA_HOME/corvalis or "
     "~/.local/share/corvalis, else a new temporary folder, kept when it holds a picture; headless runs "
     "and the monkey default to a new temporary folder of their own, removed at exit)",
     [](const std::string& v, RunOptions& o, std::string& expected) { return nonEmpty(v, o.writable, expected, "a folder"); }},
    {"--pictures", nullptr, "DIR", "a folder DIR", 3, false,
     "keep a copy of each shared picture in DIR under a name of its own (Corvalis-DATE-TIME.png); "
     "without it the window keeps them in the pictures folder's Corvalis/ ($XDG_PICTURES_DIR, else "
     "~/Pictures) and headless runs keep none",
     [](const std::string& v, RunOptions& o, std::string& expected) { return nonEmpty(v, o.pictures, expected, "a folder"); }},
    {"--host", nullptr, "builtin|jvm", "builtin or jvm", 4, false,
     "who answers the host calls: the built-in desktop host (default) or the Java host class in a Java "
     "virtual machine (needs a JDK build)",
     [](const std::string& v, RunOptions& o, std::string& expected) {
         expected = "builtin or jvm";
         // The default is assigned explicitly too, so that a later "--host builtin" overrides an
         // earlier "--host jvm".
         if (v == "builtin") o.host = HostKind::Builtin;
         else if (v == "jvm") o.host = HostKind::Jvm;
         else return false;
         return true;
     }},
};

// Compares whole names, so abbreviations such as "--head" are not found. The result points into
// the constant table and stays valid; null means the name is not there. The alias is tested for
// null first because a std::string must not be compared with a null pointer.
const Option* findOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

// --help fits a terminal of 80 columns: no line is longer than this.
constexpr std::size_t kHelpWidth = 79;

// "--frame WxH", as the synopsis shows an option.
std::string shown(const Option& o) { return std::string(o.name) + (o.value ? std::string(" ") + o.value : ""); }

// Greedy fill of `words` into lines of at most kHelpWidth: the first after `first`, the others
// after `indent`. A word longer than a line keeps a line of its own.
std::string fill(const std::vector<std::string>& words, const std::string& first, const std::string& indent) {
    // `out` collects the whole text while `line` repeats only the current line, lead included, to
    // measure its width in bytes.
    std::string out = first, line = first;
    bool empty = true;  // nothing on this line yet but its lead
    for (const std::string& w : words) {
        // The 1 is the space before the word: at 70 columns a word of 8 still fits (70 + 1 + 8 =
        // 79), one of 9 wraps. The test for `empty` keeps an overlong word from producing endless
        // or blank lines.
        if (!empty && line.size() + 1 + w.size() > kHelpWidth) {
            out += "\n" + indent;
            line = indent;
            empty = true;
        }
        // The first word of a line gets no space, since the lead already ends where the text
        // should begin.
        out += (empty ? "" : " ") + w;
        line += (empty ? "" : " ") + w;
        empty = false;
    }
    // The newline is added even when there are no words, so the result is at least the lead on a
    // line of its own.
    return out + "\n";
}

// Splits at spaces and line breaks. Runs of them give no empty words, which synopsis() relies on
// when it looks at the first character of each word.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    // The last word has no separator after it to push it out.
    if (!w.empty()) out.push_back(w);
    return out;
}

// The synopsis: each option in brackets, the lines filled to the width, an option never split.
std::string synopsis() {
    std::vector<std::string> items;
    for (int line = 1; line <= 4; ++line)
        for (const Option& o : kOptions)
            if (o.usageLine == line) items.push_back("[" + shown(o) + "]" + (o.repeats ? "..." : ""));
    // The monkey's group, split before each of its brackets so that it wraps between options.
    std::string monkey;
    for (const std::string& w : words(monkeySynopsisText())) {
        // A word opening a bracket closes the item before it: "[--a N] [--b M]" arrives as four
        // words and leaves as the two items "[--a N]" and "[--b M]", which fill() then cannot
        // split.
        if (w[0] == '[' && !monkey.empty()) {
            items.push_back(monkey);
            monkey.clear();
        }
        monkey += (monkey.empty() ? "" : " ") + w;
    }
    if (!monkey.empty()) items.push_back(monkey);
    // The indent of 16 is the length of "usage: corvalis ", so wrapped options line up under the
    // first one.
    return fill(items, "usage: corvalis ", std::string(16, ' ')) + "       corvalis --help | --version\n";
}

// One row of --help: the option (and its other spelling) in a column of 25, or two spaces after
// a longer one, its description filled beside it and under it. A line break in the description
// starts a new line there.
constexpr std::size_t kColumn = 25;
std::string helpRow(const std::string& head, const std::string& text) {
    // Two leading spaces plus the column: descriptions continue at column 27, leaving 52 for the
    // text.
    const std::string indent(2 + kColumn, ' ');
    // "--frame WxH" has 11 characters and gets 14 spaces, so its text starts at column 27.
    // "--without-host-method NAME" has 26, too many for the column, so two spaces follow and its
    // first line starts at 30.
    std::string out, lead = "  " + head + (head.size() < kColumn ? std::string(kColumn - head.size(), ' ') : "  ");
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = text.find('\n', from);
        // Each piece between line breaks is filled on its own, so the breaks in the table survive:
        // the five in --script's help give at least six lines.
        out += fill(words(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from)), lead, indent);
        if (nl == std::string::npos) break;
        from = nl + 1;
        // Only the first piece stands beside the option's name.
        lead = indent;
    }
    return out;
}

// The monkey's rows, as its own text gives them ("  --name VALUE   text", further lines indented),
// filled again like the others.
std::string monkeyRows() {
    std::string out, head, text;
    // Emits the row collected so far. Before the first option `head` is empty, so any text ahead
    // of it is dropped rather than shown as a row.
    auto flush = [&] {
        if (!head.empty()) out += helpRow(head, text);
        head.clear();
        text.clear();
    };
    const std::string all = monkeyUsageText();
    std::size_t from = 0;
    while (from < all.size()) {
        std::size_t nl = all.find('\n', from);
        // A last line without a line break runs to the end of the text; `from` then passes the end
        // and the loop stops.
        if (nl == std::string::npos) nl = all.size();
        const std::string line = all.substr(from, nl - from);
        from = nl + 1;
        if (line.rfind("  --", 0) == 0) {
            flush();
            // The search starts after the two leading spaces, which would otherwise match at once.
            // In "  --a N   text" the gap is found at 7, giving the head "--a N"; the spaces left
            // before "text" vanish in words().
            const std::size_t gap = line.find("  ", 2);
            head = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
            text = gap == std::string::npos ? "" : line.substr(gap);
        } else {
            // Continuation lines are joined with a space, so the line breaks of the monkey's text
            // are not kept, unlike those in the table.
            text += " " + line;
        }
    }
    // No further option line follows the last row to trigger its output.
    flush();
    return out;
}

}  // namespace

std::string usageText() {
    std::string text = synopsis() + "\n" +
                       fill(words("Plays Corvalis in a window, or headless on a virtual clock (60 frame steps per "
                                  "game second, as fast as the machine allows) when there is no display or "
                                  "--headless is given."),
                            "", "") +
                       "\n";
    for (const Option& o : kOptions)
        text += helpRow(shown(o) + (o.alias ? std::string(", ") + o.alias : ""), o.help);
    return text + monkeyRows() + "\nReport problems to " CORVALIS_BUG_ADDRESS ".\n";
}

// Reads from left to right and stops at the first error, with the options before it already stored
// in `o`. --help and --version only set a flag, so a bad argument after them still fails the
// parse.
bool parseCommandLine(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], value;
        bool inlineValue = false;
        // Only the long form is split, so "-h=x" stays whole and is reported as unknown.
        if (opt.rfind("--", 0) == 0) {
            // The first '=' separates, so "--script=a=b" has the value "a=b".
            const size_t eq = opt.find('=');
            if (eq != std::string::npos) {
                value = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
                // Kept apart from the value because "--trace=" does give one, an empty one, and
                // must not take the next argument instead.
                inlineValue = true;
            }
        }
        const Option* option = findOption(opt);
        // The table comes first: a name in both would be handled by the table's row.
        const bool monkey = !option && isMonkeyOption(opt);
        if (!option && !monkey) {
            error = "unknown option '" + args[i] + "' (see --help)";
            return false;
        }
        const bool takesValue = monkey || option->value;
        if (!takesValue && inlineValue) {
            error = opt + " takes no value";
            return false;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = opt + " needs " + (monkey ? "a number" : option->needs);
                return false;
            }
            // The next argument is taken whatever it looks like, which is how "--trace -" works,
            // and the increment keeps it from being read as an option.
            value = args[++i];
        }
        if (monkey) {
            if (!parseMonkeyOption(opt, value, o.monkey, error)) return false;
            continue;
        }
        std::string expected;
        if (!option->take(value, o, expected)) {
            error = opt + ": bad value '" + value + "' (expected " + expected + ")";
            return false;
        }
    }
    // An empty string means the monkey's options agree with each other; this can be judged only
    // now that all have been read.
    if (const std::string why = checkMonkeyOptions(o.monkey); !why.empty()) {
        error = why;
        return false;
    }
    // A count of 0 means no monkey, so a script is refused only beside an active one.
    if (o.monkey.count && !o.script.empty()) {
        error = "--monkey and --script cannot be combined";
        return false;
    }
    return true;
}

}  // namespace engine
