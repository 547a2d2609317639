// Shared set-up for drawing tests: a fresh engine with a running scene, a temporary asset and
// writable folder, small generated PNG fixtures, and pixel read-back from the frame.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>
#include <zlib.h>

#include "tests/support/EngineFixture.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/graphics/Texture.h"
#include "tests/support/PngFiles.h"

namespace enginetest {

using testsupport::pixelAt;
using testsupport::Rgba;

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

// A small PNG whose header claims `w` × `h` (RGBA, 8 bits) but whose pixel data holds one
// blank row: a stand-in for a huge image that costs nothing unless a decoder believes the header.
inline std::string forgedPng(std::uint32_t w, std::uint32_t h) {
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
        return be32(std::uint32_t(body.size())) + typed + be32(std::uint32_t(crc));
    };
    const std::string row(1 + size_t(std::min<std::uint32_t>(w, 64)) * 4, '\0');
    std::string packed(compressBound(uLong(row.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.data()),
             uLong(row.size()));
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IDAT", packed) + chunk("IEND", "");
}

class RenderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();  // the engine reset first: it puts the folders back to their defaults
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("corvalis-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        engine::FileUtils::instance().setAssetDir(dir.string());
        engine::FileUtils::instance().setWritablePath((dir / "out").string());
        std::filesystem::create_directories(dir / "out");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a PNG painted by `paint` (cairo y-down) into the asset folder.
    void writePng(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dir / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    void writeSolidPng(const std::string& name, int w, int h, double r, double g, double b, double a = 1) {
        ASSERT_TRUE(testsupport::writeSolidPng((dir / name).string(), w, h, r, g, b, a));
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((dir / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    cairo_surface_t* frame() { return engine::Renderer::instance().renderFrame(); }
    Rgba framePixel(int x, int y) { return pixelAt(engine::Renderer::instance().lastFrame(), x, y); }

    int errorsMentioning(const std::string& word) const {
        int n = 0;
        for (const auto& e : engine::Trace::instance().events())
            if (e.value("ev", "") == "error" && e.value("text", "").find(word) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir;
};

}  // namespace enginetest
