#include "engine/runner/ShotWriter.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <png.h>
#include <zlib.h>

namespace engine {

namespace {

struct PngFailure {
    std::jmp_buf jump;
    std::string message;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->message = message ? message : "PNG error";
    std::longjmp(failure->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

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

bool writePngFast(cairo_surface_t* image, std::FILE* file, std::string* error) {
    cairo_surface_flush(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    if ((format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) || !data || w <= 0 || h <= 0) {
        if (error) *error = "not an image that can be written";
        return false;
    }
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    // Rows as PNG wants them: R, G, B (, A), unpremultiplied.
    std::vector<unsigned char> row(std::size_t(w) * (alpha ? 4 : 3));
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = failure.message;
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        unsigned char* out = row.data();
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = in[x];
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (alpha) {
                const unsigned a = p >> 24;
                if (a == 0) {
                    r = g = b = 0;
                } else if (a < 255) {
                    // As cairo's writer does: rounded division by the alpha.
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                *out++ = static_cast<unsigned char>(r);
                *out++ = static_cast<unsigned char>(g);
                *out++ = static_cast<unsigned char>(b);
                *out++ = static_cast<unsigned char>(a);
            } else {
                *out++ = static_cast<unsigned char>(r);
                *out++ = static_cast<unsigned char>(g);
                *out++ = static_cast<unsigned char>(b);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (error) *error = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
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
        bool ok = writePngFast(job.image, job.file, &why);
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
