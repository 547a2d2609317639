// One engine reset for every session and every test fixture: what one session leaves behind (a
// font fallback decision, an error logged once, a decoded image) never reaches the next.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/runner/EngineReset.h"
#include "engine/platform/FileUtils.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Texture.h"
#include "tests/support/Harness.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// How a test gets a fresh engine: a harness (the runner and the game tests) or the engine reset
// alone (the engine test fixtures).
enum class Kind { Harness, Reset };

void inSession(Kind kind, const fs::path& assets, const std::function<void()>& body) {
    if (kind == Kind::Harness) {
        Harness h(HarnessOptions{.assets = assets.string()});
        body();
        return;
    }
    resetEngine();
    FileUtils::instance().setAssetDir(assets.string());
    body();
    resetEngine();
}

int errorCount(const std::string& text) {
    int n = 0;
    for (const Json& e : Trace::instance().events())
        if (e["ev"] == "error" && e["text"] == text) ++n;
    return n;
}

void writeTile(const fs::path& file, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// The red channel of an image's first pixel.
int redOf(const Texture* t) {
    cairo_surface_flush(t->surface());
    const auto p = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(t->surface()));
    return int((p >> 16) & 0xFF);
}

class Sessions : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        static int counter = 0;
        root = fs::temp_directory_path() / ("corvalis-session-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Two asset folders: the first without the game's font and with a red tile, the second
        // with the font and a blue tile of the same name.
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        fs::copy_file(fs::path(CORVALIS_ASSET_DIR) / "BD_Cartoon_Shout_0.ttf", root / "b" / "game.ttf");
        writeTile(root / "a" / "tile.png", 1, 0, 0);
        writeTile(root / "b" / "tile.png", 0, 0, 1);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

}  // namespace

TEST_P(Sessions, AFontFallbackIsDecidedAfreshInTheNextSession) {
    const std::string missing = "missing font: game.ttf (drawing with a fallback font)";
    for (int run = 0; run < 2; ++run) {
        inSession(GetParam(), root / "a", [&] {
            Label::createWithTTF("Play", "game.ttf", 40);
            EXPECT_TRUE(FontCache::instance().isFallback("game.ttf"));
            // Every session says so once, not only the first.
            EXPECT_EQ(errorCount(missing), 1) << "run " << run;
        });
    }
    inSession(GetParam(), root / "b", [&] {
        Label::createWithTTF("Play", "game.ttf", 40);
        EXPECT_FALSE(FontCache::instance().isFallback("game.ttf"));
        EXPECT_EQ(errorCount(missing), 0);
    });
}

TEST_P(Sessions, AnErrorLoggedOnceIsLoggedAgainInTheNextSession) {
    for (int run = 0; run < 2; ++run)
        inSession(GetParam(), root / "a", [&] {
            engineErrorOnce("something went wrong");
            engineErrorOnce("something went wrong");
            EXPECT_EQ(errorCount("something went wrong"), 1) << "run " << run;
        });
}

TEST_P(Sessions, AnImageDecodedInOneSessionIsReadAgainFromTheNextSessionsFolder) {
    inSession(GetParam(), root / "a", [] { EXPECT_EQ(redOf(Sprite::create("tile.png")->getTexture()), 255); });
    inSession(GetParam(), root / "b", [] { EXPECT_EQ(redOf(Sprite::create("tile.png")->getTexture()), 0); });
}

INSTANTIATE_TEST_SUITE_P(HarnessAndFixture, Sessions, ::testing::Values(Kind::Harness, Kind::Reset),
                         [](const auto& info) { return info.param == Kind::Harness ? "Harness" : "Reset"; });
