// A turned image's alpha sampled nearest by hand (NearestTurn) is byte for byte what cairo's
// nearest paint of it into an A8 surface makes, over turns, scales, sub-pixel offsets, boxes that
// cut the image and images of odd sizes, whichever way the samples are taken (eight at a time
// from the alpha plane or the image, or one at a time, rows in bands made alone).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <algorithm>
#include <vector>

#include <cairo.h>

#include "engine/graphics/NearestTurn.h"

using engine::NearestTurn;

namespace {

// An image whose alpha differs from pixel to pixel right to its edges (premultiplied white), so
// that a sample one pixel off shows.
cairo_surface_t* speckled(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::uint32_t seed = 12345u + std::uint32_t(w) * 31u + std::uint32_t(h);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t a = (seed >> 24) | 1;  // never 0: an edge sample missed shows
            row[x] = a << 24 | a << 16 | a << 8 | a;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// The image pixels to surface pixels of a turn by `degrees` at `scale` about the image's centre,
// placed with its centre at (cx, cy).
cairo_matrix_t turnAt(int w, int h, double degrees, double scale, double cx, double cy) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, cx, cy);
    cairo_matrix_rotate(&m, degrees * M_PI / 180);
    cairo_matrix_scale(&m, scale, scale);
    cairo_matrix_translate(&m, -w / 2.0, -h / 2.0);
    return m;
}

// cairo's nearest paint of `image` through `m` into a transparent A8 surface of width × height
// whose pixel (0, 0) is (x0, y0) (as image drawing's poses are made).
cairo_surface_t* cairoTurn(cairo_surface_t* image, const cairo_matrix_t& m, int x0, int y0, int width, int height) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(out);
    cairo_translate(cr, -x0, -y0);
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

struct Case {
    int w, h;              // the image
    double degrees, scale;
    double cx, cy;         // where its centre lands, surface pixels before the box's origin
    int x0, y0, width, height;  // the box
};

std::string describe(const Case& c) {
    std::ostringstream s;
    s << c.w << "x" << c.h << " turned " << c.degrees << "° at " << c.scale << " centred at (" << c.cx << ", " << c.cy
      << ") in box " << c.width << "x" << c.height << " at (" << c.x0 << ", " << c.y0 << ")";
    return s.str();
}

TEST(NearestTurn, SamplesEveryPixelWhereCairosNearestPaintSamplesIt) {
    std::vector<Case> cases;
    // The level selection's rays at the window's scales (1300 px square at 0.633 for 486 × 864,
    // 1.875 for 1440 × 1920), standing between 0° and 15°, in a frame-sized box.
    for (double degrees : {0.01, 0.6, 1.2, 7.2, 14.4})
        for (auto [scale, fw, fh] : {std::tuple{0.6328125, 486, 864}, {0.84375, 648, 864}, {1.875, 1440, 1920}})
            cases.push_back({1300, 1300, degrees, scale, fw / 2.0, fh / 2.0, 0, 0, fw, fh});
    // Any turn, scale and sub-pixel place, odd image sizes, boxes that cut the image or lie off
    // the surface's corner, an image partly off the box.
    for (double degrees : {3.1, 45.0, 89.7, 90.4, 133.3, 181.0, 270.9, 333.3})
        for (double scale : {0.37, 1.0, 1.3, 2.9})
            cases.push_back({257, 131, degrees, scale, 201.37, 150.81, 17, 9, 380, 300});
    cases.push_back({37, 53, 31, 4.5, 60.5, 70.25, 0, 0, 130, 150});
    cases.push_back({300, 200, 359.2, 1.1, 500.49, -30.2, 300, -100, 420, 260});
    cases.push_back({640, 480, 12.25, 0.75, 320.001, 240.999, 40, 40, 480, 400});
    cases.push_back({64, 64, 77.7, 0.05, 30, 30, 0, 0, 64, 64});  // all of it in a few pixels
    // Shrunk to under a half, barely turned: eight samples spread over 15 or 16 image columns.
    cases.push_back({1300, 1300, 0.5, 0.45, 300.3, 310.7, 0, 0, 600, 620});
    cases.push_back({1300, 1300, 359.7, 0.47, 300.6, 310.2, 0, 0, 600, 620});
    cases.push_back({50, 50, 30, 1, 40000.3, 40000.6, 39950, 39950, 100, 100});  // far from the origin

    int planned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        cairo_surface_t* image = speckled(c.w, c.h);
        const cairo_matrix_t m = turnAt(c.w, c.h, c.degrees, c.scale, c.cx, c.cy);
        NearestTurn plan;
        if (!planNearestTurn(m, c.x0, c.y0, c.width, c.height, c.w, c.h, plan)) {
            cairo_surface_destroy(image);
            continue;  // left to cairo
        }
        ++planned;
        cairo_surface_t* expected = cairoTurn(image, m, c.x0, c.y0, c.width, c.height);
        const int stride = cairo_image_surface_get_stride(expected);
        const unsigned char* want = cairo_image_surface_get_data(expected);
        cairo_surface_t* plane = engine::alphaPlaneOf(image);
        // Every way of sampling: shuffled from the alpha plane, gathered from the image, one at
        // a time; the last in bands of 7 rows made alone.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way == 0 ? "from the alpha plane" : way == 1 ? "gathered" : "one at a time, in bands");
            std::vector<unsigned char> got(std::size_t(stride) * c.height, 0xEE);
            if (way == 0) turnAlpha(plan, image, plane, got.data(), stride, c.width, 0, c.height);
            if (way == 1)
                turnAlpha(plan, image, nullptr, got.data(), stride, c.width, 0, c.height, engine::TurnSampling::Gathered);
            if (way == 2)
                for (int r = 0; r < c.height; r += 7)
                    turnAlpha(plan, image, plane, got.data() + std::size_t(r) * stride, stride, c.width, r,
                              std::min(c.height, r + 7), engine::TurnSampling::OneAtATime);
            int wrong = 0, firstX = -1, firstY = -1, painted = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const unsigned char a = want[y * stride + x], b = got[std::size_t(y) * stride + x];
                    painted += a != 0;
                    if (a != b && wrong++ == 0) firstX = x, firstY = y;
                }
            EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
            EXPECT_GT(painted, 0) << "the case paints something";
        }
        cairo_surface_destroy(plane);
        cairo_surface_destroy(expected);
        cairo_surface_destroy(image);
    }
    EXPECT_EQ(planned, int(cases.size())) << "every case is sampled by hand";
}

TEST(NearestTurn, LeavesQuarterTurnsTranslationsAndBadMatricesToCairo) {
    NearestTurn plan;
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 10.5, 3.25);
    EXPECT_FALSE(planNearestTurn(m, 0, 0, 100, 100, 50, 50, plan)) << "a translation";
    cairo_matrix_init_scale(&m, 1.5, 0.5);
    EXPECT_FALSE(planNearestTurn(m, 0, 0, 100, 100, 50, 50, plan)) << "a scale";
    cairo_matrix_init_rotate(&m, M_PI / 2);
    m.x0 = 60;
    EXPECT_FALSE(planNearestTurn(m, 0, 0, 100, 100, 50, 50, plan)) << "a quarter turn at unit scale";
    cairo_matrix_init(&m, 1, 2, 2, 4, 0, 0);
    EXPECT_FALSE(planNearestTurn(m, 0, 0, 100, 100, 50, 50, plan)) << "a matrix with no inverse";
    m = turnAt(40000, 50, 30, 1, 50, 50);
    EXPECT_FALSE(planNearestTurn(m, 0, 0, 100, 100, 40000, 50, plan)) << "an image wider than pixman holds";
}

}  // namespace
