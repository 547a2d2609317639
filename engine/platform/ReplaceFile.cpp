#include "engine/platform/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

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
    auto discard = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    };
    // Readable as a capture written by fopen would be (mkstemp makes it the owner's alone).
    ::fchmod(fd, 0644);

    int writeError = 0;
    const ByteSink sink = [fd, &writeError](const unsigned char* data, std::size_t length) {
        while (length > 0) {
            const ssize_t n = ::write(fd, data, length);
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
    if (::fsync(fd) != 0) return discard(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    }
    // A folder that took the name meanwhile makes the rename fail; it is left as it is.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return fail(reason(error));
    }
    return true;
}

}  // namespace engine
