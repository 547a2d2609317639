// Shared set-up for drawing tests: a fresh engine with a running scene, a temporary asset and
// writable folder, small generated PNG fixtures, and pixel read-back from the frame.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "EngineFixture.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/graphics/Texture.h"

namespace enginetest {

// Channels run from 0 to 255, with colour not multiplied by alpha; plain ints let near() subtract
// them without wrapping below zero.
struct Rgba {
    int r, g, b, a;
};

// The tolerance is inclusive and applies to each channel alone: with the default 3, a red of 252
// matches 255 and 251 does not.
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

// A pixel of an image surface at (x, y) with y up (design convention), un-premultiplied.
inline Rgba pixelAt(cairo_surface_t* s, int x, int y) {
    // Cairo may still hold pending drawing, so the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(s);
    const int h = cairo_image_surface_get_height(s);
    // Rows are stored top down, so y = 0 reads row h - 1. The caller keeps x and y inside the
    // surface, whose pixels must be 32 bits wide.
    const auto* row = cairo_image_surface_get_data(s) + (h - 1 - y) * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    // RGB24 leaves the top byte undefined, so it cannot be read as alpha.
    const int a = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 255 : int(p >> 24);
    // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 gives 0 instead
    // of dividing by zero.
    auto un = [a](int v) { return a ? std::min(255, (v * 255 + a / 2) / a) : 0; };
    return {un(int((p >> 16) & 0xFF)), un(int((p >> 8) & 0xFF)), un(int(p & 0xFF)), a};
}

class RenderFixture : public EngineFixture {
protected:
    void SetUp() override {
        // The process id separates test programs running at once, and the counter separates the
        // tests within one process.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("corvalis-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        engine::FileUtils::instance().setAssetDir(dir.string());
        engine::FileUtils::instance().setWritablePath((dir / "out").string());
        std::filesystem::create_directories(dir / "out");
        // Tests reuse file names for different pictures, so textures loaded by an earlier test
        // must go first.
        engine::TextureCache::instance().clear();
        engine::Renderer::instance().reset();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Renderer::instance().reset();
        engine::TextureCache::instance().clear();
        // With an error code, remove_all reports a failed removal here instead of throwing, so
        // leftovers do not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a PNG painted by `paint` (cairo y-down) into the asset folder.
    void writePng(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        paint(cr);
        cairo_destroy(cr);
        // A failure here leaves only this helper; the test that called it runs on.
        ASSERT_EQ(cairo_surface_write_to_png(s, (dir / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    void writeSolidPng(const std::string& name, int w, int h, double r, double g, double b, double a = 1) {
        writePng(name, w, h, [&](cairo_t* cr) {
            cairo_set_source_rgba(cr, r, g, b, a);
            cairo_paint(cr);
        });
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((dir / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Draws the scene as it is now. framePixel() draws nothing itself, so call this after a change
    // and before reading pixels.
    cairo_surface_t* frame() { return engine::Renderer::instance().renderFrame(); }
    Rgba framePixel(int x, int y) { return pixelAt(engine::Renderer::instance().lastFrame(), x, y); }

    int errorsMentioning(const std::string& word) const {
        int n = 0;
        // The empty defaults let events lacking either key pass as no match; an event counts once
        // however often the word occurs in it.
        for (const auto& e : engine::Trace::instance().events())
            if (e.value("ev", "") == "error" && e.value("text", "").find(word) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir;
};

}  // namespace enginetest
