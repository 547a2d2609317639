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
#include "engine/runner/Harness.h"
#include "engine/runner/Window.h"
#include "engine/scene/Scene.h"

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

// Xvfb on a free display it picks itself (-displayfd), stopped when this goes.
class VirtualX {
public:
    VirtualX() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -terminate: it ends when its last client goes, so a test that dies does not leave it.
        const char* argv[] = {"Xvfb",     "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                              "-terminate", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(fds[0]);
            return;
        }
        // Xvfb writes the number and then a newline in a second write, and ends itself when that
        // one fails: the pipe is read up to the newline before it is closed.
        std::string line;
        while (line.find('\n') == std::string::npos && line.size() < 16) {
            pollfd p{fds[0], POLLIN, 0};
            char buf[16];
            if (::poll(&p, 1, 20000) != 1) break;
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, std::size_t(n));
        }
        ::close(fds[0]);
        const std::size_t end = line.find('\n');
        if (end != std::string::npos && end > 0 && line.find_first_not_of("0123456789") == end)
            display_ = ":" + line.substr(0, end);
    }
    ~VirtualX() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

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
    VirtualX x;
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
            harness.stepRealTime(1.0 / 60);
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
