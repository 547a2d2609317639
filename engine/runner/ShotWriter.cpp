#include "engine/runner/ShotWriter.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/graphics/PngWrite.h"

namespace engine {

namespace {

int usableCores() {
#ifdef __EMSCRIPTEN__
    return 1;  // the browser build has one thread (and never writes shots in the background)
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
#endif
}

constexpr int kMaxWorkers = 3;

}  // namespace

bool writePngFast(cairo_surface_t* image, std::FILE* file, std::string* error, bool consume) {
    int failedWith = 0;
    const bool ok = encodePng(
        image,
        [&](const unsigned char* data, std::size_t length) {
            if (std::fwrite(data, 1, length, file) == length) return true;
            failedWith = errno ? errno : EIO;
            return false;
        },
        error, consume);
    if (failedWith || std::fflush(file) != 0 || std::ferror(file)) {
        if (error) *error = std::strerror(failedWith ? failedWith : errno ? errno : EIO);
        return false;
    }
    return ok;
}

ShotWriter::ShotWriter(int workers) {
    if (workers <= 0) workers = std::clamp(usableCores() - 1, 1, kMaxWorkers);
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

ShotWriter::~ShotWriter() {
    finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool ShotWriter::submit(cairo_surface_t* image, const std::string& path, std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The same file again: the earlier shot is written first, whole. And no more than a few
    // frames wait in memory.
    done_.wait(lock, [&] { return !busy_.count(path) && inHand_ < int(threads_.size()); });
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        cairo_surface_destroy(image);
        return false;
    }
    jobs_.push_back({image, file, path});
    busy_.insert(path);
    ++inHand_;
    lock.unlock();
    wake_.notify_one();
    return true;
}

std::vector<std::string> ShotWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return inHand_ == 0; });
    return std::exchange(failures_, {});
}

void ShotWriter::work() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = jobs_.front();
        jobs_.pop_front();
        lock.unlock();

        std::string why;
        // The frame is the job's alone unless the same one went to another file too.
        bool ok = writePngFast(job.image, job.file, &why, cairo_surface_get_reference_count(job.image) == 1);
        if (std::fclose(job.file) != 0 && ok) {
            ok = false;
            why = std::strerror(errno);
        }
        // No cut-off picture left under the name (a file only: never a device named as the shot).
        std::error_code ec;
        if (!ok && std::filesystem::is_regular_file(job.path, ec)) std::filesystem::remove(job.path, ec);
        cairo_surface_destroy(job.image);

        lock.lock();
        if (!ok) failures_.push_back(job.path + ": " + why);
        busy_.erase(job.path);
        --inHand_;
        lock.unlock();
        done_.notify_all();
    }
}

}  // namespace engine
