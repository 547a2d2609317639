// Record and replay: `--record FILE` writes a session's input as a script whose header carries
// the seed, frame and network; `--script FILE` replays it to the same trace, event for event —
// a scripted headless session, and a window session driven by SDL events.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Trace.h"
#include "engine/runner/DemoScene.h"
#include "tests/support/Harness.h"
#include "engine/runner/Recorder.h"
#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "engine/runner/Window.h"
#include "engine/scene/Scene.h"
#include "tests/support/PngFiles.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The start of every header this program records: the format and its own version, as --version
// gives it ("corvalis 0.1 (git …)").
const std::string kHead = "# corvalis-recording format=2 version=" +
                          versionText().substr(9, versionText().find_first_of(" \n", 9) - 9) + " ";

class RunnerRecord : public testsupport::ProgramTest {
protected:
    RunnerRecord() : ProgramTest("record") {}

    // Runs the program headless on the runner's demo scene (it logs where its touches land).
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "--headless");
        return ProgramTest::run(std::move(args));
    }
};

// Every kind of input a recording holds: touches with ids (two at once), a drag, the back key,
// background with a touch held down and foreground, network switches; and lines that are not
// input (shots, dumps), which a recording leaves out.
const char* kSession =
    "0.5 tap 100 200\n"
    "1 down 300 400 id 1\n"
    "1.05 down 500 600 id 2\n"
    "1.2 move 310 420 id 1\n"
    "1.3 up 310 420 id 1\n"
    "1.3 up 500 600 id 2\n"
    "1.5 drag 100 100 600 900 0.4\n"
    "2.1 back\n"
    "2.2 down 50 60\n"
    "2.3 background\n"
    "2.9 tap 1 1\n"
    "3.1 foreground\n"
    "3.2 network off\n"
    "3.3 dump state.json\n"
    "3.4 network on\n"
    "3.55 tap 700 1000 id 3\n";

std::vector<Json> demoTouches(const std::vector<std::string>& trace) {
    std::vector<Json> out;
    for (const std::string& line : trace) {
        const Json e = Json::parse(line);
        if (e["ev"] == "log" && e["tag"] == "demo") out.push_back(e);
    }
    return out;
}

// Size of a PNG file, {0, 0} when it cannot be read.
std::pair<int, int> pngSize(const std::string& file) {
    const testsupport::Png png(file);
    return {png.width(), png.height()};
}

}  // namespace

// The window takes its events with the clock at the next frame step: a touch can come after the
// last step, and a window closed then ends the session at that step. The recording still reads back, its quit not before the touch.
TEST_F(RunnerRecord, AnInputAfterTheLastFrameStepStillEndsInAValidRecording) {
    const std::string file = path("late.script");
    {
        Harness h;
        h.runScene(Scene::create());
        std::string why;
        std::unique_ptr<Recorder> recorder = Recorder::open(file, ScriptHeader{}, &why);
        ASSERT_TRUE(recorder) << why;
        recorder->attach(h);
        h.stepFrames(30);
        h.tap({100, 200});
        h.stepFrames(15);
        // As the window takes its events: the clock at the next step, the window closed before it.
        h.advanceBefore(h.nextFrameTime());
        h.tap({300, 400});
        ASSERT_LT(h.lastFrameTime(), h.now());
        ASSERT_TRUE(recorder->finish(h.lastFrameTime(), &why)) << why;
    }
    const Script script = loadScript(file);
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.commands.size(), 3u);
    const ScriptCommand& late = script.commands[1];
    EXPECT_EQ(late.verb, ScriptCommand::Verb::Tap);
    EXPECT_EQ(late.point, (Vec2{300, 400}));
    EXPECT_EQ(script.commands[2].verb, ScriptCommand::Verb::Quit);
    EXPECT_GE(script.commands[2].t, late.t) << "the quit line comes before the last input";
}

TEST_F(RunnerRecord, AScriptedSessionReplaysToTheSameTraceEventForEvent) {
    const std::string session = write("session.script", kSession);
    ASSERT_EQ(run({"--script", session, "--seed", "77", "--frame", "720x1280", "--network", "off", "--trace",
                   path("original.jsonl"), "--record", path("rec.script")}),
              0)
        << err;

    const std::vector<std::string> rec = lines(path("rec.script"));
    ASSERT_GE(rec.size(), 3u);
    EXPECT_EQ(rec.front(), kHead + "seed=77 frame=720x1280 network=off ads=simulated");
    // The recording is the script's input lines, in its own format, and a quit where the run ended.
    const std::vector<std::string> want = {"0.5 tap 100 200",  "1 down 300 400 id 1", "1.05 down 500 600 id 2",
                                           "1.2 move 310 420 id 1", "1.3 up 310 420 id 1", "1.3 up 500 600 id 2",
                                           "1.5 drag 100 100 600 900 0.4", "2.1 back", "2.2 down 50 60",
                                           "2.3 background", "2.9 tap 1 1", "3.1 foreground", "3.2 network off",
                                           "3.4 network on", "3.55 tap 700 1000 id 3", "4.55 quit"};
    EXPECT_EQ(std::vector<std::string>(rec.begin() + 1, rec.end() - 1), want);
    // And the digest of the session's trace: as many events as the trace had.
    EXPECT_EQ(rec.back().rfind("# corvalis-recording-end events=" + std::to_string(lines(path("original.jsonl")).size()) +
                                   " trace=",
                               0),
              0u)
        << rec.back();

    // The replay takes seed, frame and network from the header.
    ASSERT_EQ(run({"--script", path("rec.script"), "--trace", path("replay.jsonl")}), 0) << err;
    const std::vector<std::string> original = lines(path("original.jsonl")), replay = lines(path("replay.jsonl"));
    EXPECT_EQ(replay, original);
    EXPECT_GE(demoTouches(original).size(), 8u) << "the session's touches must reach the scene";
    EXPECT_EQ(err, "");
}

// What a replay runs with shows in the frame of its shots and in the header of a recording made
// of the replay itself.
TEST_F(RunnerRecord, TheHeaderGivesSeedFrameNetworkAndAdsUnlessTheCommandLineDoes) {
    struct Case {
        std::string header;
        std::vector<std::string> args;
        std::pair<int, int> shot;
        std::string effective;
    } cases[] = {
        {"# corvalis-recording seed=3 frame=320x480 network=off\n", {}, {320, 480},
         "seed=3 frame=320x480 network=off ads=simulated"},
        {"# corvalis-recording seed=3 frame=320x480 network=off ads=none\n",
         {"--seed", "8", "--frame", "200x300", "--network", "on", "--ads", "simulated"}, {200, 300},
         "seed=8 frame=200x300 network=on ads=simulated"},
        {"\xEF\xBB\xBF# corvalis-recording seed=5 frame=90x160 ads=none\r\n", {"--network", "off"}, {90, 160},
         "seed=5 frame=90x160 network=off ads=none"},
        {"# corvalis-recording seed=6\n", {}, {1080, 1920}, "seed=6 frame=1080x1920 network=on ads=simulated"},
        // Only before the first command is it a header; later it is a comment.
        {"0 back\n# corvalis-recording seed=6 frame=320x480 ads=none\n", {"--seed", "6"}, {1080, 1920},
         "seed=6 frame=1080x1920 network=on ads=simulated"},
    };
    for (const Case& c : cases) {
        const std::string script = write("h.script", c.header + "0.5 shot " + path("h.png") + "\n");
        std::vector<std::string> args = {"--script", script, "--record", path("again.script")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run(args), 0) << c.header << err;
        EXPECT_EQ(pngSize(path("h.png")), c.shot) << c.header;
        EXPECT_EQ(lines(path("again.script")).front(), kHead + c.effective) << c.header;
    }
}

TEST_F(RunnerRecord, ABadRecordingOrRecordOptionGivesOneLineAndStatusTwo) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;  // the script, or empty for none
        std::vector<std::string> args;
        std::string expected;  // with FILE for the script's path
    } cases[] = {
        {bom + "# corvalis-recording seed=1\r\n0.5 tap 1 2\r\n0.6 wave 1 2\r\n", {}, "FILE:3: unknown verb 'wave'"},
        {"# corvalis-recording seed=1\n2 tap 1 2\n1.5 up 1 2\n", {},
         "FILE:3: time 1.500 is before the previous line's 2.000 (times must not decrease)"},
        {"# corvalis-recording seed=lots\n", {}, "FILE:1: bad seed 'lots' in the recording header"},
        {"# corvalis-recording seed=4294967296\n", {}, "FILE:1: bad seed '4294967296' in the recording header"},
        {"# corvalis-recording frame=0x10\n", {}, "FILE:1: bad frame '0x10' in the recording header"},
        {"# corvalis-recording frame=16384x16384\n", {}, "FILE:1: bad frame '16384x16384' in the recording header"},
        {"# corvalis-recording network=maybe\n", {}, "FILE:1: bad network 'maybe' in the recording header"},
        {"# corvalis-recording ads=some\n", {}, "FILE:1: bad ads 'some' in the recording header"},
        {"# corvalis-recording speed=2\n", {}, "FILE:1: unknown field 'speed=2' in the recording header"},
        // A field given twice, whichever comes first, is refused rather than one of them winning.
        {"# corvalis-recording seed=1 frame=320x480 seed=2\n", {}, "FILE:1: field seed given twice in the recording header"},
        {"# corvalis-recording network=on ads=none network=on\n", {}, "FILE:1: field network given twice"},
        // Control bytes are shown, not sent to the terminal.
        {"# corvalis-recording network=o\x01n\n", {}, "FILE:1: bad network 'o\\x01n' in the recording header"},
        {"# corvalis-recording sp\x1b[2Jeed=2\n", {}, "FILE:1: unknown field 'sp\\x1B[2Jeed=2' in the recording header"},
        {"0.5 tap 1 2\x7f\n", {}, "FILE:1: bad number '2\\x7F' for Y in tap X Y [id N]"},
        // A recording's points are held to the same range as a script's.
        {"# corvalis-recording seed=1\n0.5 down 1 2\n0.6 move 1 2e6\n", {}, "FILE:3: Y 2e6 in move X Y [id N] is beyond the range"},
        {"", {"--record", "/no/such/folder/rec.script"},
         "corvalis: --record /no/such/folder/rec.script: cannot write the file (No such file or directory)"},
        {"", {"--record="}, "corvalis: --record: bad value '' (expected a file name)"},
        {"0.5 tap 1 2\n", {"--record", "PATH/bad.script"},
         "corvalis: --record PATH/bad.script: is the script of this run; record to another file"},
        {"0.5 tap 1 2\n", {"--record", "PATH/./never.jsonl"}, "corvalis: --record PATH/./never.jsonl: is the trace of this run"},
        {"", {"--speed", "5"}, "corvalis: --speed: bad value '5' (expected a factor from 0.25 to 4, e.g. 2)"},
        {"", {"--speed", "0.2"}, "corvalis: --speed: bad value '0.2'"},
        {"", {"--speed", "fast"}, "corvalis: --speed: bad value 'fast'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        std::string expected = c.expected;
        // PATH is the test's folder, FILE the script's path.
        std::vector<std::string*> texts = {&expected};
        for (std::string& a : args) texts.push_back(&a);
        for (std::string* s : texts)
            if (const size_t at = s->find("PATH"); at != std::string::npos) s->replace(at, 4, dir.root().string());
        if (!c.text.empty()) {
            const std::string file = write("bad.script", c.text);
            args.insert(args.end(), {"--script", file, "--trace", path("never.jsonl")});
            if (expected.rfind("FILE", 0) == 0) expected.replace(0, 4, "corvalis: " + file);
        }
        EXPECT_EQ(run(args), 2) << expected;
        EXPECT_EQ(err.rfind(expected, 0), 0u) << "got: " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(path("never.jsonl"))) << "a bad recording must stop the run before it starts";
    }
}

TEST_F(RunnerRecord, AcceptsSpeedAndRecordAndTheHelpNamesThem) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--speed", "0.25", "--record=r.script"}, o, error)) << error;
    EXPECT_EQ(o.speed, 0.25);
    EXPECT_EQ(o.record, "r.script");
    ASSERT_TRUE(parseCommandLine({"--speed=4"}, o, error)) << error;
    EXPECT_EQ(o.speed, 4);
    EXPECT_NE(usageText().find("--record FILE"), std::string::npos);
    EXPECT_NE(usageText().find("--speed F"), std::string::npos);
}

TEST_F(RunnerRecord, ARecordThatCannotBeWrittenFailsTheRunWithOneLine) {
    const std::string script = write("s.script", "0.5 tap 1 2\n");
    EXPECT_EQ(run({"--script", script, "--record", "/dev/full"}), 1);
    EXPECT_EQ(err, "corvalis: --record /dev/full: the recording could not be written (No space left on device); it "
                   "stops here\n");
}

// A recording that is not the session it claims to be says so: its header edited or dropped, its
// trace's digest changed; --exact-replay makes that a failure. The recording as made replays
// silently, and one from before recordings had an end line (the old header) replays as before.
TEST_F(RunnerRecord, AReplayThatIsNotTheRecordedSessionSaysSo) {
    const std::string session = write("session.script", kSession);
    ASSERT_EQ(run({"--script", session, "--frame", "720x1280", "--record", path("rec.script")}), 0) << err;
    std::vector<std::string> rec = lines(path("rec.script"));
    auto variant = [&](const std::string& name, std::vector<std::string> text) {
        std::string all;
        for (const std::string& l : text) all += l + "\n";
        return write(name, all);
    };
    ASSERT_EQ(run({"--script", path("rec.script"), "--exact-replay"}), 0) << err;
    EXPECT_EQ(err, "");

    // (This scene's trace does not show the frame's size or the seed: the game's does, and
    // tests/program/environments.sh drops a recording's header under it.)
    std::vector<std::string> moved = rec, cut = rec;
    moved[1] = "0.5 tap 101 200";
    cut.erase(std::find(cut.begin(), cut.end(), "2.9 tap 1 1") - 1);  // the line before: the background
    for (const auto& [name, text] : {std::pair{"moved", moved}, {"a line left out", cut}}) {
        const std::string file = variant(std::string(name) + ".script", text);
        ASSERT_EQ(run({"--script", file}), 0) << name << err;
        EXPECT_NE(err.find("corvalis: --script " + file + ": the replay differs from the recorded session"),
                  std::string::npos)
            << name << ": " << err;
        EXPECT_EQ(run({"--script", file, "--exact-replay"}), 1) << name;
    }
    // Without the end line (a recording of an older build) nothing is checked.
    ASSERT_EQ(run({"--script", variant("old.script", std::vector<std::string>(rec.begin(), rec.end() - 1)),
                   "--exact-replay"}),
              0)
        << err;
    EXPECT_EQ(err, "");
}

// A recording cut short mid-line (its writer killed, the disk full), one of a newer format, and
// a broken end line are refused before anything runs.
TEST_F(RunnerRecord, ACutOrNewerOrBadlyEndedRecordingIsRefused) {
    const std::string head = "# corvalis-recording seed=1\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "0.5 tap 1 2\n0.7 tap 3 4", "FILE:3: the recording's last line is cut short"},
        {head + "0.5 tap 1 2\r\n0.7 quit\r\n# corvalis-recording-end events=5 trace=00000000000000", "FILE:4: the recording's last line is cut short"},
        {"# corvalis-recording format=3 seed=1\n0.5 quit\n", "FILE:1: the recording is of format 3, newer than this program reads (format 2)"},
        {head + "0.5 quit\n# corvalis-recording-end events=5\n", "FILE:3: the recording's end line needs events=N and trace=HEX"},
        {head + "0.5 quit\n# corvalis-recording-end events=5 trace=0123456789abcdef\n1 tap 1 2\n",
         "FILE:4: a command after the recording's end line"},
    };
    for (const auto& [text, want] : cases) {
        const std::string file = write("bad.script", text);
        EXPECT_EQ(run({"--script", file}), 2) << text;
        std::string expected = want;
        expected.replace(0, 4, "corvalis: " + file);
        EXPECT_EQ(err.rfind(expected, 0), 0u) << text << "\n" << err;
    }
    // A hand-written script without a header may end without a line end.
    EXPECT_EQ(run({"--script", write("plain.script", "0.5 tap 1 2")}), 0) << err;
}

// A window session on SDL's dummy video driver, driven by SDL events pushed into SDL's own queue
// frame by frame, recorded, then replayed headless through the command line.
class WindowRecord : public RunnerRecord {
protected:
    void SetUp() override {
        RunnerRecord::SetUp();
        if (!video.ok()) GTEST_SKIP() << "no SDL video here: " << video.error();
    }
    static void pushMouse(Window& w, Uint32 type, int x, int y) { testsupport::pushMouse(w, type, x, y); }
    static void pushWindowEvent(Window& w, Uint8 what) { testsupport::pushWindowEvent(w, what); }

    testsupport::DummyVideo video;
};

TEST_F(WindowRecord, AWindowSessionReplaysHeadlessToTheSameTrace) {
    std::vector<std::string> windowTrace;
    {
        HarnessOptions ho;
        ho.seed = 11;
        ho.assets = CORVALIS_ASSET_DIR;
        ho.writable = path("writable");
        Harness h(ho);
        ScriptHeader header;
        header.seed = ho.seed;
        header.frame = ho.frame;
        header.network = ho.network;
        std::string why;
        std::unique_ptr<Recorder> recorder = Recorder::open(path("window.script"), header, &why);
        ASSERT_TRUE(recorder) << why;
        recorder->attach(h);
        h.runScene(createDemoScene());
        std::unique_ptr<Window> window = Window::open(ho.frame, 0.4, &why);
        if (!window) GTEST_SKIP() << "no window on SDL's dummy video driver here: " << why;
        Window& w = *window;

        // Frames of the window, not game times: how much game time passes between them varies.
        int frame = 0;
        const Script noScript;
        playInWindow(h, w, noScript, -1, 2.0, [&] {
            switch (frame++) {
                case 2: pushMouse(w, SDL_MOUSEBUTTONDOWN, 100, 200); break;
                case 4: pushMouse(w, SDL_MOUSEMOTION, 150, 260); break;
                case 5: pushMouse(w, SDL_MOUSEMOTION, 200, 300); break;
                case 7: pushMouse(w, SDL_MOUSEBUTTONUP, 210, 310); break;
                case 9: testsupport::pushKey(w, SDLK_ESCAPE); break;
                case 10:  // a click within one frame: down and up in the same step
                    pushMouse(w, SDL_MOUSEBUTTONDOWN, 400, 700);
                    pushMouse(w, SDL_MOUSEBUTTONUP, 400, 700);
                    break;
                case 12: pushMouse(w, SDL_MOUSEBUTTONDOWN, 300, 300); break;
                case 14: pushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED); break;
                case 20: pushWindowEvent(w, SDL_WINDOWEVENT_RESTORED); break;
                case 22: pushMouse(w, SDL_MOUSEBUTTONDOWN, 50, 700); break;
                case 23: pushMouse(w, SDL_MOUSEBUTTONUP, 60, 710); break;
                case 26: w.requestQuit(); break;
                default: break;
            }
        });
        ASSERT_TRUE(recorder->finish(h.lastFrameTime(), &why)) << why;
        for (const Json& e : h.trace()) windowTrace.push_back(Trace::formatLine(e));
        window.reset();
    }

    const std::string recording = read(path("window.script"));
    EXPECT_EQ(recording.rfind("# corvalis-recording seed=11 frame=1080x1920 network=on\n", 0), 0u) << recording;
    for (const char* verb : {" down ", " move ", " up ", " back\n", " background\n", " foreground\n", " quit\n"})
        EXPECT_NE(recording.find(verb), std::string::npos) << verb << " missing in\n" << recording;

    ASSERT_EQ(run({"--script", path("window.script"), "--trace", path("replay.jsonl")}), 0) << err;
    const std::vector<std::string> replay = lines(path("replay.jsonl"));
    EXPECT_EQ(replay, windowTrace) << "recording:\n" << recording;
    // Three clicks began and ended, the back key, and the touch held while minimised began.
    EXPECT_EQ(demoTouches(replay).size(), 8u) << recording;
}

TEST_F(WindowRecord, TheGameClockFollowsRealTimeTimesTheSpeed) {
    Harness h;
    h.runScene(createDemoScene());
    std::string why;
    std::unique_ptr<Window> window = Window::open({1080, 1920}, 0.2, &why);
    if (!window) GTEST_SKIP() << "no window on SDL's dummy video driver here: " << why;
    // The game clock can never run ahead of real time times the speed (plus the frame step in
    // progress), however fast or slow the machine is.
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    playInWindow(h, *window, Script{}, -1, 0.25, [&] {
        if (++frames == 20) window->requestQuit();
    });
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(h.lastFrameTime(), real * 0.25 + 1.0 / 60 + 1e-9);
    // Whole frame steps only: the last step's time is a multiple of 1/60 s.
    EXPECT_NEAR(h.lastFrameTime() * 60, std::round(h.lastFrameTime() * 60), 1e-6);
}
