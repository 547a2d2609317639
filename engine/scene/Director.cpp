/*
 * Drives the game one frame at a time and owns the scene being run. Touches, keys and scene
 * changes are only queued when asked for; step() then delivers the input, advances actions and
 * scheduled callbacks, moves a fade or scene change forward, and calls the render hook last, so
 * the hook sees the frame's final state. During a fade two scenes are entered at once, the
 * outgoing in running_ and the incoming in fadeIncoming_, until finishFade() makes the incoming
 * one the running scene.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Trace.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/graphics/Texture.h"
#include "engine/platform/RenderingView.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
constexpr Size kDefaultDesign{768, 1024};
}

Director& Director::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Director* director = new Director();
    return *director;
}

void Director::setView(const RefPtr<RenderingView>& view) { view_ = view; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : kDefaultDesign; }

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : RenderingView::platformFrameSize(); }

// Scales frame pixels to design points and flips y, which grows downwards in the frame and upwards
// in the design. With a 384x512 frame and a 768x1024 design, (96, 128) becomes (192, 768);
// convertToUI() turns that back. An empty frame gives the point back unchanged, avoiding a
// division by zero.
Vec2 Director::convertToGL(Vec2 p) const {
    const Size f = getFrameSize(), d = getVisibleSize();
    if (f.width <= 0 || f.height <= 0) return p;
    return {p.x * d.width / f.width, d.height - p.y * d.height / f.height};
}

Vec2 Director::convertToUI(Vec2 p) const {
    const Size f = getFrameSize(), d = getVisibleSize();
    if (d.width <= 0 || d.height <= 0) return p;
    return {p.x * f.width / d.width, (d.height - p.y) * f.height / d.height};
}

void Director::setAnimationInterval(float seconds) {
    interval_ = seconds;
    Trace::instance().emit("view", {{"op", "interval"}, {"seconds", seconds}});
}

void Director::setDisplayStats(bool on) {
    stats_ = on;
    Trace::instance().emit("view", {{"op", "stats"}, {"on", on}});
}

void Director::enter(Scene* scene) {
    scene->onEnter();
    Trace::instance().emit("scene", {{"name", scene->traceName()}, {"phase", "enter"}});
}

// Only the first scene enters at once; with one already running, the change waits for step() like
// any other.
void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    enter(scene.get());
    Trace::instance().emit("scene", {{"name", scene->traceName()}, {"phase", "running"}});
}

// The last request before it is applied wins, and also overrides the fade length of an earlier
// one.
void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) return;
    pending_ = scene;
    pendingFade_ = 0;
}

void Director::replaceSceneWithFade(const RefPtr<Scene>& scene, float duration) {
    if (!scene) return;
    pending_ = scene;
    pendingFade_ = duration > 0 ? duration : 0;
}

// During a fade this is the incoming scene from the start, even while the outgoing one is still
// drawn.
Scene* Director::getSceneOnScreen() const { return fadeIncoming_ ? fadeIncoming_.get() : running_.get(); }

// Changes the flag and the trace only; step() does not read the flag.
void Director::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    Trace::instance().emit("animation", {{"running", false}});
}

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    Trace::instance().emit("animation", {{"running", true}});
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 location) {
    input_.push_back({false, phase, id, location, KeyCode::Unknown, false});
}

void Director::queueKey(KeyCode key, bool pressed) { input_.push_back({true, TouchPhase::Began, 0, {}, key, pressed}); }

void Director::step(float dt) {
    ++frame_;
    Scheduler::instance().setFrame(frame_);
    // The queue is taken whole, so input queued by a handler during dispatch waits for the next
    // step.
    auto input = std::move(input_);
    input_.clear();
    for (const QueuedInput& in : input) {
        // A touch filter that returns true keeps the touch from the dispatcher; keys bypass the
        // filter.
        if (in.isKey) EventDispatcher::instance().dispatchKey(in.key, in.pressed);
        else if (!touchFilter_ || !touchFilter_(in.phase, in.id, in.point)) EventDispatcher::instance().dispatchTouch(in.phase, in.id, in.point);
    }
    // Actions move before scheduled callbacks run, so callbacks see this frame's positions. An
    // action started by a callback carries this frame's number and waits for the next step.
    ActionManager::instance().update(dt, frame_);
    Scheduler::instance().update(dt, frame_);
    bool sceneGone = false;
    if (fadeIncoming_) {
        if (fade_.startFrame < frame_) fade_.elapsed += dt;
        // The renderer shows the outgoing scene while less than half the fade has passed.
        if (!fade_.outgoingHidden && fade_.elapsed >= fade_.duration / 2) {
            fade_.outgoingHidden = true;
            dropOutgoingDrawing();
        }
        // The small tolerance keeps rounding in the summed dt from costing an extra frame. With a
        // 0.5 s fade and steps of 0.125 s, the outgoing drawing is dropped on the second step
        // after the start and the fade ends on the fourth.
        if (fade_.elapsed + 1e-6 >= fade_.duration) {
            finishFade();
            sceneGone = true;
        }
    }
    // A change asked for during a fade waits until it ends, possibly in this same step.
    // applyPending() stands first so that a true sceneGone cannot skip it.
    if (!fadeIncoming_ && pending_) sceneGone = applyPending() || sceneGone;
    // The images a scene that has gone showed stay decoded while they fit the cache's budget, so
    // the scene seen again is not decoded again; past it the least recently used go.
    if (sceneGone) TextureCache::instance().trimToBudget();
    if (renderHook_) renderHook_();
}

// Returns true when a scene has left. A fade returns false, as the old scene stays until
// finishFade().
bool Director::applyPending() {
    RefPtr<Scene> next = std::move(pending_);
    // Emptied before any scene callback runs, so a change requested from onExit() or onEnter() is
    // kept for a later step.
    pending_.reset();
    if (pendingFade_ > 0) {
        startFade(next, pendingFade_);
        return false;
    }
    RefPtr<Scene> old = running_;
    if (old) old->onExit();
    running_ = next;
    enter(next.get());
    Trace::instance().emit("scene", {{"name", next->traceName()}, {"phase", "running"}});
    return old != nullptr;
}

void Director::startFade(const RefPtr<Scene>& scene, float duration) {
    EventDispatcher::instance().setEnabled(false);
    fadeIncoming_ = scene;
    fade_.incoming = scene.get();
    fade_.elapsed = 0;
    fade_.duration = duration;
    fade_.startFrame = frame_;
    enter(scene.get());
}

// The new scene is already the running one when the old scene's onExit() runs; `old` keeps the
// latter alive until then.
void Director::finishFade() {
    RefPtr<Scene> old = running_;
    running_ = std::move(fadeIncoming_);
    fadeIncoming_.reset();
    fade_ = {};
    if (old) old->onExit();
    Trace::instance().emit("scene", {{"name", running_->traceName()}, {"phase", "running"}});
    EventDispatcher::instance().setEnabled(true);
}

namespace {

// The image a node draws from, if it draws one.
cairo_surface_t* decodedImageOf(Node* node) {
    Texture* t = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) t = sprite->getTexture();
    else if (auto* emitter = dynamic_cast<ParticleEmitter*>(node)) t = emitter->getTexture();
    return t ? t->decodedSurface() : nullptr;
}

}  // namespace

// Collects the images the incoming scene uses first, so that one shared by both scenes is not
// dropped with the outgoing scene's.
void Director::dropOutgoingDrawing() {
    if (!running_ || !fadeIncoming_) return;
    std::unordered_set<cairo_surface_t*> incoming;
    fadeIncoming_->forEachInDrawOrder([&](Node* n) {
        if (cairo_surface_t* s = decodedImageOf(n)) incoming.insert(s);
    });
    running_->forEachInDrawOrder([&](Node* n) {
        cairo_surface_t* s = decodedImageOf(n);
        if (s && !incoming.count(s)) SurfaceCache::dropSurfaces(s);
    });
}

// The incoming scene comes second, hence over the outgoing one in draw order.
void Director::forEachNodeInDrawOrder(const std::function<void(Node*)>& fn) const {
    if (running_) running_->forEachInDrawOrder(fn);
    if (fadeIncoming_) fadeIncoming_->forEachInDrawOrder(fn);
}

// Scenes exit while actions, scheduler and dispatcher still hold their state; only then are those
// cleared and the frame count restarted.
void Director::reset() {
    if (fadeIncoming_) fadeIncoming_->onExit();
    if (running_) running_->onExit();
    fadeIncoming_.reset();
    running_.reset();
    pending_.reset();
    fade_ = {};
    input_.clear();
    ActionManager::instance().clear();
    Scheduler::instance().clear();
    EventDispatcher::instance().clear();
    Scheduler::instance().setFrame(0);
    view_.reset();
    renderHook_ = nullptr;
    touchFilter_ = nullptr;
    interval_ = 1.0f / 60;
    stats_ = false;
    animating_ = true;
    quitRequested_ = false;
    frame_ = 0;
}

}  // namespace engine
