#include "engine/runner/Process.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>

#include "engine/base/StopSignal.h"

namespace engine {

namespace {
bool g_stdoutClosed = false;
bool g_prepared = false;
}  // namespace

void prepareProcess() {
    if (g_prepared) return;  // the tests run the program many times in one process
    g_prepared = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 1) g_stdoutClosed = true;
        // The lowest free descriptor is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    installStopSignals();
    returnLargeBuffersWhenFreed();
}

void returnLargeBuffersWhenFreed() {
#if defined(__GLIBC__)
    // A fixed threshold also stops glibc raising it (and its trim threshold) as buffers are freed.
    // A megabyte: below every frame-sized surface; the many small buffers of a frame stay in the heap.
    constexpr int kLargeBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBytes);
#endif
}

bool standardOutputWasClosed() { return g_stdoutClosed; }

}  // namespace engine
