// PNG files for tests: a solid one written as a fixture, and the pixels of one read back.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// A w × h PNG of one colour (a = 1: opaque); false when it cannot be written.
inline bool writeSolidPng(const std::string& file, int w, int h, double r, double g, double b, double a = 1) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

struct Rgba {
    int r, g, b, a;
};

// The pixel of an image surface at (x, y), y up as design points go (row 0 at the bottom),
// un-premultiplied; opaque in a surface without alpha.
inline Rgba pixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const int h = cairo_image_surface_get_height(s);
    const auto* row = cairo_image_surface_get_data(s) + (h - 1 - y) * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const int a = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 255 : int(p >> 24);
    auto un = [a](int v) { return a ? std::min(255, (v * 255 + a / 2) / a) : 0; };
    return {un(int((p >> 16) & 0xFF)), un(int((p >> 8) & 0xFF)), un(int(p & 0xFF)), a};
}

// A 64-bit FNV-1a hash of an image surface's colours (alpha left out), row by row: two frames
// with the same hash show the same pixels.
inline std::uint64_t pixelHash(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int h = cairo_image_surface_get_height(s), w = cairo_image_surface_get_width(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) hash = (hash ^ (row[x] & 0xFFFFFFu)) * 1099511628211ull;
    }
    return hash;
}

// A PNG file read back: its size ({0, 0} when it cannot be read) and its pixels.
class Png {
public:
    explicit Png(const std::string& file) : s_(cairo_image_surface_create_from_png(file.c_str())) {
        if (cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS) {
            w_ = cairo_image_surface_get_width(s_);
            h_ = cairo_image_surface_get_height(s_);
        }
    }
    ~Png() { cairo_surface_destroy(s_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool ok() const { return w_ > 0; }
    int width() const { return w_; }
    int height() const { return h_; }
    cairo_surface_t* surface() const { return s_; }
    // The pixel at (x, y), y up (see pixelAt).
    Rgba at(int x, int y) const { return pixelAt(s_, x, y); }
    // The pixel at (x, y) counted from the top row, as 0xRRGGBB.
    unsigned rgbFromTop(int x, int y) const {
        const Rgba p = pixelAt(s_, x, h_ - 1 - y);
        return unsigned(p.r) << 16 | unsigned(p.g) << 8 | unsigned(p.b);
    }

private:
    cairo_surface_t* s_ = nullptr;
    int w_ = 0, h_ = 0;
};

}  // namespace testsupport
