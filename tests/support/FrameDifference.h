// Comparing two frames pixel by pixel, for checks that a faster way of drawing keeps the
// pixels within a stated tolerance.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/render/Renderer.h"

namespace frametest {

struct Difference {
    int max = 0;
    double mean = 0;     // per channel, over the whole frame
    double over16 = 0;   // share of channels more than 16 levels apart
};

// Channel by channel difference of two RGB24 frames of one size.
inline Difference differenceOf(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    Difference d;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int v = std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF));
                d.max = std::max(d.max, v);
                sum += v;
                if (v > 16) d.over16 += 1;
            }
    }
    d.mean = sum / (3.0 * w * h);
    d.over16 /= 3.0 * w * h;
    return d;
}

// A frame copied out of the renderer, which draws the next one over the same surface.
inline cairo_surface_t* copyOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    std::memcpy(cairo_image_surface_get_data(c), cairo_image_surface_get_data(s),
                size_t(cairo_image_surface_get_stride(s)) * size_t(h));
    cairo_surface_mark_dirty(c);
    return c;
}

// The design-size frame drawn now and stretched to w × h, as a shot of that size is (and as the
// window once showed it): the reference a window frame at that size is compared with.
inline cairo_surface_t* stretchedShot(int w, int h) {
    engine::Renderer::instance().renderFrame(false);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(out);
    engine::Renderer::instance().present(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

}  // namespace frametest
