/*
 * Runs the engine on a virtual clock. The input calls only queue: touches and keys go to pending_,
 * drags to drags_. The calls that pass time (advance, advanceTo, advanceBefore, stepFrames,
 * stepRealTime) all end in tick, which moves the clock, turns running drags into touches, hands
 * the queue to the Director and then steps it. The constructor brings the engine's singletons to a
 * known state before a game is started through start or runScene, and the destructor resets them
 * again. Going to the background drops queued input and leaves the touches that were down to be
 * cancelled by the first tick after the return.
 */
#include "engine/runner/Harness.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/graphics/Texture.h"
#include "engine/runner/FrameImage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kSlack = 1e-9;  // float sums of script times: 3.0 must meet frame 180

// Set while a Harness exists. The constructor checks it before it touches anything, so a refused
// second harness leaves the running engine as it was.
Harness* g_current = nullptr;
// Kept at file level because renderHook is a free function and has no harness to ask.
bool g_renderEveryFrame = false;

// A function-local static is built on first use, so a provider can be registered from another
// file's static initializer whatever the initialization order.
std::function<Json()>& globalsProvider() {
    static std::function<Json()> provider;
    return provider;
}

std::function<void()>& globalsReset() {
    static std::function<void()> reset;
    return reset;
}

// Multiplied from the index and not summed step by step, so rounding errors do not pile up over a
// long run: tick 180 is 3.0 s give or take one rounding.
double tickTime(std::uint64_t index) { return double(index) * kStep; }

std::string makeTempDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // Not const, because mkdtemp writes the name it picked over the six X characters in place.
    std::string templ = (base / "corvalis-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot create a temporary writable folder in " + base.string());
    return templ;
}

void renderHook() {
    // Headless, pixels are made only when something needs them (a pending render-target save).
    if (g_renderEveryFrame || Renderer::instance().wantsFrame()) {
        Renderer::instance().renderFrame();
        Renderer::instance().afterFrame();
    }
}

}  // namespace

void setGlobalsProvider(std::function<Json()> provider) { globalsProvider() = std::move(provider); }
void setGlobalsReset(std::function<void()> reset) { globalsReset() = std::move(reset); }

std::string executableDir() {
    std::error_code ec;
    // /proc/self/exe exists on Linux; where it cannot be read the result is ".", and the asset
    // lookup becomes relative to the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string defaultAssetDir() {
    const fs::path dir = executableDir();
    std::error_code ec;
    // The first folder that exists wins. An error while probing counts as "not a folder", and
    // weakly_canonical takes the ".." out of the returned path.
    for (const fs::path& candidate : {dir / ".." / "assets", dir / ".." / "share" / "corvalis" / "assets"}) {
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

Harness::Harness(HarnessOptions o) : options_(std::move(o)) {
    if (g_current) throw std::logic_error("only one Harness may exist at a time");
    g_current = this;

    Director::instance().reset();
    Renderer::instance().reset();
    GameClock::set(0);
    Trace& trace = Trace::instance();
    trace.clear();
    trace.setRecording(true);

    AdsPlugin::instance().reset();
    AdsPlugin::instance().setNetwork(options_.network);
    RatePlugin::instance().reset();
    setMessageBoxHandler(nullptr);
    setOpenURLHandler(nullptr);
    installHostMethods();

    AudioEngine::instance().reset();
    AudioEngine::instance().useRealOutput(options_.sound);
    TextureCache::instance().clear();
    resetEngineErrorsOnce();

    FileUtils& files = FileUtils::instance();
    files.setAssetDir(options_.assets.empty() ? defaultAssetDir() : options_.assets);
    if (options_.writable.empty()) {
        // tempWritable_ is filled only here. The destructor deletes the folder it names, so a
        // folder given by the caller is never removed.
        tempWritable_ = makeTempDir();
        files.setWritablePath(tempWritable_);
    } else {
        files.setWritablePath(options_.writable);
    }

    GLView::setPlatformFrameSize(options_.frame);
    GLView::setGLContextAttrs(GLContextAttrs{});
    trace.clear();  // the defaults above are not the game's calls
    seedSharedRandomEngine(options_.seed);
    // Called after seeding, so a reset that draws from the shared random engine gets the same
    // values on each run with the same seed.
    if (globalsReset()) globalsReset()();

    g_renderEveryFrame = false;
    Director::instance().setRenderHook(renderHook);
}

// Clears the shared engine state while this object is still whole. g_current is released last,
// once a new harness could start from a clean slate.
Harness::~Harness() {
    Director::instance().reset();
    Renderer::instance().reset();
    AdsPlugin::instance().reset();
    RatePlugin::instance().reset();
    // The registered host methods capture this harness, so they must not stay behind after it.
    HostEnvironment::instance().clear();
    setMessageBoxHandler(nullptr);
    setOpenURLHandler(nullptr);
    AudioEngine::instance().reset();
    TextureCache::instance().clear();
    Trace::instance().setOutput(nullptr);
    Trace::instance().clear();
    GameClock::set(0);
    g_renderEveryFrame = false;
    if (!tempWritable_.empty()) {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(tempWritable_, ec);
    }
    g_current = nullptr;
}

// The methods look at exitPrompt_ and share_ when they are called, not when they are registered,
// so the front end can set its handlers after construction. Removal by withoutHostMethods comes
// last, so that it can also take away the methods registered here.
void Harness::installHostMethods() {
    HostEnvironment& env = HostEnvironment::instance();
    env.clear();
    const std::string& cls = options_.hostClass;
    // The exit prompt: headless the host call itself (traced) is all there is.
    env.registerStaticMethod(cls, "popup1", "()V", [this](const std::optional<std::string>&) {
        if (exitPrompt_) exitPrompt_();
    });
    // Share: the host reads the image from the writable folder by name.
    env.registerStaticMethod(cls, "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                             [this](const std::optional<std::string>& name) {
                                 if (share_) share_(FileUtils::instance().getWritablePath() + name.value_or(""));
                             });
    for (const std::string& m : options_.withoutHostMethods) env.removeStaticMethod(m);
}

HostEnvironment& Harness::host() { return HostEnvironment::instance(); }

// A null entry, or one that leaves no application object, is reported as an engine error and
// nothing is launched. The context attributes are asked for before the launch, since the launch is
// where a game can create its view.
void Harness::start(NativeStartEntry entry) {
    GameClock::set(now_);
    if (!entry) {
        engineError("no start-up entry to run");
        return;
    }
    entry(&HostEnvironment::instance());
    Application* app = Application::getInstance();
    if (!app) {
        engineError("the start-up entry created no application object");
        return;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

void Harness::runScene(const RefPtr<Scene>& s) {
    GameClock::set(now_);
    Director& director = Director::instance();
    // A view that is already set is kept, along with its design resolution.
    if (!director.getOpenGLView()) {
        RefPtr<GLView> view = GLView::create("corvalis");
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        director.setOpenGLView(view);
    }
    director.runWithScene(s);
}

// Time never runs backwards: a t before now_ changes nothing, so advanceTo with a past time is
// harmless to the clock. now_ and the game clock move together here.
void Harness::setNow(double t) {
    now_ = std::max(now_, t);
    GameClock::set(now_);
}

std::uint64_t Harness::frameCount() const { return Director::instance().frameCount(); }

void Harness::setRenderEveryFrame(bool on) { g_renderEveryFrame = on; }

// Turns each running drag into touches for the tick at t. A drag of 0.05 s begun at t = 1.0 queues
// its down in tick 61, a move to two thirds of the way in tick 62 (0.0333 / 0.05), and the last
// move and the up in tick 63, at 1.05 s.
void Harness::feedDrags(double t) {
    for (auto it = drags_.begin(); it != drags_.end();) {
        Drag& d = *it;
        const bool first = !d.begun;
        if (first) {
            queueTouch(int(TouchPhase::Began), d.id, d.from);
            d.begun = true;
        }
        // A drag shorter than a step ends in the step it began in.
        if (t + kSlack >= d.start + d.duration) {
            queueTouch(int(TouchPhase::Moved), d.id, d.to);
            queueTouch(int(TouchPhase::Ended), d.id, d.to);
            // erase returns the next drag, so the iterator must not be advanced again.
            it = drags_.erase(it);
            continue;
        }
        // The step with the down sends no move of its own; moves start one step later.
        if (first) {
            ++it;
            continue;
        }
        const float f = float(d.duration > 0 ? (t - d.start) / d.duration : 1.0);
        queueTouch(int(TouchPhase::Moved), d.id, d.from + (d.to - d.from) * std::clamp(f, 0.0f, 1.0f));
        ++it;
    }
}

// One tick of the clock. Time passes even when the application has quit or the frame loop is
// stopped, but then the Director is not stepped. Otherwise the order is fixed: drags, cancels left
// from the background, queued input, ads, and the frame step last, so that the step sees all input
// up to now.
void Harness::tick(double t, double dt) {
    Director& director = Director::instance();
    setNow(t);
    if (director.isQuitRequested()) return;
    if (!director.isAnimating()) {
        // The frame loop is stopped: the clock runs, nothing is stepped and input is lost.
        pending_.clear();
        return;
    }
    // Adds to pending_, so it must run before the loop below for drag touches to go out in this
    // same step.
    feedDrags(t);
    // Touches that were down when the app left are cancelled when it comes back.
    for (int id : cancelOnResume_)
        if (Touch* touch = EventDispatcher::instance().activeTouch(id))
            director.queueTouch(TouchPhase::Cancelled, id, touch->getLocationInView());
    // These cancels were queued ahead of pending_, so a new down that reuses a finger id comes
    // after the old touch has ended.
    cancelOnResume_.clear();
    // Design points become view points only now, with the view the game has set up by then, so
    // that the game's convertToGL gives the script's points back.
    for (const Input& in : pending_) {
        if (in.kind == Input::Key) {
            director.queueKey(KeyCode::Back, in.pressed);
            continue;
        }
        director.queueTouch(TouchPhase(in.phase), in.id, director.convertToUI(in.designPoint));
    }
    pending_.clear();
    AdsPlugin::instance().update(t);
    director.step(float(dt));
}

// Runs the ticks up to and including t, then rests the clock on t even between two ticks. From a
// fresh harness, advance(0.02) runs tick 1 and leaves the clock at 0.02; another advance(0.02)
// runs tick 2 at 0.0333 and stops at 0.04. The ticks stay on the 1/60 s grid.
void Harness::advanceTo(double t) {
    while (tickTime(tickIndex_ + 1) <= t + kSlack && !Director::instance().isQuitRequested()) {
        ++tickIndex_;
        tick(tickTime(tickIndex_), kStep);
    }
    setNow(t);
}

void Harness::advance(double seconds) { advanceTo(now_ + seconds); }

// A tick that falls on t is left for later. With t = 0.05, ticks 1 and 2 run and tick 3, due at
// 0.05, waits, so input queued now is dispatched in it; advanceTo(0.05) would have run it already.
void Harness::advanceBefore(double t) {
    while (tickTime(tickIndex_ + 1) < t - kSlack && !Director::instance().isQuitRequested()) {
        ++tickIndex_;
        tick(tickTime(tickIndex_), kStep);
    }
    setNow(t);
}

// The clock ends on the last tick's own time. In the background the ticks still count and time
// passes, without frame steps.
void Harness::stepFrames(int n) {
    for (int i = 0; i < n && !Director::instance().isQuitRequested(); ++i) {
        ++tickIndex_;
        tick(tickTime(tickIndex_), kStep);
    }
}

// A negative dt counts as 0. The step's length is dt itself, and tickIndex_ is left alone, so the
// 1/60 s grid of the other calls takes no notice of it.
void Harness::stepRealTime(double dt) {
    dt = std::max(0.0, dt);
    tick(now_ + dt, dt);
}

// touchesDown_ follows what has been queued, not what has been dispatched. A second down for the
// same finger is queued but listed once, and an up for a finger that is not down is queued without
// changing the list.
void Harness::queueTouch(int phase, int id, Vec2 p) {
    if (inBackground_) return;
    pending_.push_back({Input::Touch, phase, id, p, false});
    const auto down = std::find(touchesDown_.begin(), touchesDown_.end(), id);
    if (TouchPhase(phase) == TouchPhase::Began && down == touchesDown_.end()) touchesDown_.push_back(id);
    if ((TouchPhase(phase) == TouchPhase::Ended || TouchPhase(phase) == TouchPhase::Cancelled) && down != touchesDown_.end())
        touchesDown_.erase(down);
}

void Harness::tap(Vec2 p, int id) {
    down(p, id);
    up(p, id);
}

void Harness::down(Vec2 p, int id) { queueTouch(int(TouchPhase::Began), id, p); }
void Harness::move(Vec2 p, int id) { queueTouch(int(TouchPhase::Moved), id, p); }
void Harness::up(Vec2 p, int id) { queueTouch(int(TouchPhase::Ended), id, p); }

void Harness::beginDrag(Vec2 from, Vec2 to, double seconds, int id) {
    if (inBackground_) return;
    // The drag starts at the current time and not at its first step, so the path is measured from
    // this call.
    drags_.push_back({from, to, now_, std::max(0.0, seconds), id, false});
}

void Harness::drag(Vec2 from, Vec2 to, double seconds, int id) {
    // In the background no drag is added, yet the time below still passes. The closing loop waits
    // until no drag at all is left, including ones started earlier with beginDrag.
    beginDrag(from, to, seconds, id);
    advance(seconds);
    // The up lands in the first step at or after the end; without a step due yet, run it.
    while (isDragging() && !inBackground_ && !Director::instance().isQuitRequested()) stepFrames(1);
}

void Harness::back() {
    if (inBackground_) return;
    pending_.push_back({Input::Key, 0, 0, {}, true});
    pending_.push_back({Input::Key, 0, 0, {}, false});
}

void Harness::background() {
    if (inBackground_) return;
    GameClock::set(now_);
    // Set before the application is told, so input queued from inside its callback is dropped as
    // well.
    inBackground_ = true;
    // What had not been dispatched yet is lost; touches in progress end as cancelled later.
    pending_.clear();
    drags_.clear();
    // A finger whose down was still waiting in the queue is listed too; tick skips an id that has
    // no active touch.
    for (int id : touchesDown_) cancelOnResume_.push_back(id);
    touchesDown_.clear();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    else Director::instance().stopAnimation();
}

// Does nothing unless background() came first. Without an application object, as in runScene
// tests, the Director's animation is started directly.
void Harness::foreground() {
    if (!inBackground_) return;
    GameClock::set(now_);
    inBackground_ = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    else Director::instance().startAnimation();
}

void Harness::network(bool on) {
    GameClock::set(now_);
    AdsPlugin::instance().setNetwork(on);
}

const std::vector<Json>& Harness::trace() const { return Trace::instance().events(); }

std::vector<Json> Harness::events(const std::string& ev) const {
    std::vector<Json> out;
    // An event without an "ev" key reads as "", so it is returned only when the caller asks for
    // "".
    for (const Json& e : trace())
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

Json Harness::dump() const {
    Json j = Json::object();
    // Rounded to milliseconds to keep dumps readable: tick 1 gives 0.017.
    j["t"] = std::round(now_ * 1000.0) / 1000.0;
    Json globals = globalsProvider() ? globalsProvider()() : Json::object();
    // A provider that returns anything but an object is replaced by {}, so readers can rely on the
    // type.
    j["globals"] = globals.is_object() ? globals : Json::object();
    Scene* scene = Director::instance().getSceneOnScreen();
    j["scene"] = scene ? scene->dump() : Json(nullptr);
    return j;
}

bool Harness::shot(const std::string& pngPath) {
    std::error_code ec;
    const fs::path parent = fs::path(pngPath).parent_path();
    // A bare file name has an empty parent and goes to the working directory. A missing folder is
    // an error and is not created.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        engineError("shot " + pngPath + ": no folder " + parent.string());
        return false;
    }
    std::string why;
    if (!writeFramePng(pngPath, Director::instance().getFrameSize(), now_, &why)) {
        engineError("shot " + pngPath + ": " + why);
        return false;
    }
    return true;
}

}  // namespace engine
