// The window under a real X server (Xvfb, started by the test on a display of its own), covered
// by another window and uncovered while the title's buttons pulse: the X server loses what the
// window showed where it was covered, and what the window shows afterwards must be all of its
// frame again, not only the boxes that changed since. Skipped without Xvfb or without Xlib.
#include "tests/support/GameTestSupport.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/Harness.h"
#include "engine/runner/Window.h"
#include "tests/support/VirtualX.h"

namespace gametest {
namespace {
// The window's own frame and ads (no banner).
engine::HarnessOptions windowOptions() {
    engine::HarnessOptions options;
    options.frame = {1440, 1920};
    options.ads = engine::AdsMode::None;
    return options;
}
}  // namespace
}  // namespace gametest

// Last: Xlib's macros (None, Bool, ...) would clash with the engine's names.
#include <SDL_syswm.h>
#ifdef CORVALIS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

// What the display's system libraries keep until exit once SDL opens an X window (as in
// tests/program/window.lsan.supp): not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }

namespace gametest {
namespace {

#ifdef CORVALIS_HAVE_X11
// Pixels of the X window that differ from the window surface's (what the window last drew and
// believes it shows), by RGB.
long shownOtherwise(Display* display, ::Window xid, SDL_Surface* surface) {
    XImage* image = XGetImage(display, xid, 0, 0, unsigned(surface->w), unsigned(surface->h), AllPlanes, ZPixmap);
    if (!image) return -1;
    long differ = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(surface->pixels) +
                                                                 std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) differ += ((XGetPixel(image, x, y) ^ row[x]) & 0xFFFFFFu) != 0;
    }
    XDestroyImage(image);
    return differ;
}
#endif

TEST(WindowOnX, CoveredAndUncoveredTheWindowShowsAllOfItsFrameAgain) {
#ifndef CORVALIS_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    testsupport::VirtualX x("1024x768x24");
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to run a window on";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "the test's own X server on " << x.display() << ": " << SDL_GetError();
    {
        std::unique_ptr<engine::Harness> h = testsupport::startGame(windowOptions(), true);
        std::string why;
        std::unique_ptr<engine::Window> window = engine::Window::open({1440, 1920}, 1.0 / 3, &why);
        ASSERT_TRUE(window) << why;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->sdlWindow(), &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* display = info.info.x11.display;
        const ::Window xid = info.info.x11.window;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                XSync(display, False);
                window->processEvents(*h);
                h->stepFrames(1);
                window->draw(h->now());
                SDL_Delay(2);
            }
            XSync(display, False);
        };
        frames(180);  // the title, its buttons pulsing: frames drawn in part
        SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow());
        ASSERT_TRUE(surface);
        ASSERT_EQ(shownOtherwise(display, xid, surface), 0) << "the window shows its frame";

        // Another window over most of it, then gone.
        int wx = 0, wy = 0;
        ::Window child;
        XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &wx, &wy, &child);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFF00FF;
        const ::Window cover = XCreateWindow(display, DefaultRootWindow(display), wx + 20, wy + 20, unsigned(surface->w),
                                             unsigned(surface->h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                             CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, cover);
        frames(10);
        XUnmapWindow(display, cover);
        XDestroyWindow(display, cover);
        frames(10);
        surface = SDL_GetWindowSurface(window->sdlWindow());
        ASSERT_TRUE(surface);
        EXPECT_EQ(shownOtherwise(display, xid, surface), 0) << "pixels of the uncovered window not shown again";
        window.reset();
        h.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
}

}  // namespace
}  // namespace gametest
