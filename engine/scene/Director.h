// The director runs one scene at a time and owns the frame step:
//   1. dispatch the input that arrived since the last step;
//   2. advance actions by dt;
//   3. run per-frame updates and due timers, in order of registration;
//   4. apply a pending scene replacement (or finish a fade);
//   5. render (a hook set by the renderer / runner).
// A fade replacement lasts its duration (out to black for the first half, in from black for
// the second): it switches dispatch off when it starts and on when it ends; the incoming scene
// enters when it starts and becomes the running scene when it ends; the outgoing one keeps
// updating until then. A replacement asked for during a fade is applied when the fade ends.
// From the fade's middle on the outgoing scene is no longer drawn: what drawing made of its own
// images (scaled copies, poses) goes then, so that the two scenes' copies are never held at once
// (the images themselves stay with their nodes until the scene exits).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/StopSignal.h"
#include "engine/scene/Touch.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

class Scene;
class Node;
class RenderingView;

class Director {
public:
    static Director& instance();

    // View and coordinates.
    void setView(const RefPtr<RenderingView>& view);
    RenderingView* getView() const { return view_.get(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }
    Size getFrameSize() const;
    // View coordinates (frame pixels, y down) to design points (y up) and back.
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 designPoint) const;

    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on);
    bool isDisplayStats() const { return stats_; }

    // Scenes.
    void runWithScene(const RefPtr<Scene>& scene);
    void replaceScene(const RefPtr<Scene>& scene);
    void replaceSceneWithFade(const RefPtr<Scene>& scene, float duration = 1.0f);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene shown (and dumped): during a fade, the incoming one once it has entered.
    Scene* getSceneOnScreen() const;
    struct Fade {
        Scene* outgoing = nullptr;
        Scene* incoming = nullptr;
        double elapsed = 0, duration = 0;
    };
    bool isInTransition() const { return fade_.incoming != nullptr; }
    Fade currentFade() const { return {running_.get(), fadeIncoming_.get(), fade_.elapsed, fade_.duration}; }

    // The frame loop: background stops it (no steps), foreground restarts it.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Input arriving from the platform, dispatched in the next step. A touch's `location` is in
    // design points: the platform's edge converts it once, and it stays so through the queue.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    // A view lying over the game's (the ad banner) sees every touch phase first, in the step it
    // is dispatched in; returning true keeps it from the game. The session installs it after
    // every reset, which removes it.
    using TouchFilter = std::function<bool(TouchPhase phase, int id, Vec2 location)>;
    void setTouchFilter(TouchFilter filter) { touchFilter_ = std::move(filter); }
    void queueKey(KeyCode key, bool pressed);

    // One frame step (see above).
    void step(float dt);
    std::uint64_t frameCount() const { return frame_; }
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Draw order over what is on screen (outgoing scene first during a fade).
    void forEachNodeInDrawOrder(const std::function<void(Node*)>& fn) const;

    // Asks the app to quit (the runner ends its loop).
    void end() { quitRequested_ = true; }
    // Also true once SIGTERM, SIGHUP or SIGINT arrived (StopSignal.h): they end a run as quit does.
    bool isQuitRequested() const { return quitRequested_ || stopSignal() != 0; }

    // Ends every scene and clears every manager: a fresh engine for the next test or run.
    void reset();

private:
    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 point;
        KeyCode key;
        bool pressed;
    };
    bool applyPending();  // true when a running scene was replaced at once
    void startFade(const RefPtr<Scene>& scene, float duration);
    void finishFade();
    // Lets go of the surfaces drawing derived from the images the outgoing scene shows and the
    // incoming one does not.
    void dropOutgoingDrawing();
    void enter(Scene* scene);

    RefPtr<RenderingView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    float pendingFade_ = 0;
    RefPtr<Scene> fadeIncoming_;
    struct {
        Scene* incoming = nullptr;
        double elapsed = 0, duration = 0;
        std::uint64_t startFrame = 0;
        bool outgoingHidden = false;  // past the middle: only the incoming scene is drawn
    } fade_;
    std::vector<QueuedInput> input_;
    TouchFilter touchFilter_;
    std::function<void()> renderHook_;
    float interval_ = 1.0f / 60;
    bool stats_ = false;
    bool animating_ = true;
    bool quitRequested_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
