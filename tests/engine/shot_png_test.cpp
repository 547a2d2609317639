// The PNG writer of shots and captures: whatever it compresses with, a file read back holds the
// pixels cairo's own writer would have kept, in the same format (with alpha only where a pixel is
// not opaque), in one pixel-data chunk or several.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/runner/ShotWriter.h"

namespace {

struct ShotCase {
    const char* name;
    cairo_format_t format;
    int width, height;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class ShotPng : public ::testing::TestWithParam<ShotCase> {};

// Pixels of every kind: noise (which no compressor shrinks), flat runs, and with alpha the
// transparent, the half covered and the opaque, premultiplied as cairo keeps them.
cairo_surface_t* imageFor(const ShotCase& c) {
    cairo_surface_t* s = cairo_image_surface_create(c.format, c.width, c.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::uint32_t seed = 12345;
    for (int y = 0; y < c.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < c.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t a = (x / 7) % 4 == 0 ? 0 : (x / 7) % 4 == 1 ? (seed >> 24) : 255;
            if (c.format == CAIRO_FORMAT_RGB24 || std::string(c.name).starts_with("opaque")) a = 255;
            const bool flat = y % 3 == 0;
            auto channel = [&](int shift) { return flat ? std::uint32_t(x * 255 / c.width) : (seed >> shift) & 0xFF; };
            const std::uint32_t r = channel(16) * a / 255, g = channel(8) * a / 255, b = channel(0) * a / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Given up to the writer (a shot's frame, which goes after), an image without alpha holds the rows
// in place of its pixels: the file is the same.
TEST_P(ShotPng, ReadsBackAsCairosWriterWouldHaveKeptIt) {
    const ShotCase c = GetParam();
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string fast = (dir / ("corvalis-shot-fast-" + std::to_string(::getpid()) + ".png")).string();
    const std::string plain = (dir / ("corvalis-shot-cairo-" + std::to_string(::getpid()) + ".png")).string();
    cairo_surface_t* image = imageFor(c);
    ASSERT_EQ(cairo_surface_write_to_png(image, plain.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_t* want = cairo_image_surface_create_from_png(plain.c_str());
    for (bool consume : {false, true}) {
        SCOPED_TRACE(consume ? "given up to the writer" : "kept");
        std::FILE* f = std::fopen(fast.c_str(), "wb");
        ASSERT_TRUE(f);
        std::string why;
        EXPECT_TRUE(engine::writePngFast(image, f, &why, consume)) << why;
        std::fclose(f);
        cairo_surface_t* got = cairo_image_surface_create_from_png(fast.c_str());
        ASSERT_EQ(cairo_surface_status(got), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_format(got), cairo_image_surface_get_format(want));
        ASSERT_EQ(cairo_image_surface_get_width(got), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(got), c.height);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(std::memcmp(cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got),
                                  cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want),
                                  std::size_t(c.width) * 4),
                      0)
                << "row " << y;
        cairo_surface_destroy(got);
    }
    cairo_surface_destroy(want);
    cairo_surface_destroy(image);
    std::filesystem::remove(fast);
    std::filesystem::remove(plain);
}

INSTANTIATE_TEST_SUITE_P(Images, ShotPng,
                         ::testing::Values(ShotCase{"opaque", CAIRO_FORMAT_RGB24, 97, 61},
                                           ShotCase{"alpha", CAIRO_FORMAT_ARGB32, 97, 61},
                                           ShotCase{"one_pixel", CAIRO_FORMAT_ARGB32, 1, 1},
                                           ShotCase{"one_column", CAIRO_FORMAT_RGB24, 1, 9},
                                           // Alpha opaque all over: written without it, as cairo does.
                                           ShotCase{"opaque_with_alpha", CAIRO_FORMAT_ARGB32, 50, 40},
                                           // Noise past 1 MiB compressed: several pixel-data chunks.
                                           ShotCase{"several_chunks", CAIRO_FORMAT_RGB24, 1080, 720}),
                         [](const ::testing::TestParamInfo<ShotCase>& i) { return std::string(i.param.name); });

}  // namespace
