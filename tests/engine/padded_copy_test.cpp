// Scaled copies padded past some of their image's sides (a backdrop whose edges are the frame's
// on those sides) are cairo's own pixels: near a padded side, cairo's CAIRO_EXTEND_PAD copy to
// the byte; near an unpadded side, its CAIRO_EXTEND_NONE copy (the soft edge of any image); made
// whole and tile by tile, and with tiles painted again after the image changed.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/graphics/SurfaceCache.h"

using namespace engine;

namespace {

cairo_surface_t* noiseImage(int w, int h, unsigned seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    std::mt19937 random(seed);
    std::uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = (x + y) % 9 == 0 ? 255 : random() % 256;
            const std::uint32_t r = random() % (a + 1), g = random() % (a + 1), b = random() % (a + 1);
            const std::uint32_t p = a << 24 | r << 16 | g << 8 | b;
            std::memcpy(data + y * stride + 4 * x, &p, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Cairo's own copy, the whole of it painted at once, padded or not.
cairo_surface_t* cairoCopy(cairo_surface_t* image, int cw, int ch, const cairo_matrix_t& m, cairo_extend_t extend) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
    cairo_t* cr = cairo_create(out);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), extend);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
    return p;
}

enum class Made { Whole, Tiled, Refiltered };

struct Case {
    int w, h, cw, ch;
    unsigned sides;
    Made made;
};

class PaddedCopy : public ::testing::TestWithParam<Case> {};

TEST_P(PaddedCopy, IsCairosPaddedCopyNearPaddedSidesAndItsUnpaddedOneElsewhere) {
    const Case& c = GetParam();
    cairo_surface_t* image = noiseImage(c.w, c.h, unsigned(c.w + c.sides));
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, double(c.cw) / c.w, double(c.ch) / c.h);
    cairo_surface_t* copy = c.made == Made::Whole ? SurfaceCache::filteredCopy(image, CAIRO_FORMAT_ARGB32, c.cw, c.ch, m, c.sides)
                                                  : SurfaceCache::tiledCopy(image, c.cw, c.ch, m, c.sides);
    ASSERT_NE(copy, nullptr);
    if (c.made == Made::Refiltered) {
        // New pixels under the whole image, every tile painted again: as if made now.
        cairo_surface_t* changed = noiseImage(c.w, c.h, 7);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_surface(cr, changed, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(changed);
        cairo_surface_flush(image);
        ASSERT_TRUE(SurfaceCache::refilter(image, copy, m, 0, 0, c.cw, c.ch, c.sides));
    }
    cairo_surface_flush(copy);
    // The references, made the same way (whole, or tile by tile) unpadded and padded all round.
    cairo_surface_t* none = c.made == Made::Whole ? cairoCopy(image, c.cw, c.ch, m, CAIRO_EXTEND_NONE)
                                                  : SurfaceCache::tiledCopy(image, c.cw, c.ch, m, 0);
    cairo_surface_t* pad = c.made == Made::Whole ? cairoCopy(image, c.cw, c.ch, m, CAIRO_EXTEND_PAD)
                                                 : SurfaceCache::tiledCopy(image, c.cw, c.ch, m, SurfaceCache::kAllSides);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(pad, nullptr);
    cairo_surface_flush(none);
    cairo_surface_flush(pad);
    // A copy pixel's samples reach past an edge only within two pixels of it (scales up to 2).
    constexpr int kRing = 2;
    int checked = 0;
    for (int y = 0; y < c.ch; ++y)
        for (int x = 0; x < c.cw; ++x) {
            const unsigned near = (x < kRing ? SurfaceCache::kLeft : 0u) | (y < kRing ? SurfaceCache::kTop : 0u) |
                                  (x >= c.cw - kRing ? SurfaceCache::kRight : 0u) |
                                  (y >= c.ch - kRing ? SurfaceCache::kBottom : 0u);
            // Near padded sides alone: the padded copy; near unpadded ones alone: the unpadded.
            cairo_surface_t* expected = (near & ~c.sides) == 0 ? pad : (near & c.sides) == 0 ? none : nullptr;
            if (!expected) continue;  // a corner between a padded and an unpadded side
            ++checked;
            if (pixel(copy, x, y) != pixel(expected, x, y)) {
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << pixel(copy, x, y) << ", cairo's "
                              << (expected == pad ? "padded " : "unpadded ") << pixel(expected, x, y);
                y = c.ch;
                break;
            }
        }
    EXPECT_GT(checked, c.cw * c.ch / 2);
    // Padded and unpadded differ at the padded sides (else the case shows nothing).
    if (c.sides & SurfaceCache::kLeft) {
        EXPECT_NE(pixel(pad, 0, c.ch / 2), pixel(none, 0, c.ch / 2));
    }
    for (cairo_surface_t* s : {copy, none, pad, image}) cairo_surface_destroy(s);
}

using S = SurfaceCache::Side;
constexpr Made W = Made::Whole, T = Made::Tiled, R = Made::Refiltered;

INSTANTIATE_TEST_SUITE_P(
    Sizes, PaddedCopy,
    ::testing::Values(
        // A backdrop at 1080 × 1440 and 1440 × 1920 over the banner (its bottom left soft), whole
        // and filling the window, a mirrored backdrop's sides, one side and none.
        Case{768, 1024, 1080, 1328, S::kLeft | S::kTop | S::kRight, W},
        Case{768, 1024, 1440, 1770, S::kLeft | S::kTop | S::kRight, W},
        Case{768, 1024, 1080, 1440, S::kAllSides, W}, Case{768, 1024, 1080, 1328, S::kLeft | S::kTop | S::kRight, T},
        Case{768, 1024, 1440, 1770, S::kLeft | S::kTop | S::kRight, R}, Case{768, 1024, 1080, 1440, S::kAllSides, T},
        Case{300, 200, 421, 337, S::kLeft | S::kRight | S::kBottom, W}, Case{300, 200, 421, 337, S::kTop, T},
        Case{130, 131, 257, 200, S::kLeft | S::kBottom, R}, Case{300, 200, 421, 337, 0u, W}),
    [](const auto& info) {
        const Case& c = info.param;
        return std::to_string(c.w) + "x" + std::to_string(c.h) + "_to_" + std::to_string(c.cw) + "x" +
               std::to_string(c.ch) + "_sides" + std::to_string(c.sides) + "_" +
               (c.made == Made::Whole ? "whole" : c.made == Made::Tiled ? "tiled" : "refiltered");
    });

}  // namespace
