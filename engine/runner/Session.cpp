/*
 * Puts one interface over the frame clock, the director, the trace and the shot writer, so that a
 * test, a script or a window can play a game. Each input method first reports the input to the
 * observer, if one is set, and then hands it to the clock, which dispatches it in a later frame
 * step. Start-up brings the game clock into line before any game code runs. Shots are written
 * either on the spot or through the background writer, whose failures come out when it is
 * finished.
 */
#include "engine/runner/Session.h"

#include <filesystem>
#include <system_error>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/RenderingView.h"
#include "engine/runner/Dump.h"
#include "engine/runner/FrameImage.h"
#include "engine/runner/Script.h"
#include "engine/runner/ShotWriter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;

// The engine session is given the member `options_`, not `o`, which has been moved from by then;
// this relies on `options_` being declared before `session_`. The hooks are installed last, once
// the engine session has been set up.
Session::Session(SessionOptions o) : options_(std::move(o)), session_(options_, hooks_) { hooks_.install(); }

Session::~Session() { finishShots(); }

void Session::setShotsInBackground(bool on) {
    // Switching on twice keeps the writer already there, along with the shots it still holds.
    if (on && !shots_) shots_ = std::make_unique<ShotWriter>();
    if (!on && shots_) {
        // Finished before the writer is dropped, so that failed shots are still logged.
        finishShots();
        shots_.reset();
    }
}

bool Session::finishShots() {
    // Without a writer nothing can be pending, which counts as success.
    if (!shots_) return true;
    const std::vector<std::string> failed = shots_->finish();
    for (const std::string& f : failed) engineError("shot " + f);
    return failed.empty();
}

HostEnvironment& Session::host() { return HostEnvironment::instance(); }

void Session::start(NativeStartEntry entry) {
    clock_.syncGameClock();
    if (!entry) {
        engineError("no start-up entry to run");
        return;
    }
    entry(&HostEnvironment::instance());
    // Looked up only after the entry has returned, since the entry is what creates the application
    // object.
    Application* app = Application::getInstance();
    if (!app) {
        engineError("the start-up entry created no application object");
        return;
    }
    app->requestSurfaceAttributes();
    app->applicationDidFinishLaunching();
}

void Session::runScene(const RefPtr<Scene>& s) {
    clock_.syncGameClock();
    Director& director = Director::instance();
    // A view that is already set is kept, so the design size below applies only when there was
    // none.
    if (!director.getView()) {
        RefPtr<RenderingView> view = RenderingView::create("corvalis");
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        director.setView(view);
    }
    director.runWithScene(s);
}

std::uint64_t Session::frameCount() const { return Director::instance().frameCount(); }

// The command carries the time before the clock acts on the input. Verbs without a position, such
// as Back, leave the point and the id at their defaults.
void Session::observe(ScriptCommand::Verb verb, Vec2 p, int id) {
    if (!inputObserver_) return;
    ScriptCommand c;
    c.t = clock_.now();
    c.verb = verb;
    c.point = p;
    c.id = id;
    inputObserver_(c);
}

void Session::tap(Vec2 p, int id) {
    observe(ScriptCommand::Verb::Tap, p, id);
    clock_.tap(p, id);
}

void Session::down(Vec2 p, int id) {
    observe(ScriptCommand::Verb::Down, p, id);
    clock_.down(p, id);
}

void Session::move(Vec2 p, int id) {
    observe(ScriptCommand::Verb::Move, p, id);
    clock_.move(p, id);
}

void Session::up(Vec2 p, int id) {
    observe(ScriptCommand::Verb::Up, p, id);
    clock_.up(p, id);
}

void Session::beginDrag(Vec2 from, Vec2 to, double seconds, int id) {
    // Built here because `observe` carries neither an end point nor a duration. The drag is
    // reported as one command, and `playInput` turns such a command back into this same call.
    if (inputObserver_) {
        ScriptCommand c;
        c.t = clock_.now();
        c.verb = ScriptCommand::Verb::Drag;
        c.point = from;
        c.to = to;
        c.duration = seconds;
        c.id = id;
        inputObserver_(c);
    }
    clock_.beginDrag(from, to, seconds, id);
}

void Session::back() {
    observe(ScriptCommand::Verb::Back);
    clock_.back();
}

void Session::background() {
    observe(ScriptCommand::Verb::Background);
    clock_.background();
}

void Session::foreground() {
    observe(ScriptCommand::Verb::Foreground);
    clock_.foreground();
}

void Session::network(bool on) {
    if (inputObserver_) {
        ScriptCommand c;
        c.t = clock_.now();
        c.verb = ScriptCommand::Verb::Network;
        c.on = on;
        inputObserver_(c);
    }
    clock_.network(on);
}

void Session::drag(Vec2 from, Vec2 to, double seconds, int id) {
    beginDrag(from, to, seconds, id);
    // Advancing may stop short of the step that sends the up. A drag of 0.01 s begun at 0.02 ends
    // at 0.03, but the next frame is due at 0.0333, so the loop runs that one too. It gives up in
    // the background, where no frame steps happen and the drag could not end, and once a quit is
    // requested.
    clock_.advance(seconds);
    // The up lands in the first step at or after the end; without a step due yet, run it.
    while (clock_.isDragging() && !clock_.isInBackground() && !Director::instance().isQuitRequested())
        clock_.stepFrames(1);
}

const std::vector<Json>& Session::trace() const { return Trace::instance().events(); }

std::vector<Json> Session::events(const std::string& ev) const { return traceSince(0, ev); }

std::size_t Session::traceMark() const { return trace().size(); }

std::vector<Json> Session::traceSince(std::size_t mark) const {
    const std::vector<Json>& all = trace();
    // A mark at or past the end gives an empty list; without this check the iterator below could
    // run beyond the vector. With 8 events, mark 5 gives the last 3.
    if (mark >= all.size()) return {};
    return {all.begin() + std::ptrdiff_t(mark), all.end()};
}

std::vector<Json> Session::traceSince(std::size_t mark, const std::string& ev) const {
    std::vector<Json> out;
    const std::vector<Json>& all = trace();
    // An event without an `ev` field is compared as an empty string. The result holds copies, so
    // it stays valid as the trace grows.
    for (std::size_t i = mark; i < all.size(); ++i)
        if (all[i].value("ev", "") == ev) out.push_back(all[i]);
    return out;
}

Json Session::dump() const { return dumpState(clock_.now()); }

bool Session::shot(const std::string& pngPath) {
    std::error_code ec;
    const fs::path parent = fs::path(pngPath).parent_path();
    // The folder must already exist, as it is not created here. A bare file name has no parent and
    // skips the check.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        engineError("shot " + pngPath + ": no folder " + parent.string());
        return false;
    }
    std::string why;
    if (shots_) {
        // The frame is taken here, before the game can move on; only the writing is left to the
        // workers.
        cairo_surface_t* frame = frameAsShown(Director::instance().getFrameSize(), clock_.now(), &why);
        if (!frame || !shots_->submit(frame, pngPath, &why)) {
            engineError("shot " + pngPath + ": " + why);
            return false;
        }
        // True means only that the writer took the shot. A later write failure is reported by
        // `finishShots`.
        return true;
    }
    if (!writeFramePng(pngPath, Director::instance().getFrameSize(), clock_.now(), &why)) {
        engineError("shot " + pngPath + ": " + why);
        return false;
    }
    return true;
}

bool playInput(const ScriptCommand& c, Session& h) {
    using V = ScriptCommand::Verb;
    switch (c.verb) {
        case V::Tap: h.tap(c.point, c.id); return true;
        case V::Down: h.down(c.point, c.id); return true;
        case V::Move: h.move(c.point, c.id); return true;
        case V::Up: h.up(c.point, c.id); return true;
        case V::Drag: h.beginDrag(c.point, c.to, c.duration, c.id); return true;
        case V::Back: h.back(); return true;
        case V::Background: h.background(); return true;
        case V::Foreground: h.foreground(); return true;
        case V::Network: h.network(c.on); return true;
        case V::Shot:
        case V::Dump:
        case V::Quit:
        case V::Answer: return false;
    }
    // Every verb returns from the switch, so only a value outside the enumeration gets here.
    return false;
}

}  // namespace engine
