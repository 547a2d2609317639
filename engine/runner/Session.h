// The small facade the runner and every test drive a session through: an engine session (the
// engine reset and set up), its headless clock and the front end's hooks. The runner drives its
// script through it and every game test drives the game the way a player would: touches at
// design points, the back key, the app going to the background.
//
// Timing. Frame i happens at t = i / 60 s; the start-up runs at t = 0. Input handed to the
// session is dispatched in the next frame step. The clock keeps running in the background, but no
// frame steps happen then and input is dropped. The game clock of the trace follows now().
//
// Only one Session may exist at a time: the engine is made of process-wide singletons, which the
// constructor resets and the destructor resets again, so nothing leaks from one test to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/platform/Host.h"
#include "engine/runner/EngineSession.h"
#include "engine/runner/FrameClock.h"
#include "engine/runner/Script.h"
#include "engine/runner/WindowHooks.h"

namespace engine {

struct ScriptCommand;

class Scene;
class ShotWriter;

// The game's native start-up entry: it creates the application object.
using NativeStartEntry = void (*)(HostEnvironment* env);

class Session {
public:
    // Resets the whole engine (director, trace cleared and recording, plug-in stand-ins, host,
    // audio, image and font caches, asset and writable folders, frame size, random seed) and
    // installs the desktop host methods the game's manifest names.
    explicit Session(SessionOptions o = {});
    // Waits for the shots still being written.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Calls entry(&HostEnvironment::instance()), then the application's requestSurfaceAttributes()
    // and applicationDidFinishLaunching(), at the current time (t = 0 for a fresh session).
    void start(NativeStartEntry entry);
    // Engine-only tests: creates the view (exact fit on 768 × 1024) and runs s as the first scene.
    void runScene(const RefPtr<Scene>& s);

    // Runs the frame steps due until the clock reaches now() + seconds (or t).
    void advance(double seconds) { clock_.advance(seconds); }
    void advanceTo(double t) { clock_.advanceTo(t); }
    // Runs the frame steps due strictly before t, then sets the clock to t: input queued next is
    // dispatched in the first frame at or after t (the runner's rule for script input).
    void advanceBefore(double t) { clock_.advanceBefore(t); }
    // Runs the next n frame steps.
    void stepFrames(int n) { clock_.stepFrames(n); }
    double now() const { return clock_.now(); }
    // Frame steps run so far (background ticks not counted).
    std::uint64_t frameCount() const;

    double lastFrameTime() const { return clock_.lastFrameTime(); }
    double nextFrameTime() const { return clock_.nextFrameTime(); }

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
    bool isDragging() const { return clock_.isDragging(); }
    // The back key: pressed and released in the next step.
    void back();
    // Application::applicationDidEnterBackground / applicationWillEnterForeground.
    void background();
    void foreground();
    bool isInBackground() const { return clock_.isInBackground(); }
    void network(bool on);

    // Told every input above as the script line that would give it, stamped with now() (the
    // recorder of --record); none when empty.
    void setInputObserver(std::function<void(const ScriptCommand&)> fn) { inputObserver_ = std::move(fn); }

    // The recorded trace, in the order the events were emitted.
    const std::vector<Json>& trace() const;
    std::vector<Json> events(const std::string& ev) const;
    // A mark in the trace: traceSince(mark) gives the events recorded after it was taken, in
    // emission order (all of them, or those of one kind).
    std::size_t traceMark() const;
    std::vector<Json> traceSince(std::size_t mark) const;
    std::vector<Json> traceSince(std::size_t mark, const std::string& ev) const;
    // {"t": …, "globals": {…}, "scene": NODE}: the `dump` of the runner.
    Json dump() const;
    // The frame as shown (renderer and ad overlays) at frame size, as a PNG. False (and one
    // error line) when it cannot be written. With shots in the background, the frame is drawn
    // now and written by a worker: false then only when the file cannot be opened.
    bool shot(const std::string& pngPath);
    // Shots written by a small pool of workers off the game's thread (the runner), each file
    // complete before finishShots() returns and before the same file is shot again; off (the
    // default, for tests that read a shot at once), shot() writes the file before it returns.
    void setShotsInBackground(bool on);
    // Waits for every shot handed to the workers; false, with one error line for each, when
    // one could not be written.
    bool finishShots();
    HostEnvironment& host();

    // Front-end hooks (the window sets them; headless runs leave them empty, so the host calls
    // are only traced): the exit prompt, and the image handed over by the share's host method, as a
    // full path in the writable folder (the game's manifest names the methods).
    void setExitPromptHandler(std::function<void()> fn) { hooks_.setExitPromptHandler(std::move(fn)); }
    void setShareHandler(std::function<void(const std::string& fullPath)> fn) { hooks_.setShareHandler(std::move(fn)); }
    // Draw every frame (the window) instead of only when something needs pixels (headless).
    void setRenderEveryFrame(bool on) { hooks_.setRenderEveryFrame(on); }
    // With every frame drawn, only the frame shown: steps mark it due, drawShownFrame draws it
    // (the window's loop, whose catch-up steps advance the game without drawing).
    void setDrawOnlyShownFrame(bool on) { hooks_.setDrawOnlyShownFrame(on); }
    void drawShownFrame() { hooks_.drawShownFrame(); }

    const SessionOptions& options() const { return options_; }

private:
    void observe(ScriptCommand::Verb verb, Vec2 p = {}, int id = 0);

    SessionOptions options_;
    std::function<void(const ScriptCommand&)> inputObserver_;
    WindowHooks hooks_;  // before the session, whose host methods call it
    EngineSession session_;
    FrameClock clock_;
    std::unique_ptr<ShotWriter> shots_;
};

// Plays a script line that is player input (a touch, the back key, background and foreground,
// the network) on the session; false for lines that write files, answer a dialog or quit, which
// are the caller's to carry out.
bool playInput(const ScriptCommand& c, Session& h);

}  // namespace engine
