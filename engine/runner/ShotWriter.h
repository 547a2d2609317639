// Shots written off the game's thread. The frame as shown is drawn on the game's thread (the
// pixels of that moment); a small pool of workers then encodes it as PNG, at a fast compression,
// and writes the file, so that a scripted run with many shots is not held up by zlib. A shot's
// file is complete before the run ends (finish) and before the same file is written again.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

namespace engine {

// Writes an RGB24 or ARGB32 image surface to `file` as PNG (encodePng, PngWrite.h): the same
// pixels as cairo's writer, many times faster. False, with why, when it cannot. With `consume`
// the image's pixels may be spoilt (encodePng).
bool writePngFast(cairo_surface_t* image, std::FILE* file, std::string* error, bool consume = false);

class ShotWriter {
public:
    // `workers`: 0 chooses by the cores the process may use (one to three).
    explicit ShotWriter(int workers = 0);
    // Finishes every write first.
    ~ShotWriter();
    ShotWriter(const ShotWriter&) = delete;
    ShotWriter& operator=(const ShotWriter&) = delete;

    // Takes `image` over and writes it to `path` on a worker. The file is opened here, so a
    // folder that cannot take it is told at once: false, with why (and the image let go).
    // Waits while every worker has a shot in hand (each holds a whole frame).
    bool submit(cairo_surface_t* image, const std::string& path, std::string* error);
    // Waits for every write handed over; returns what failed since the last call, one
    // "PATH: why" each.
    std::vector<std::string> finish();
    int workers() const { return int(threads_.size()); }

private:
    struct Job {
        cairo_surface_t* image;
        std::FILE* file;
        std::string path;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> jobs_;
    std::set<std::string> busy_;  // paths queued or being written
    std::vector<std::string> failures_;
    int inHand_ = 0;  // jobs queued or being written
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
