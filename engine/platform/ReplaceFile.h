// Writing a file whole or not at all. The bytes go to a new file created exclusively in the
// target's folder (so never through a symbolic link planted there, and never into a file some
// other program holds open), are flushed to the disk, and only then is the new file renamed over
// the target. A link standing at the target's name is replaced by the rename, and what it pointed
// to is never touched; a folder standing there is left as it is and the write fails. A failed
// write leaves no temporary file behind and the target as it was. The new file has the mode the
// umask gives, and its name in the folder is flushed to the disk after the rename.
//
// The temporary file is ".NAME.XXXXXX" beside the target, locked while it is written; one left
// by a run that was killed is removed by removeStaleTemporaries when the folder is next opened.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace engine {

// Hands `write` a sink for the file's bytes (returning false when they could not all be
// written); `write` returns false to give up. On failure returns false with the reason in `why`
// (the system's words: "No space left on device", "Is a directory", "File name too long").
using ByteSink = std::function<bool(const unsigned char* data, std::size_t length)>;
bool replaceFile(const std::string& path, const std::function<bool(const ByteSink& sink)>& write, std::string* why);

// The system calls replaceFile makes once its temporary file exists, so that a test can make one
// of them fail as a full disk, a failing device or a file system that refuses the rename would.
struct ReplaceFileCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t length);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
ReplaceFileCalls systemReplaceFileCalls();
// Makes replaceFile use `calls` from now on; returns the ones it used until now.
ReplaceFileCalls setReplaceFileCalls(const ReplaceFileCalls& calls);

// Removes from `folder` the temporary files of replaceFile that no one is writing any more (the
// PNG files' ".NAME.png.XXXXXX" of a run killed before its rename); how many it removed.
int removeStaleTemporaries(const std::string& folder);

// The mode a new file gets from the process's umask: 0666 without the umask's bits.
unsigned fileModeFromUmask();

}  // namespace engine
