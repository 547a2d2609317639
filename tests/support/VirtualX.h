// Xvfb for a test: a real X server on a display of its own, for the window under X11.
#pragma once

#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// Xvfb on a free display it picks itself (-displayfd), stopped when this goes.
class VirtualX {
public:
    explicit VirtualX(const std::string& screen = "640x480x24") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -terminate: it ends when its last client goes, so a test that dies does not leave it.
        const char* argv[] = {"Xvfb",     "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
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

}  // namespace testsupport
