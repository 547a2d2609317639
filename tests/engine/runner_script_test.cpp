// The runner's script and command line: what they accept, and bad input stopping the run before
// it starts with one line that names the input and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "tests/support/RunProgram.h"

using namespace engine;
using Verb = ScriptCommand::Verb;

namespace {

// Script text goes to parseScript in memory, and the tests compare the commands it returns or its
// exact error; loadScript is called once, to show that a file on disk reads the same way. Options
// are checked by two routes: good ones go straight to parseCommandLine and the RunOptions it fills
// is examined, while bad ones go through runProgram, which yields an exit status and error text.
// tempPath and writeFile supply the files for this. A script has to be on disk before the program
// runs with it, and stay there until the last case that names it is done.
std::string tempPath(const std::string& name) {
    // The process id keeps test processes running at the same time apart. Within one process the
    // same name gives the same path each time, which the command line cases need: they call
    // tempPath once for the argument and again for the expected message.
    return (std::filesystem::temp_directory_path() / ("corvalis-runner-" + std::to_string(::getpid()) + "-" + name)).string();
}

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = tempPath(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // caller can read the file as soon as it has the path.
    std::ofstream(path) << text;
    return path;
}

using testsupport::runProgram;

}  // namespace

// Two commands may share a time, as back and background do at 3; just a step backwards is an
// error. The comment and the blank line yield no command, so fifteen lines of text give thirteen
// commands.
TEST(RunnerScript, ParsesEveryVerbWithItsArguments) {
    const Script s = parseScript(
        "# a comment line\n"
        "0.5 tap 100 200\n"
        "1 down 10.5 -20 id 3   # trailing comment\n"
        "1 move 11 21 id 3\n"
        "1.25 up 12 22\n"
        "\n"
        "2 drag 1 2 3 4 0.5\n"
        "3 back\n"
        "3 background\n"
        "4 foreground\n"
        "5 network off\n"
        "5 network on\n"
        "6 shot out dir/frame one.png\n"
        "6 dump state.json\n"
        "7 quit\n",
        "s.script");
    // An assertion rather than an expectation, as is the count below: the checks that follow index
    // up to commands[12] and would read past the end of a shorter list.
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 13u);
    const ScriptCommand& tap = s.commands[0];
    EXPECT_EQ(tap.verb, Verb::Tap);
    EXPECT_DOUBLE_EQ(tap.t, 0.5);
    EXPECT_EQ(tap.point, Vec2(100, 200));
    // Without "id N" a touch gets id 0.
    EXPECT_EQ(tap.id, 0);
    EXPECT_EQ(tap.line, 2);
    EXPECT_EQ(s.commands[1].verb, Verb::Down);
    EXPECT_EQ(s.commands[1].point, Vec2(10.5f, -20));
    // The trailing comment is cut off before the arguments are read; otherwise '#' would be
    // refused as an unexpected word after the id.
    EXPECT_EQ(s.commands[1].id, 3);
    EXPECT_EQ(s.commands[3].verb, Verb::Up);
    const ScriptCommand& drag = s.commands[4];
    EXPECT_EQ(drag.verb, Verb::Drag);
    EXPECT_EQ(drag.point, Vec2(1, 2));
    EXPECT_EQ(drag.to, Vec2(3, 4));
    EXPECT_DOUBLE_EQ(drag.duration, 0.5);
    EXPECT_EQ(drag.line, 7);
    EXPECT_FALSE(s.commands[8].on);
    EXPECT_TRUE(s.commands[9].on);
    // A file name runs to the end of the line, so its spaces belong to it and need no quotes.
    EXPECT_EQ(s.commands[10].file, "out dir/frame one.png");
    EXPECT_EQ(s.commands[11].file, "state.json");
    EXPECT_EQ(s.commands[12].verb, Verb::Quit);
    // The quit line counts like any other command here: 7 + 1 = 8.
    EXPECT_DOUBLE_EQ(s.defaultUntil(), 8.0);
}

TEST(RunnerScript, DefaultEndIsOneSecondAfterTheLastLineIncludingADragsLength) {
    // The drag starts at 2 and lasts 3, so it ends at 5, and one second more makes 6. Counting
    // from its start alone would give 3 and cut the drag off halfway.
    EXPECT_DOUBLE_EQ(parseScript("1 tap 0 0\n2 drag 0 0 1 1 3\n", "s").defaultUntil(), 6.0);
    // With no commands the last time is taken as 0, which leaves the one second.
    EXPECT_DOUBLE_EQ(parseScript("# nothing\n", "s").defaultUntil(), 1.0);
}

// The whole message is compared, so a change of wording in the parser, or a new verb in its list
// of expected ones, has to be made here too. The limits apply to sums as well as to single values:
// a drag at 86000 lasting 401 ends at 86401, past the 86400 allowed, though both numbers are
// within it.
TEST(RunnerScript, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* expected;  // the whole message
    } cases[] = {
        {"1 tap 1 2\n2 jump 1 2\n", "s.script:2: unknown verb 'jump' (expected tap, down, move, up, drag, back, "
                                     "background, foreground, network, shot, dump, quit or answer)"},
        {"1 tap 1 abc\n", "s.script:1: bad number 'abc' for Y in tap X Y [id N]"},
        {"x tap 1 2\n", "s.script:1: bad time 'x' (expected seconds since launch, e.g. 2.5)"},
        {"-1 back\n", "s.script:1: time -1 is negative"},
        {"2 back\n# fine\n1 back\n", "s.script:3: time 1.000 is before the previous line's 2.000 (times must not decrease)"},
        {"1 tap 5\n", "s.script:1: tap needs X Y [id N] (missing Y)"},
        {"1 drag 1 2 3 4\n", "s.script:1: drag needs X1 Y1 X2 Y2 D (missing D)"},
        {"1 drag 1 2 3 4 -1\n", "s.script:1: drag duration D must not be negative (got -1)"},
        {"1 tap 1 2 3\n", "s.script:1: unexpected '3' after tap X Y [id N]"},
        {"1 down 1 2 id\n", "s.script:1: 'id' needs a touch number in down X Y [id N]"},
        {"1 up 1 2 id -4\n", "s.script:1: bad touch id '-4' (expected a whole number 0 or more)"},
        {"1 network maybe\n", "s.script:1: network needs on or off, not 'maybe'"},
        {"1 network\n", "s.script:1: network needs on or off"},
        {"1 answer ok\n", "s.script:1: answer needs yes or no, not 'ok'"},
        {"1 answer\n", "s.script:1: answer needs yes or no"},
        {"1 answer yes please\n", "s.script:1: unexpected 'please' after answer yes|no"},
        {"1 shot\n", "s.script:1: shot needs a FILE"},
        {"1 back now\n", "s.script:1: unexpected 'now' after back"},
        {"1\n", "s.script:1: missing verb after the time (expected tap, down, move, up, drag, back, background, "
                "foreground, network, shot, dump, quit or answer)"},
        {"1 tap nan 2\n", "s.script:1: bad number 'nan' for X in tap X Y [id N]"},
        // Beyond a day of game time a run would never end.
        {"1e308 tap 1 2\n", "s.script:1: time 1e308 is beyond a day of game time (at most 86400 s)"},
        {"86400.5 back\n", "s.script:1: time 86400.5 is beyond a day of game time (at most 86400 s)"},
        {"1 drag 1 2 3 4 1e308\n", "s.script:1: drag duration D 1e308 ends beyond a day of game time (at most 86400 s)"},
        {"86000 drag 1 2 3 4 401\n", "s.script:1: drag duration D 401 ends beyond a day of game time (at most 86400 s)"},
        // Points far beyond any screen: one move there would be a stroke of that length.
        {"1 move 384 1e8\n", "s.script:1: Y 1e8 in move X Y [id N] is beyond the range of points (at most 100000 "
                             "design points either way)"},
        {"1 tap -100000.5 2\n", "s.script:1: X -100000.5 in tap X Y [id N] is beyond the range of points (at most "
                                "100000 design points either way)"},
        {"1 down 1 2\n2 drag 1 2 3e9 4 1\n", "s.script:2: X2 3e9 in drag X1 Y1 X2 Y2 D is beyond the range of points "
                                            "(at most 100000 design points either way)"},
    };
    for (const Case& c : cases) {
        const Script s = parseScript(c.text, "s.script");
        EXPECT_EQ(s.error, c.expected) << "script: " << c.text;
        EXPECT_TRUE(s.commands.empty());
    }
}

// Each variant must give the same commands as the plain text. The shot line shows a leftover
// carriage return best, since it would end up in the file name, and the blank line shows whether
// line ends are counted once each.
TEST(RunnerScript, ByteOrderMarkAndCrlfLineEndsReadAsPlainLines) {
    const std::string plain = "# a walk\n0.5 tap 100 200\n1 shot out dir/a b.png\n\n2 drag 1 2 3 4 0.5 # slow\n3 network off\n";
    // Replaces each line feed with the given line end; a lone carriage return is tried too, not
    // just the pair.
    auto crlf = [](std::string text, const char* end) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += end;
            else out += c;
        }
        return out;
    };
    const Script want = parseScript(plain, "s.script");
    ASSERT_TRUE(want.ok()) << want.error;
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& text : {bom + plain, crlf(plain, "\r\n"), bom + crlf(plain, "\r\n"), crlf(plain, "\r")}) {
        const Script got = parseScript(text, "s.script");
        ASSERT_TRUE(got.ok()) << got.error;
        ASSERT_EQ(got.commands.size(), want.commands.size());
        for (size_t i = 0; i < want.commands.size(); ++i) {
            const ScriptCommand &a = got.commands[i], &b = want.commands[i];
            // Exact comparison is right even for the fractions, as both sides are parsed from the
            // same digits.
            EXPECT_EQ(a.t, b.t);
            EXPECT_EQ(a.verb, b.verb);
            EXPECT_EQ(a.point, b.point);
            EXPECT_EQ(a.to, b.to);
            EXPECT_EQ(a.duration, b.duration);
            EXPECT_EQ(a.on, b.on);
            EXPECT_EQ(a.file, b.file);
            EXPECT_EQ(a.line, b.line);
        }
    }
    // Errors still name the right line, and a file reads the same way.
    EXPECT_EQ(parseScript(bom + "1 back\r\n1 jump\r\n", "s.script").error.substr(0, 30), "s.script:2: unknown verb 'jump");
    const std::string file = writeFile("bom.script", bom + crlf(plain, "\r\n"));
    EXPECT_EQ(loadScript(file).commands.size(), want.commands.size());
    std::filesystem::remove(file);
}

TEST(RunnerCommandLine, BadInputExitsWithStatusTwoAndOneLineBeforeAnythingRuns) {
    const std::string badScript = writeFile("bad.script", "0.5 tap 1 2\n\n# note\n1.0 tpa 3 4\n");
    const std::string farScript = writeFile("far.script", "0.5 tap 1 2\n1.0 drag 1 -2e5 3 4 1\n");
    const std::string trace = tempPath("never.jsonl");
    // A file left by an earlier process with the same id would make the check at the end fail;
    // removing a file that is not there is no error.
    std::filesystem::remove(trace);
    // Here expected is just the start of the message, so a case can stop before the explanatory
    // tail. The oversized frame's text ends in a line feed and so pins its message whole:
    // 16384x16384 is about 268 million pixels, against about 33 million for 7680x4320.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--headless", "--script", badScript, "--trace", trace}, "corvalis: " + badScript + ":4: unknown verb 'tpa'"},
        {{"--headless", "--bogus"}, "corvalis: unknown option '--bogus' (see --help)"},
        {{"--headless", "--frame", "1080by1920"}, "corvalis: --frame: bad value '1080by1920' (expected a size WxH"},
        {{"--headless", "--frame", "0x1920"}, "corvalis: --frame: bad value '0x1920'"},
        {{"--headless", "--frame=1080x"}, "corvalis: --frame: bad value '1080x'"},
        // Each side within bounds, but a gigabyte of pixels a copy.
        {{"--headless", "--frame", "16384x16384"},
         "corvalis: --frame: bad value '16384x16384' (expected a size WxH in pixels, e.g. 1080x1920, each side 1 to "
         "16384, at most 7680x4320 pixels in all)\n"},
        {{"--headless", "--script", farScript}, "corvalis: " + farScript + ":2: Y1 -2e5 in drag X1 Y1 X2 Y2 D is beyond the range"},
        {{"--headless", "--frame"}, "corvalis: --frame needs a size WxH"},
        {{"--headless", "--seed", "-3"}, "corvalis: --seed: bad value '-3'"},
        {{"--headless", "--network", "maybe"}, "corvalis: --network: bad value 'maybe' (expected on or off)"},
        {{"--headless", "--until", "soon"}, "corvalis: --until: bad value 'soon'"},
        {{"--headless", "--until", "1e300"}, "corvalis: --until: bad value '1e300' (expected seconds of game time, 0 to 86400)"},
        {{"--headless", "--until=86401"}, "corvalis: --until: bad value '86401'"},
        {{"--headless", "--script", std::filesystem::temp_directory_path().string()},
         "corvalis: " + std::filesystem::temp_directory_path().string() + ": cannot read the script (it is a folder)"},
        {{"--headless", "--window-scale", "0"}, "corvalis: --window-scale: bad value '0'"},
        {{"--headless", "--headless=yes"}, "corvalis: --headless takes no value"},
        {{"--headless", "--script", tempPath("missing.script")},
         "corvalis: " + tempPath("missing.script") + ": cannot read the script (No such file or directory)"},
        {{"--headless", "--assets", tempPath("no-such-assets")},
         "corvalis: --assets " + tempPath("no-such-assets") + ": the asset folder does not exist"},
        {{"--headless", "--assets", badScript}, "corvalis: --assets " + badScript + ": the asset folder is not a folder"},
    };
    for (const Case& c : cases) {
        const testsupport::ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.status, 2) << c.expected;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for a prefix.
        EXPECT_EQ(r.err.rfind(c.expected, 0), 0u) << "got: " << r.err;
        // Exactly one line feed means one finished line, with no usage text or second error after
        // it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(trace)) << "a bad script must stop the run before the trace is opened";
    // Removed after the loop because the last case needs it too, as an asset path that exists but
    // is not a folder.
    std::filesystem::remove(badScript);
}

// Calls the parser in this process, so nothing is run and the files and folders named need not
// exist. Values are given both as a separate word and after '=', and both forms must work.
TEST(RunnerCommandLine, AcceptsEveryOption) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--headless", "--frame", "720x1280", "--window-scale", "0.3", "--seed", "42",
                                  "--network", "off", "--sound=on", "--without-host-method", "popup1",
                                  "--without-host-method", "ShareImageAndroidJNI", "--script", "a.script", "--trace",
                                  "-", "--until", "12.5", "--assets", "A", "--writable", "W"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frame, Size(720, 1280));
    EXPECT_DOUBLE_EQ(o.windowScale, 0.3);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FALSE(o.network);
    // Compared with true instead of being tested as a condition: sound is optional, and an
    // optional that holds false would still count as true in a condition.
    EXPECT_EQ(o.sound, true);
    // The one option given twice here: its values are collected in the order given, and the second
    // does not replace the first.
    EXPECT_EQ(o.withoutHostMethods, (std::vector<std::string>{"popup1", "ShareImageAndroidJNI"}));
    EXPECT_EQ(o.script, "a.script");
    EXPECT_EQ(o.trace, "-");
    EXPECT_EQ(o.until, 12.5);
    EXPECT_EQ(o.assets, "A");
    EXPECT_EQ(o.writable, "W");

    // A fresh object, so that nothing set by the first call can pass for a default.
    RunOptions defaults;
    ASSERT_TRUE(parseCommandLine({}, defaults, error));
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.frame, Size(1080, 1920));
    // Seed, sound and until stay empty when not given, so code using the options can tell "not
    // given" from any real value, such as sound switched off.
    EXPECT_FALSE(defaults.seed.has_value());
    EXPECT_TRUE(defaults.network);
    EXPECT_FALSE(defaults.sound.has_value());
    EXPECT_FALSE(defaults.until.has_value());
}
