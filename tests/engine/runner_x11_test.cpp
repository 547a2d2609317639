// The window under a real X server (Xvfb, started by the test on a display of its own): an X
// error, which Xlib's own handler answers by ending the process, is logged once and the window
// presents again on the next frame. Skipped without Xvfb or without Xlib in the build.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Trace.h"
#include "tests/support/Harness.h"
#include "engine/runner/Window.h"
#include "engine/scene/Scene.h"
#include "tests/support/VirtualX.h"

// Last: Xlib's macros (None, Bool, ...) would clash with the engine's names.
#include <SDL_syswm.h>
#ifdef CORVALIS_HAVE_X11
#include <X11/Xlib.h>
#endif

extern char** environ;

using namespace engine;

// What the display's system libraries keep until exit once SDL opens an X window (as in
// tests/program/window.lsan.supp): not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }

namespace {

int errorsMentioning(const Harness& h, const std::string& what) {
    int n = 0;
    for (const auto& e : h.trace())
        if (e["ev"] == "error" && e["text"].get<std::string>().find(what) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(WindowOnX, AnXErrorIsLoggedOnceAndTheWindowPresentsAgain) {
#ifndef CORVALIS_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    testsupport::VirtualX x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to run a window on";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "the test's own X server on " << x.display() << ": " << SDL_GetError();
    {
        Harness harness;
        harness.runScene(Scene::create());
        harness.setRenderEveryFrame(true);
        std::string why;
        std::unique_ptr<engine::Window> window = engine::Window::open({360, 640}, 1.0, &why);
        ASSERT_TRUE(window) << why;
        auto frame = [&] {
            window->processEvents(harness);
            harness.stepFrames(1);
            window->draw(harness.now());
        };
        for (int i = 0; i < 30; ++i) frame();
        const int presents = window->presents();
        for (int i = 0; i < 5; ++i) frame();
        ASSERT_EQ(window->presents(), presents) << "nothing changed, nothing presented";

        // Two requests the server refuses: a pixmap that does not exist, freed twice.
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* display = info.info.x11.display;
        XFreePixmap(display, 0x3fffff0);
        XFreePixmap(display, 0x3fffff1);
        XSync(display, False);

        frame();
        EXPECT_EQ(window->presents(), presents + 1) << "the window presents again";
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(window->presents(), presents + 1);
        EXPECT_EQ(errorsMentioning(harness, "X error"), 1) << "logged once";
        EXPECT_EQ(errorsMentioning(harness, "BadPixmap"), 1);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
}
