// Whole headless runs of the program: trace lines, script timing, shots and dumps.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Trace.h"
#include "engine/runner/Runner.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The helpers the tests call without declaring them, such as run(), path(), lines() and the err
// text, come from the base class. Most tests write a script to path(), start the program with
// run(), then judge it by its exit status and the files it left behind.
class RunnerRun : public testsupport::ProgramTest {
protected:
    RunnerRun() : ProgramTest("run") {}

    // A file that can't be opened gives an empty list, not a failure, because getline stops at
    // once. Tests that index into the result therefore assert its size first.
    std::vector<Json> readTrace(const std::string& file) const {
        std::vector<Json> events;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
        return events;
    }
};

// The demo scene logs where its touches land: "touch began ID at X Y".
std::vector<Json> demoTouches(const std::vector<Json>& events) {
    std::vector<Json> out;
    // Matches keep their trace order, so a test can address them by index. The tag is looked up
    // only on log events, since && stops at the first false test.
    for (const Json& e : events)
        if (e["ev"] == "log" && e["tag"] == "demo") out.push_back(e);
    return out;
}

}  // namespace

// The whole line is compared as text, so the order of the fields counts as well as their values:
// they must come out in the order they were set.
TEST(TraceLine, TimeHasThreeDecimalsAndComesFirstThenTheEventAndItsFields) {
    Json e = Json::object();
    e["t"] = 2.0;
    e["ev"] = "host";
    e["class"] = "a/B";
    e["arg"] = nullptr;
    e["found"] = false;
    EXPECT_EQ(Trace::formatLine(e), R"({"t":2.000,"ev":"host","class":"a/B","arg":null,"found":false})");
    // Setting an existing key again leaves it in first place. 0.0166667 has to round up to 0.017,
    // not be cut to 0.016, and the ten characters compared end right after that last digit.
    e["t"] = 0.0166667;
    EXPECT_EQ(Trace::formatLine(e).substr(0, 10), R"({"t":0.017)");
}

// --until is an inclusive bound: an event stamped exactly 2.000 still belongs to the run.
TEST_F(RunnerRun, HeadlessRunWritesOneJsonLinePerEventUntilTheGivenTime) {
    ASSERT_EQ(run({"--headless", "--until", "2", "--trace", path("t.jsonl")}), 0) << err;
    const std::vector<std::string> written = lines(path("t.jsonl"));
    // This has to be an ASSERT, because front() below is undefined on an empty list.
    ASSERT_FALSE(written.empty());
    // The time must come first with exactly three decimals, then the event name in lower-case
    // letters and hyphens. Further fields are free up to the closing brace.
    const std::regex shape(R"(^\{"t":\d+\.\d{3},"ev":"[a-z-]+".*\}$)");
    for (const std::string& line : written) {
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
        const Json e = Json::parse(line);
        EXPECT_LE(e["t"].get<double>(), 2.0);
    }
    // The runner's own scene entered at t = 0.
    const Json first = Json::parse(written.front());
    bool entered = false;
    for (const std::string& line : written) {
        const Json e = Json::parse(line);
        // Each running event overwrites the flag, so the last one in the trace decides: a scene
        // that started running later than 0 would turn it false again.
        if (e["ev"] == "scene" && e["phase"] == "running") entered = e["t"] == 0.0;
    }
    EXPECT_TRUE(entered);
    EXPECT_EQ(first["t"], 0.0);
}

TEST_F(RunnerRun, ScriptInputLandsInTheFirstFrameAtOrAfterItsTime) {
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before run() starts the program.
    std::ofstream(path("s.script")) << "# touches at design points\n"
                                       "3.0 tap 100 200\n"
                                       "3.01 tap 300 400 id 2\n"
                                       "4 drag 10 20 110 220 0.5\n";
    ASSERT_EQ(run({"--headless", "--script", path("s.script"), "--trace", path("t.jsonl")}), 0) << err;
    const std::vector<Json> touches = demoTouches(readTrace(path("t.jsonl")));
    // Two taps and one drag give a began and an ended line each, 3 x 2 = 6. The drag's moves in
    // between add no line under this tag.
    ASSERT_EQ(touches.size(), 6u);
    // 3.0 s is frame 180; 3.01 s falls between frames 180 and 181 and so lands in 181 (3.017 s).
    EXPECT_EQ(touches[0]["t"], 3.0);
    EXPECT_EQ(touches[0]["text"], "touch began 0 at 100.0 200.0");
    EXPECT_EQ(touches[1]["text"], "touch ended 0 at 100.0 200.0");
    EXPECT_EQ(touches[2]["t"], 3.017);
    // The id given in the script reaches the touch, while the lines without an id use touch 0.
    EXPECT_EQ(touches[2]["text"], "touch began 2 at 300.0 400.0");
    // The drag: down at 4.0, up at its end point at 4.5.
    EXPECT_EQ(touches[4]["t"], 4.0);
    EXPECT_EQ(touches[4]["text"], "touch began 0 at 10.0 20.0");
    EXPECT_EQ(touches[5]["t"], 4.5);
    EXPECT_EQ(touches[5]["text"], "touch ended 0 at 110.0 220.0");
    // The run ends 1 s after the script's last line (the drag's end).
    const std::vector<Json> all = readTrace(path("t.jsonl"));
    // The bound is 4 + 0.5 for the drag's end, plus 1 s, so 5.5. back() is valid here because the
    // six touches asserted above came from the same trace.
    EXPECT_LE(all.back()["t"].get<double>(), 5.5);
}

// The last two lines share a time on purpose: the tap at 2.5 must still be delivered although the
// run quits in that frame.
TEST_F(RunnerRun, InputDuringTheBackgroundIsDroppedAndTheClockRunsOn) {
    std::ofstream(path("s.script")) << "1 background\n"
                                       "1.5 tap 100 100\n"
                                       "2 foreground\n"
                                       "2.5 tap 200 200\n"
                                       "2.5 quit\n";
    ASSERT_EQ(run({"--headless", "--script", path("s.script"), "--trace", path("t.jsonl")}), 0) << err;
    const std::vector<Json> events = readTrace(path("t.jsonl"));
    std::vector<Json> animation;
    for (const Json& e : events)
        if (e["ev"] == "animation") animation.push_back(e);
    ASSERT_EQ(animation.size(), 2u);
    EXPECT_EQ(animation[0]["t"], 1.0);
    EXPECT_EQ(animation[0]["running"], false);
    // Had the clock stopped in the background, the return would be stamped near 1.0 instead of
    // 2.0.
    EXPECT_EQ(animation[1]["t"], 2.0);
    EXPECT_EQ(animation[1]["running"], true);
    const std::vector<Json> touches = demoTouches(events);
    // Two lines mean one tap. The tap at 1.5 is neither delivered while in the background nor kept
    // and replayed after the return at 2.0.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0]["t"], 2.5);
    EXPECT_EQ(touches[0]["text"], "touch began 0 at 200.0 200.0");
}

TEST_F(RunnerRun, ShotAndDumpShowTheFrameAndTheSceneAtTheirTime) {
    std::ofstream(path("s.script")) << "1 tap 700 900\n"
                                       "1 shot " + path("frame.png") + "\n"
                                       "1 dump " + path("state.json") + "\n";
    ASSERT_EQ(run({"--headless", "--frame", "720x1280", "--script", path("s.script")}), 0) << err;

    cairo_surface_t* png = cairo_image_surface_create_from_png(path("frame.png").c_str());
    // Cairo returns a surface object even when reading fails, so the status, not a null test,
    // tells whether the picture loaded.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 720);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1280);
    cairo_surface_destroy(png);

    std::ifstream in(path("state.json"));
    // Unlike the trace, which holds one value per line, a dump is a single JSON value filling the
    // file.
    const Json dump = Json::parse(in);
    EXPECT_EQ(dump["t"], 1.0);
    EXPECT_TRUE(dump["globals"].is_object());
    const Json& scene = dump["scene"];
    EXPECT_EQ(scene["type"], "Scene");
    ASSERT_EQ(scene["children"].size(), 1u);
    const Json& layer = scene["children"][0];
    EXPECT_EQ(layer["name"], "DemoLayer");
    // Only the presence of these keys is checked, not their values, so dropping or renaming one in
    // the dump breaks this test.
    for (const char* key : {"name", "type", "image", "x", "y", "anchor", "size", "sx", "sy", "rotation", "opacity",
                            "visible", "z", "tag", "actions", "box", "children"})
        EXPECT_TRUE(layer.contains(key)) << key;
    // The tap moved the marker to the tapped design point before the dump.
    bool found = false;
    for (const Json& child : layer["children"]) {
        if (child["name"] != "Marker") continue;
        // Without this flag a dump with no marker at all would pass, since the loop would then
        // compare nothing.
        found = true;
        EXPECT_EQ(child["x"], 700.0);
        EXPECT_EQ(child["y"], 900.0);
    }
    EXPECT_TRUE(found);
}

// The first shot's folder is never created, so its write fails. The later shot proves the run went
// on, and the exit status still ends as 1.
TEST_F(RunnerRun, AShotThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    std::ofstream(path("s.script")) << "0.5 shot " + path("no/such/folder/x.png") + "\n"
                                       "1.0 shot " + path("ok.png") + "\n";
    EXPECT_EQ(run({"--headless", "--script", path("s.script")}), 1);
    EXPECT_NE(err.find("no/such/folder/x.png"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(path("ok.png")));
}

// Without the quit this script would run until 5 + 1 = 6 s, so times up to 0.5 show that the later
// tap no longer extends the run.
TEST_F(RunnerRun, QuitEndsTheRunAtItsTime) {
    std::ofstream(path("s.script")) << "0.5 quit\n5 tap 1 1\n";
    ASSERT_EQ(run({"--headless", "--script", path("s.script"), "--trace", path("t.jsonl")}), 0) << err;
    for (const Json& e : readTrace(path("t.jsonl"))) EXPECT_LE(e["t"].get<double>(), 0.5);
}

TEST_F(RunnerRun, LinesOfTheSameTimeActOnTheSameFrameWhateverTheirOrder) {
    struct Case {
        const char* time;
        bool observerFirst;
        double touchAt;    // the frame the tap lands in
        bool dumpSeesIt;   // the dump at the same time shows the marker moved
    } cases[] = {
        {"1", true, 1.0, true},
        {"1", false, 1.0, true},
        // Between frames: the tap lands in the next frame, the dump shows the time before it.
        {"1.005", true, 1.017, false},
        {"1.005", false, 1.017, false},
    };
    // With 60 frames a second, time 1 is exactly frame 60, so the tap is already visible in the
    // dump. 1.005 x 60 = 60.3, so the tap waits for frame 61 at 1.017 while the dump still shows
    // the marker unmoved.
    for (const Case& c : cases) {
        const std::string t = c.time;
        const std::string observers = t + " shot " + path("f.png") + "\n" + t + " dump " + path("d.json") + "\n";
        const std::string tap = t + " tap 600 700\n";
        std::ofstream(path("s.script")) << (c.observerFirst ? observers + tap : tap + observers);
        ASSERT_EQ(run({"--headless", "--script", path("s.script"), "--trace", path("t.jsonl")}), 0) << err;
        const std::vector<Json> touches = demoTouches(readTrace(path("t.jsonl")));
        ASSERT_EQ(touches.size(), 2u);
        EXPECT_EQ(touches[0]["t"], c.touchAt) << t << (c.observerFirst ? " observers first" : " tap first");
        std::ifstream in(path("d.json"));
        const Json dump = Json::parse(in);
        bool moved = false;
        for (const Json& child : dump["scene"]["children"][0]["children"])
            if (child["name"] == "Marker") moved = child["x"] == 600.0 && child["y"] == 700.0;
        EXPECT_EQ(moved, c.dumpSeesIt) << t << (c.observerFirst ? " observers first" : " tap first");
        EXPECT_TRUE(fs::exists(path("f.png")));
    }
}

// /dev/full opens normally but refuses every write for lack of space, so the error arises in
// writing, not in opening. Comparing the whole text also rules out a second message.
TEST_F(RunnerRun, ATraceThatCannotBeWrittenFailsTheRunWithOneLine) {
    EXPECT_EQ(run({"--headless", "--until", "0.5", "--trace", "/dev/full"}), 1);
    EXPECT_EQ(err, "corvalis: --trace /dev/full: the trace could not be written (No space left on device)\n");
}

TEST_F(RunnerRun, WithoutAUsableHomeTheTemporaryWritableFolderIsRemovedAtExit) {
    // The optional keeps a variable that was unset apart from one that was set to empty, so both
    // can be put back exactly.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}, {"TMPDIR", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    // The two cases are no HOME at all and a HOME under /proc, where no folder can be created. The
    // cast is needed because a bare nullptr and a string literal give the loop's list no common
    // type.
    for (const char* home : {static_cast<const char*>(nullptr), "/proc/no-home-here"}) {
        if (home) ::setenv("HOME", home, 1);
        else ::unsetenv("HOME");
        // The arguments name no --writable folder, so the program has to find a place itself, and
        // TMPDIR points it to the empty folder made above.
        const testsupport::ProgramRun r =
            testsupport::runProgram({"--headless", "--until", "0.5", "--assets", CORVALIS_ASSET_DIR});
        err = r.err;
        EXPECT_EQ(r.status, 0) << err;
        // The message is built only on failure, when the folder holds at least one entry, so
        // reading the iterator's first entry is valid there.
        EXPECT_TRUE(fs::is_empty(tmp)) << "HOME " << (home ? home : "unset") << ": " << fs::directory_iterator(tmp)->path();
    }
    // The environment belongs to the whole test process, so later tests would inherit the changes.
    // The loop above uses EXPECT, which doesn't return early, so a failed check still reaches this
    // restore.
    for (const Saved& s : saved) {
        if (s.value) ::setenv(s.name, s.value->c_str(), 1);
        else ::unsetenv(s.name);
    }
}

// Quit stands first in the script and yet both files must exist, so the frame's observers run
// before the run ends.
TEST_F(RunnerRun, QuitComesAfterTheShotsAndDumpsOfItsTimeWhateverTheirOrder) {
    std::ofstream(path("s.script")) << "1 quit\n1 dump " + path("d.json") + "\n1 shot " + path("f.png") + "\n";
    ASSERT_EQ(run({"--headless", "--script", path("s.script"), "--trace", path("t.jsonl")}), 0) << err;
    EXPECT_TRUE(fs::exists(path("d.json")));
    EXPECT_TRUE(fs::exists(path("f.png")));
    for (const Json& e : readTrace(path("t.jsonl"))) EXPECT_LE(e["t"].get<double>(), 1.0);
}
