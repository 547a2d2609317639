#include "engine/platform/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string reason(int error) { return std::strerror(error); }

ReplaceFileCalls g_calls = systemReplaceFileCalls();

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ".NAME.png.XXXXXX" as mkstemp makes it from ".NAME.png.XXXXXX".
bool isOurTemporaryName(std::string_view name) {
    constexpr std::string_view png = ".png.";
    if (name.size() < 1 + 1 + png.size() + 6 || name.front() != '.') return false;
    if (name.substr(name.size() - 6 - png.size(), png.size()) != png) return false;
    for (char c : name.substr(name.size() - 6))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

ReplaceFileCalls systemReplaceFileCalls() { return {::write, ::fsync, ::close, ::rename}; }

ReplaceFileCalls setReplaceFileCalls(const ReplaceFileCalls& calls) {
    const ReplaceFileCalls before = g_calls;
    g_calls = calls;
    return before;
}

bool replaceFile(const std::string& path, const std::function<bool(const ByteSink& sink)>& write, std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (path.empty() || path.back() == '/') return fail(reason(EISDIR));
    // A name that cannot be a file: nothing is created for it.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(reason(EISDIR));

    // Beside the target, so that the rename stays on one file system. mkstemp creates the file
    // exclusively (O_EXCL), which never follows a link.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<char> temp(folder.begin(), folder.end());
    const std::string tail = "." + base + ".XXXXXX";
    temp.insert(temp.end(), tail.begin(), tail.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(reason(errno));
    const std::string tempPath(temp.data());
    const ReplaceFileCalls calls = g_calls;
    auto discard = [&](int error) {
        calls.close(fd);
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    };
    // Locked while it is written, so that another run opening the folder leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The mode fopen would give it (mkstemp makes it the owner's alone).
    ::fchmod(fd, mode_t(fileModeFromUmask()));

    int writeError = 0;
    const ByteSink sink = [fd, &writeError, &calls](const unsigned char* data, std::size_t length) {
        while (length > 0) {
            const ssize_t n = calls.write(fd, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                writeError = n < 0 ? errno : ENOSPC;
                return false;
            }
            data += n;
            length -= size_t(n);
        }
        return true;
    };
    if (!write(sink)) return discard(writeError ? writeError : EIO);
    if (calls.fsync(fd) != 0) return discard(errno);
    if (calls.close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    }
    // A folder that took the name meanwhile makes the rename fail; it is left as it is.
    if (calls.rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    }
    // The new name is on the disk too, not only the file's bytes.
    syncFolder(folder);
    return true;
}

int removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name)) continue;
        const std::string path = prefix + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        // A file someone still writes holds its lock; a killed run's lock went with it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

unsigned fileModeFromUmask() {
#ifdef __EMSCRIPTEN__
    // The page's file system starts with a umask of 0777, which would leave the capture unreadable
    // even to the page; it has one user, and its files are that user's to read.
    return 0644;
#endif
    // Read from /proc: umask() itself sets the mask while it reads it, and shots are written on
    // other threads meanwhile.
    static const unsigned mode = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0) return 0666u & ~unsigned(std::strtoul(line.c_str() + 6, nullptr, 8));
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return 0666u & ~unsigned(mask);
    }();
    return mode;
}

}  // namespace engine
