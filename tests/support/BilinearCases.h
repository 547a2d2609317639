// The cases of scaled copies made by hand against cairo's, shared by the native test
// (tests/engine/bilinear_scale_test.cpp) and the browser build's check of the page's own cairo and
// pixman (web/test/bilinear-check.cpp, run under node by scripts/test-web.sh): the whole copy, a
// copy made tile by tile, and tiles painted again after the image changed, at the window scales the
// game uses (0.84375, 1.40625, 1.875 of the design width), up and down, odd sizes, one-pixel
// images and the partial tiles at a copy's right and bottom edges.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/BilinearScale.h"
#include "engine/graphics/SurfaceCache.h"

namespace bilinear_cases {

// An ARGB32 image of premultiplied pixels, random but for a few rows and columns of extremes
// (opaque white, transparent) that show a weight off by one.
inline cairo_surface_t* noiseImage(int w, int h, unsigned seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    std::mt19937 random(seed);
    std::uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool extreme = x % 7 == 3 || y % 5 == 1;
            const std::uint32_t a = extreme ? ((x + y) % 2 ? 255 : 0) : random() % 256;
            const std::uint32_t r = a ? random() % (a + 1) : 0, g = a ? random() % (a + 1) : 0,
                                b = a ? random() % (a + 1) : 0;
            const std::uint32_t p = extreme && a == 255 && x % 7 == 3 ? 0xFFFFFFFFu : a << 24 | r << 16 | g << 8 | b;
            std::memcpy(data + y * stride + 4 * x, &p, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// The first differing pixel of two copies of one size, or "" when they are the same bytes.
inline std::string firstDifference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return "sizes differ";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p, q;
            std::memcpy(&p, cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + 4 * x, 4);
            std::memcpy(&q, cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b) + 4 * x, 4);
            if (p != q) {
                char line[96];
                std::snprintf(line, sizeof line, "at (%d, %d): by hand %08x, cairo %08x", x, y, p, q);
                return line;
            }
        }
    return "";
}

enum class Made { Whole, Tiled, Refiltered };

struct Case {
    int w, h, cw, ch;  // image and copy sizes: the copy's matrix is cw / w by ch / h
    Made made;
    int box[4];        // Refiltered: the copy box painted again after the image changed
};

// A copy of a fresh image made as `c` says, by hand or through cairo (null if it could not be
// made, or its tiles not painted again).
inline cairo_surface_t* madeCopy(const Case& c, bool byHand) {
    using engine::SurfaceCache;
    cairo_surface_t* image = noiseImage(c.w, c.h, unsigned(c.w * 31 + c.h));
    engine::bilinear::setUse(byHand ? engine::bilinear::Use::Always : engine::bilinear::Use::Never);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, double(c.cw) / c.w, double(c.ch) / c.h);
    cairo_surface_t* copy = c.made == Made::Whole ? SurfaceCache::filteredCopy(image, CAIRO_FORMAT_ARGB32, c.cw, c.ch, m)
                                                  : SurfaceCache::tiledCopy(image, c.cw, c.ch, m);
    if (c.made == Made::Refiltered && copy) {
        // The image changes under the box (a stamp into a render target); the copy, made before,
        // has its tiles there painted again.
        cairo_surface_t* changed = noiseImage(c.w, c.h, 99);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_surface(cr, changed, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(changed);
        cairo_surface_flush(image);
        if (!SurfaceCache::refilter(image, copy, m, c.box[0], c.box[1], c.box[2], c.box[3])) {
            cairo_surface_destroy(copy);
            copy = nullptr;
        }
    }
    cairo_surface_destroy(image);
    return copy;
}

// The case's copy made both ways: "" when they are the same bytes, else what differs.
inline std::string difference(const Case& c) {
    cairo_surface_t* byHand = madeCopy(c, true);
    cairo_surface_t* byCairo = madeCopy(c, false);
    const std::string d = !byHand ? "not made by hand" : !byCairo ? "not made by cairo" : firstDifference(byHand, byCairo);
    if (byHand) cairo_surface_destroy(byHand);
    if (byCairo) cairo_surface_destroy(byCairo);
    return d;
}

inline std::string name(const Case& c, std::size_t index) {
    const char* made = c.made == Made::Whole ? "whole" : c.made == Made::Tiled ? "tiled" : "refiltered";
    return std::to_string(c.w) + "x" + std::to_string(c.h) + "_to_" + std::to_string(c.cw) + "x" +
           std::to_string(c.ch) + "_" + made + "_" + std::to_string(index);
}

inline const std::vector<Case>& cases() {
    constexpr Made W = Made::Whole, T = Made::Tiled, R = Made::Refiltered;
    static const std::vector<Case> all = {
        // Full-window images at the window scales: 648 × 864, 1080 × 1440, 1440 × 1920.
        Case{768, 1024, 648, 864, W, {}}, Case{768, 1024, 1080, 1440, W, {}}, Case{768, 1024, 1440, 1920, W, {}},
        Case{768, 1024, 1080, 1440, T, {}}, Case{768, 1024, 648, 864, T, {}},
        // Down and up by other factors, odd sizes, one axis left at its size.
        Case{37, 53, 61, 29, W, {}}, Case{37, 53, 61, 29, T, {}}, Case{500, 300, 17, 11, W, {}},
        Case{129, 130, 301, 131, T, {}}, Case{64, 64, 128, 128, W, {}}, Case{90, 90, 30, 30, W, {}},
        Case{200, 33, 200, 71, W, {}}, Case{3, 2, 509, 263, T, {}},
        // One-pixel images and copies.
        Case{1, 1, 7, 5, W, {}}, Case{1, 1, 130, 66, T, {}}, Case{1, 40, 3, 75, W, {}}, Case{50, 1, 13, 1, W, {}},
        Case{9, 9, 1, 1, W, {}},
        // A last tile one pixel by one whose samples all fall on one image pixel (cairo fills it
        // with that pixel), and a case cairo copies nearest (a determinant of one: not by hand).
        Case{130, 130, 129, 129, T, {}}, Case{100, 100, 200, 50, W, {}},
        // Tiles painted again: inside, across tile edges, at the right and bottom edges.
        Case{300, 200, 421, 257, R, {70, 70, 90, 100}}, Case{300, 200, 421, 257, R, {400, 250, 421, 257}},
        Case{300, 200, 421, 257, R, {0, 0, 1, 1}}, Case{768, 1024, 1440, 1920, R, {1300, 1800, 1440, 1920}},
        Case{768, 1024, 648, 864, R, {-5, 100, 30, 900}},
        // The phone page's frame (1170 × 1560 from the 768 × 1024 design) and the tablet's
        // (1640 × 2186 capped to about 2 megapixels), whole and tile by tile.
        Case{768, 1024, 1170, 1560, W, {}}, Case{768, 1024, 1170, 1560, T, {}}, Case{768, 1024, 1224, 1632, T, {}}};
    return all;
}

}  // namespace bilinear_cases
