// The headless clock driver: one engine run on a virtual clock, stepped 60 times per game second.
// The runner drives its script through it and every game test drives the game through it the way
// a player would: touches at design points, the back key, the app going to the background.
//
// Timing. Frame i happens at t = i / 60 s; the start-up runs at t = 0. Input handed to the
// harness is dispatched in the next frame step. The clock keeps running in the background, but no
// frame steps happen then and input is dropped. The game clock of the trace follows now().
//
// Only one Harness may exist at a time: the engine is made of process-wide singletons, which the
// constructor resets and the destructor clears again, so nothing leaks from one test to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/platform/Host.h"

namespace engine {

class Scene;

// The game's native start-up entry: it creates the application object.
using NativeStartEntry = void (*)(HostEnvironment* env);

// The host activity class whose static methods the desktop host provides, unless told otherwise.
inline constexpr const char* kDefaultHostClass = "org/corvalis/game/AppActivity";

struct HarnessOptions {
    Size frame{1080, 1920};
    bool network = true;
    std::uint32_t seed = 1;
    std::string assets{};  // empty = the default asset pack (see defaultAssetDir)
    std::string writable{}; // empty = a fresh temporary folder, removed with the harness
    std::vector<std::string> withoutHostMethods{};
    bool sound = false;
    std::string hostClass = kDefaultHostClass;
};

class Harness {
public:
    // Resets the whole engine (director, trace cleared and recording, plug-in stand-ins, host,
    // audio, image cache, asset and writable folders, frame size, random seed) and installs the
    // desktop host methods "popup1" "()V" and "ShareImageAndroidJNI" "(Ljava/lang/String;)V".
    explicit Harness(HarnessOptions o = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Calls entry(&HostEnvironment::instance()), then the application's initGLContextAttrs()
    // and applicationDidFinishLaunching(), at the current time (t = 0 for a fresh harness).
    void start(NativeStartEntry entry);
    // Engine-only tests: creates the view (exact fit on 768 × 1024) and runs s as the first scene.
    void runScene(const RefPtr<Scene>& s);

    // Runs the frame steps due until the clock reaches now() + seconds (or t).
    void advance(double seconds);
    void advanceTo(double t);
    // Runs the frame steps due strictly before t, then sets the clock to t: input queued next is
    // dispatched in the first frame at or after t (the runner's rule for script input).
    void advanceBefore(double t);
    // Runs the next n frame steps.
    void stepFrames(int n);
    double now() const { return now_; }
    // Frame steps run so far (background ticks not counted).
    std::uint64_t frameCount() const;

    // Input at design points (world space), dispatched in the next step.
    void tap(Vec2 designPoint, int id = 0);  // down and up in the same step
    void down(Vec2 p, int id = 0);
    void move(Vec2 p, int id = 0);
    void up(Vec2 p, int id = 0);
    // Down in the next step, a move every step along the line, move and up when `seconds` have
    // passed; returns once the up has been dispatched.
    void drag(Vec2 from, Vec2 to, double seconds, int id = 0);
    // Starts the same drag without waiting for it (the runner, for overlapping script lines).
    void beginDrag(Vec2 from, Vec2 to, double seconds, int id = 0);
    bool isDragging() const { return !drags_.empty(); }
    // The back key: pressed and released in the next step.
    void back();
    // Application::applicationDidEnterBackground / applicationWillEnterForeground.
    void background();
    void foreground();
    bool isInBackground() const { return inBackground_; }
    void network(bool on);

    const std::vector<Json>& trace() const;
    std::vector<Json> events(const std::string& ev) const;
    // {"t": …, "globals": {…}, "scene": NODE}: the `dump` of the runner.
    Json dump() const;
    // The frame as shown (renderer and ad overlays) at frame size, as a PNG. False (and one
    // error line) when it cannot be written.
    bool shot(const std::string& pngPath);
    HostEnvironment& host();

    // Front-end hooks (the window sets them; headless runs leave them empty, so the host calls
    // are only traced): the exit prompt of "popup1" and the image handed over by
    // "ShareImageAndroidJNI", as a full path in the writable folder.
    void setExitPromptHandler(std::function<void()> fn) { exitPrompt_ = std::move(fn); }
    void setShareHandler(std::function<void(const std::string& fullPath)> fn) { share_ = std::move(fn); }
    // Draw every frame (the window) instead of only when something needs pixels (headless).
    void setRenderEveryFrame(bool on);
    // One frame step after `dt` seconds of real time (the window's clock).
    void stepRealTime(double dt);

    const HarnessOptions& options() const { return options_; }

private:
    struct Input {
        enum Kind { Touch, Key } kind;
        int phase;  // TouchPhase
        int id;
        Vec2 designPoint;
        bool pressed;
    };
    struct Drag {
        Vec2 from, to;
        double start, duration;
        int id;
        bool begun;
    };
    void installHostMethods();
    void queueTouch(int phase, int id, Vec2 designPoint);
    void tick(double t, double dt);
    void feedDrags(double t);
    void setNow(double t);

    HarnessOptions options_;
    std::string tempWritable_;
    double now_ = 0;
    std::uint64_t tickIndex_ = 0;  // headless ticks run (frame steps and background ticks)
    bool inBackground_ = false;
    std::vector<Input> pending_;
    std::vector<Drag> drags_;
    std::vector<int> touchesDown_;
    std::vector<int> cancelOnResume_;
    std::function<void()> exitPrompt_;
    std::function<void(const std::string&)> share_;
};

// The game registers its globals for dumps (and how to put them back to their launch values,
// which every new Harness does).
void setGlobalsProvider(std::function<Json()> provider);
void setGlobalsReset(std::function<void()> reset);

// Where the asset pack is looked for when none is given: <exe dir>/../assets (the build tree,
// the program being in build/<preset>/bin/), then <exe dir>/../share/corvalis/assets (an install).
// Empty when neither is a folder.
std::string defaultAssetDir();
// The folder holding the running program.
std::string executableDir();

}  // namespace engine
