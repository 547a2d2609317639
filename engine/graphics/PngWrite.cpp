#include "engine/graphics/PngWrite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#ifdef CORVALIS_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace engine {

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
bool writeChunk(const ByteSink& sink, const char type[4], const unsigned char* data, std::size_t length) {
    std::vector<unsigned char> head;
    putBe32(head, std::uint32_t(length));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = crcOf(0, head.data() + 4, 4);
    if (length) crc = crcOf(crc, data, length);
    std::vector<unsigned char> tail;
    putBe32(tail, crc);
    return sink(head.data(), head.size()) && (length == 0 || sink(data, length)) && sink(tail.data(), tail.size());
}

// The rows as one zlib stream, at the compressor's fastest level: libdeflate where the build has
// it (on the game's frames 1.5 times zlib's speed, and smaller), else zlib. Null when out of
// memory. The buffer is left uninitialised: only the pages the stream fills take memory.
struct Packed {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};
Packed compressRows(const unsigned char* rows, std::size_t length) {
    Packed out;
#ifdef CORVALIS_HAVE_LIBDEFLATE
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    if (!c) return out;
    const std::size_t bound = libdeflate_zlib_compress_bound(c, length);
    out.data.reset(new (std::nothrow) unsigned char[bound]);
    if (out.data) out.size = libdeflate_zlib_compress(c, rows, length, out.data.get(), bound);
    libdeflate_free_compressor(c);
#else
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return out;
    const std::size_t bound = deflateBound(&z, uLong(length));
    out.data.reset(new (std::nothrow) unsigned char[bound]);
    if (out.data) {
        z.next_in = const_cast<Bytef*>(rows);
        z.avail_in = uInt(length);
        z.next_out = out.data.get();
        z.avail_out = uInt(bound);
        if (deflate(&z, Z_FINISH) == Z_STREAM_END) out.size = z.total_out;
    }
    deflateEnd(&z);
#endif
    if (out.size == 0) out.data.reset();
    return out;
}

// Whether an image with alpha has a pixel that is not opaque: one that is opaque all over is
// written without alpha, as cairo's writer does.
bool hasTranslucentPixel(const unsigned char* data, int w, int h, int stride) {
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x)
            if (in[x] < 0xFF000000u) return true;
    }
    return false;
}

// One row of cairo's pixels as PNG wants it: the filter byte (none), then R, G, B (, A),
// unpremultiplied. `out` may lie over `in` at or before its start (an image given up to the
// writer, without alpha): each pixel is read before its bytes are written over.
void packRow(const unsigned char* in, unsigned char* out, int w, bool alpha) {
    std::uint32_t p;
    std::memcpy(&p, in, 4);  // before the filter byte, which may take its first byte's place
    *out++ = 0;
    for (int x = 0; x < w; ++x) {
        if (x > 0) std::memcpy(&p, in + 4 * std::size_t(x), 4);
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

// The file: signature, header, the compressed rows in chunks, end.
bool writeFile(const ByteSink& sink, int w, int h, bool alpha, const Packed& packed) {
    std::vector<unsigned char> header;
    putBe32(header, std::uint32_t(w));
    putBe32(header, std::uint32_t(h));
    header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = sink(kSignature, 8) && writeChunk(sink, "IHDR", header.data(), header.size());
    // The pixel data in chunks of at most 1 MiB, as decoders expect of a large image.
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    for (std::size_t at = 0; ok && at < packed.size; at += kChunk)
        ok = writeChunk(sink, "IDAT", packed.data.get() + at, std::min(kChunk, packed.size - at));
    return ok && writeChunk(sink, "IEND", nullptr, 0);
}

}  // namespace

bool encodePng(cairo_surface_t* image, const ByteSink& sink, std::string* error, bool consume) {
    cairo_surface_flush(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    if ((format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) || !data || w <= 0 || h <= 0) {
        if (error) *error = "not an image that can be written";
        return false;
    }
    const bool alpha = format == CAIRO_FORMAT_ARGB32 && hasTranslucentPixel(data, w, h, stride);
    const std::size_t rowBytes = 1 + std::size_t(w) * (alpha ? 4 : 3);
    // Rows unfiltered: on the game's frames libdeflate's fastest level is both quicker and
    // smaller so than after the sub or up filter. In an image given up to the writer (`consume`)
    // the rows without alpha take the place of its pixels: row y starts at or before pixel row y
    // and takes 3 bytes where a pixel took 4, so no byte is written before it is read.
    std::unique_ptr<unsigned char[]> own;
    unsigned char* rows = data;
    if (!consume || alpha) {
        own.reset(new (std::nothrow) unsigned char[rowBytes * std::size_t(h)]);
        rows = own.get();
    }
    if (!rows) {
        if (error) *error = "out of memory";
        return false;
    }
    for (int y = 0; y < h; ++y)
        packRow(data + std::size_t(y) * std::size_t(stride), rows + rowBytes * std::size_t(y), w, alpha);
    if (consume) cairo_surface_mark_dirty(image);
    const Packed packed = compressRows(rows, rowBytes * std::size_t(h));
    if (!packed.data) {
        if (error) *error = "out of memory";
        return false;
    }
    const bool ok = writeFile(sink, w, h, alpha, packed);
    if (!ok && error) *error = "the file could not be written";
    return ok;
}

}  // namespace engine
