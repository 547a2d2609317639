// The window on SDL's dummy video driver: SDL's video brought up for one test, events pushed into
// SDL's own queue as the mouse, the keyboard and the window manager give them, and a fixture with
// a harness running a scene and a window open on it, turned one loop at a time.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/Harness.h"
#include "engine/runner/Window.h"
#include "engine/scene/Scene.h"

namespace testsupport {

// SDL's video subsystem on the dummy driver while this lives; ok() false (and why) when it
// cannot come up here.
class DummyVideo {
public:
    DummyVideo() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!up_) error_ = SDL_GetError();
    }
    ~DummyVideo() {
        if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
    bool ok() const { return up_; }
    const std::string& error() const { return error_; }

private:
    bool up_ = false;
    std::string error_;
};

// Left-button mouse events over the window at window pixels (x, y): a press, a release, or a
// move with the button held. False when SDL's queue does not take it.
inline bool pushMouse(const engine::Window& w, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = w.windowId();
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = w.windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return SDL_PushEvent(&e) == 1;
}
// A key let go in the window.
inline bool pushKey(const engine::Window& w, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = w.windowId();
    e.key.keysym.sym = key;
    return SDL_PushEvent(&e) == 1;
}
// A key pressed in the window (F11 acts on the press).
inline bool pushKeyDown(const engine::Window& w, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = w.windowId();
    e.key.keysym.sym = key;
    return SDL_PushEvent(&e) == 1;
}
// The window manager telling the window something (SDL_WINDOWEVENT_MINIMIZED, _RESTORED, …).
inline bool pushWindowEvent(const engine::Window& w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w.windowId();
    e.window.event = what;
    return SDL_PushEvent(&e) == 1;
}

// A harness running a scene and a window of the default frame (1080 × 1920 at 0.4: 432 × 768, as large as
// SDL's dummy display lets a window start) on it.
class WindowFixture : public ::testing::Test {
private:
    DummyVideo video_;  // up before the harness and the window, down after them

protected:
    void SetUp() override { ASSERT_TRUE(video_.ok()) << video_.error(); }
    void TearDown() override {
        window.reset();
        harness.reset();
    }
    // The harness made (the engine reset), the scene `makeScene` builds then running, and the
    // window opened.
    void open(const std::function<engine::RefPtr<engine::Scene>()>& makeScene, bool renderEveryFrame = false) {
        harness = std::make_unique<engine::Harness>();
        harness->runScene(makeScene());
        if (renderEveryFrame) harness->setRenderEveryFrame(true);
        std::string why;
        window = engine::Window::open({1080, 1920}, 0.4, &why);
        ASSERT_TRUE(window) << why;
    }
    // One turn of the window's loop: its events, a frame step of 1/60 s, the draw.
    void frame() {
        window->processEvents(*harness);
        harness->stepFrames(1);
        window->draw(harness->now());
    }

    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<engine::Window> window;
};

}  // namespace testsupport
