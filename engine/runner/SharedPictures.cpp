/*
 * Keeps a copy of a shared picture in the user's pictures folder. One part chooses that folder
 * from the desktop's settings and the environment; the other copies the file under a temporary
 * name, flushes it to disk and only then gives it a name built from the local time. Failures come
 * back as an empty path with a reason, not as exceptions thrown on purpose.
 */
#include "engine/runner/SharedPictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/platform/ReplaceFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A relative value is treated like an unset one, so callers get an absolute path or an empty
// string.
std::string absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : std::string();
}

// XDG_PICTURES_DIR="$HOME/Pictures" or "/abs/path" in user-dirs.dirs (the only two forms the
// file has); empty when the file has no such line.
std::string picturesFromUserDirs(const std::string& home) {
    std::string config = absoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string found;
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        const size_t end = line.rfind('"');
        // The last quote must lie after the opening one. For a line starting with the key, the
        // opening quote is at 17 and the value starts at 18; if the last quote is also at 17, the
        // value was never closed and the line is skipped.
        if (end <= start + key.size() - 1) continue;
        std::string value = line.substr(start + key.size(), end - start - key.size());
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value.front() == '/') found = value;  // the last line wins, as in the shell
    }
    return found;
}

std::string reason(int error) { return std::strerror(error); }

// Copies up to end of file in blocks of 64 KiB, retrying calls interrupted by a signal. A write
// may take only part of a block, so the inner loop goes on from `done`. A write of 0 bytes is
// reported as a full disk, as retrying it could loop forever.
bool copyInto(int from, int to, int& error) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error = errno, false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return error = w < 0 ? errno : ENOSPC, false;
            done += w;
        }
    }
}

// Flushes the folder's own entry list, so that a new name survives a crash as well as the data.
// Best effort: errors are ignored because the picture is already in place.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// The user-dirs file wins over the environment variable. Without an absolute HOME the result is
// empty, and the caller has no folder to use.
std::string defaultPicturesFolder() {
    const std::string home = absoluteEnv("HOME");
    if (home.empty()) return {};
    std::string pictures = picturesFromUserDirs(home);
    if (pictures.empty()) pictures = absoluteEnv("XDG_PICTURES_DIR");
    // A pictures folder set to the home folder itself is switched off: ~/Pictures then.
    if (pictures.empty() || fs::path(pictures).lexically_normal() == fs::path(home).lexically_normal())
        pictures = home + "/Pictures";
    return pictures + "/Corvalis";
}

// Two calls within the same second give the same name, so the caller has to resolve the clash.
std::string keptPictureName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "Corvalis-%Y-%m-%d-%H-%M-%S.png", &local);
    return name;
}

std::string keepSharedPicture(const std::string& source, const std::string& folder, std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return std::string();
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("the folder " + folder + " cannot be made (" + ec.message() + ")");
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(source + " cannot be read (" + reason(errno) + ")");

    // Written whole under a hidden name first, then linked to its own name: link() never
    // replaces a file, so two shares in one second (or two games) keep both pictures.
    std::string temp = folder + "/.Corvalis-copy.XXXXXX";
    // `mkstemp` replaces the X's in place, so `temp` then holds the real name. It lies in the
    // target folder because neither a link nor a rename can cross file systems. The file starts
    // out private to its owner, hence the mode set afterwards.
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        // Saved first, since `close` may overwrite `errno`.
        const int e = errno;
        ::close(in);
        return fail("no file can be made in " + folder + " (" + reason(e) + ")");
    }
    ::fchmod(out, mode_t(fileModeFromUmask()));
    int error = 0;
    // Flushed before the file gets its final name, so that name does not appear ahead of the data.
    const bool copied = copyInto(in, out, error) && (::fsync(out) == 0 || (error = errno, false));
    ::close(in);
    // Closing can reveal a late write error; an earlier error is kept in preference to it.
    if (::close(out) != 0 && copied) error = errno;
    if (!copied || error) {
        ::unlink(temp.c_str());
        return fail("the copy in " + folder + " could not be written (" + reason(error ? error : EIO) + ")");
    }
    const std::string stem = keptPictureName(std::time(nullptr));
    const std::string base = stem.substr(0, stem.size() - 4);
    std::string kept;
    // Tries the plain name, then the suffixes -2 to -999, moving on while a name is taken.
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        const std::string candidate = folder + "/" + (n == 1 ? stem : base + "-" + std::to_string(n) + ".png");
        if (::link(temp.c_str(), candidate.c_str()) == 0) {
            kept = candidate;
        } else if (errno != EEXIST) {
            // A file system without hard links: the name taken exclusively, then the rename.
            struct stat st;
            // A rename would replace an existing file, so a name already present is passed over.
            // `lstat` also counts a dangling symbolic link as present.
            if (::lstat(candidate.c_str(), &st) == 0) continue;
            if (::rename(temp.c_str(), candidate.c_str()) == 0) {
                syncFolder(folder);
                // The rename has used up the temporary name, so there is nothing left to unlink.
                return candidate;
            }
            const int e = errno;
            ::unlink(temp.c_str());
            return fail("the copy could not be named " + candidate + " (" + reason(e) + ")");
        }
    }
    ::unlink(temp.c_str());
    if (kept.empty()) return fail("every name for the copy in " + folder + " is taken");
    syncFolder(folder);
    return kept;
}

}  // namespace engine
