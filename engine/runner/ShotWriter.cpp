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

#ifdef CORVALIS_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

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

namespace {

void putBe32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

std::uint32_t crcOf(std::uint32_t crc, const unsigned char* data, std::size_t length) {
#ifdef CORVALIS_HAVE_LIBDEFLATE
    return libdeflate_crc32(crc, data, length);
#else
    while (length > 0) {
        const uInt n = uInt(std::min<std::size_t>(length, 1u << 30));
        crc = std::uint32_t(crc32(crc, data, n));
        data += n;
        length -= n;
    }
    return crc;
#endif
}

// One PNG chunk: length, type, data, the checksum of type and data.
bool writeChunk(std::FILE* file, const char type[4], const unsigned char* data, std::size_t length) {
    std::vector<unsigned char> head;
    putBe32(head, std::uint32_t(length));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = crcOf(0, head.data() + 4, 4);
    if (length) crc = crcOf(crc, data, length);
    std::vector<unsigned char> tail;
    putBe32(tail, crc);
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (length == 0 || std::fwrite(data, 1, length, file) == length) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

// The filtered rows as one zlib stream, at the compressor's fastest level: libdeflate where the
// build has it (about twice zlib's speed, and smaller), else zlib. Empty when out of memory.
std::vector<unsigned char> compressRows(const std::vector<unsigned char>& rows) {
    std::vector<unsigned char> out;
#ifdef CORVALIS_HAVE_LIBDEFLATE
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    if (!c) return out;
    out.resize(libdeflate_zlib_compress_bound(c, rows.size()));
    out.resize(libdeflate_zlib_compress(c, rows.data(), rows.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
#else
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) return out;
    out.resize(deflateBound(&z, uLong(rows.size())));
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = uInt(rows.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
#endif
    return out;
}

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
    const std::size_t channels = alpha ? 4 : 3;
    const std::size_t rowBytes = 1 + std::size_t(w) * channels;
    // Rows as PNG wants them: R, G, B (, A), unpremultiplied, each behind its filter byte (none:
    // on the game's frames libdeflate's fastest level is both quicker and smaller unfiltered than
    // after the sub or up filter).
    std::vector<unsigned char> rows(rowBytes * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        unsigned char* out = rows.data() + rowBytes * std::size_t(y);
        *out++ = 0;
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
    }
    const std::vector<unsigned char> packed = compressRows(rows);
    if (packed.empty()) {
        if (error) *error = "out of memory";
        return false;
    }
    std::vector<unsigned char> header;
    putBe32(header, std::uint32_t(w));
    putBe32(header, std::uint32_t(h));
    header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(kSignature, 1, 8, file) == 8 && writeChunk(file, "IHDR", header.data(), header.size());
    // The pixel data in chunks of at most 1 MiB, as decoders expect of a large image.
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    for (std::size_t at = 0; ok && at < packed.size(); at += kChunk)
        ok = writeChunk(file, "IDAT", packed.data() + at, std::min(kChunk, packed.size() - at));
    ok = ok && writeChunk(file, "IEND", nullptr, 0);
    if (!ok || std::fflush(file) != 0 || std::ferror(file)) {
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
