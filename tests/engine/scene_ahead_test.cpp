// A scene a fade is about to show is made ready in the window while the veil hides it: its
// images decoded a piece at a time, the window's copy of a large scaled image made, so that the
// frame that first shows it (and a later one that first shows another of its images) decodes and
// copies nothing and shows it as it should be; without a window nothing is made ahead.
#include "tests/support/RenderFixture.h"

#include <cstdint>
#include <string>

#include "engine/graphics/SurfaceCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

class SceneAheadTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("white.png", 768, 1024, 1, 1, 1);
        // A backdrop of rows of colour (so that its data takes many pieces), and a badge shown later.
        writePng("backdrop.png", 768, 1024, [](cairo_t* cr) {
            for (int y = 0; y < 1024; y += 4) {
                cairo_set_source_rgb(cr, 0.2 + 0.6 * (y % 64) / 64.0, 0.3, 0.8 - 0.5 * (y % 128) / 128.0);
                cairo_rectangle(cr, 0, y, 768, 4);
                cairo_fill(cr);
            }
        });
        writeSolidPng("badge.png", 200, 200, 0, 0.6, 0.2);
        RefPtr<Sprite> white = Sprite::create("white.png");
        white->setPosition(384, 512);
        scene->addChild(white);
        next = Scene::create();
        backdrop = Sprite::create("backdrop.png");
        backdrop->setPosition(384, 512);
        next->addChild(backdrop);
        badge = Sprite::create("badge.png");
        badge->setPosition(600, 800);
        badge->setVisible(false);
        next->addChild(badge);
    }
    void TearDown() override {
        Renderer::instance().setWindowTarget(nullptr);
        if (window) cairo_surface_destroy(window);
        RenderFixture::TearDown();
    }
    // One step and its frame: a window frame when there is a window, else a frame at design size.
    void stepAndDraw() {
        Director::instance().step(1.0f / 60);
        Renderer::instance().renderFrame(window != nullptr);
    }
    bool nextShows() const {
        const Director::Fade f = Director::instance().currentFade();
        return f.incoming == next.get() && f.elapsed >= f.duration / 2;
    }

    RefPtr<Scene> next;
    RefPtr<Sprite> backdrop, badge;
    cairo_surface_t* window = nullptr;
};

TEST_F(SceneAheadTest, TheHiddenSceneIsDecodedAndCopiedAheadSoItsFirstWindowFrameDoesNeither) {
    window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1152, 1536);  // 1.5 times the design size
    Renderer::instance().setWindowTarget(window);
    stepAndDraw();
    Director::instance().replaceSceneWithFade(next, 1.0f);
    int hiddenFrames = 0;
    while (!nextShows() && hiddenFrames < 60) {
        stepAndDraw();
        ++hiddenFrames;
    }
    ASSERT_TRUE(nextShows());
    cairo_surface_t* image = backdrop->getTexture()->decodedSurface();
    ASSERT_NE(image, nullptr) << "decoded while hidden";
    EXPECT_GT(SurfaceCache::bytes(image, SurfaceCache::Kind::ScaledCopy), std::size_t(1152 * 1536 * 4 - 1))
        << "its copy at the window's scale made while hidden";
    EXPECT_GE(Renderer::instance().sceneAhead().copiesMade(), 1);
    // The frame that first shows it: the step that began the second half has drawn it already.
    const std::uint64_t decodes = Texture::pixelDecodes();
    stepAndDraw();
    EXPECT_EQ(Texture::pixelDecodes(), decodes);
    while (Director::instance().isInTransition()) stepAndDraw();
    stepAndDraw();
    cairo_surface_t* backdropPixels = backdrop->getTexture()->surface();
    for (auto [x, y] : {std::pair{10, 10}, std::pair{700, 300}, std::pair{384, 1000}}) {
        const Rgba want = pixelAt(backdropPixels, x, y);
        EXPECT_TRUE(near(pixelAt(window, int(x * 1.5 + 0.75), int(y * 1.5 + 0.75)), want, 8)) << x << ", " << y;
    }
    // The badge, never shown before, was decoded with the rest.
    badge->setVisible(true);
    stepAndDraw();
    EXPECT_EQ(Texture::pixelDecodes(), decodes);
    EXPECT_TRUE(near(pixelAt(window, 900, 1200), {0, 153, 51, 255}, 3));  // pixelAt's y is up, as design points
}

// The window's pixels where they differ from the backdrop's copy at 1440 x 1920 made tile by
// tile (what a copy made in parts is), as "x, y" of the first, or empty. The backdrop fills the
// window: its copy is padded past every side.
std::string firstDifference(cairo_surface_t* window, cairo_surface_t* image) {
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, 1440.0 / 768, 1920.0 / 1024);
    cairo_surface_t* copy = SurfaceCache::tiledCopy(image, 1440, 1920, scale, SurfaceCache::kAllSides);
    cairo_surface_flush(window);
    std::string at;
    const unsigned char* w = cairo_image_surface_get_data(window);
    const unsigned char* c = cairo_image_surface_get_data(copy);
    for (int y = 0; y < 1920 && at.empty(); ++y)
        for (int x = 0; x < 1440; ++x) {
            const std::uint32_t pw = reinterpret_cast<const std::uint32_t*>(w + y * cairo_image_surface_get_stride(window))[x];
            const std::uint32_t pc = reinterpret_cast<const std::uint32_t*>(c + y * cairo_image_surface_get_stride(copy))[x];
            if ((pw & 0xFFFFFF) != (pc & 0xFFFFFF)) {
                at = std::to_string(x) + ", " + std::to_string(y);
                break;
            }
        }
    cairo_surface_destroy(copy);
    return at;
}

TEST_F(SceneAheadTest, AFullWindowCopyIsMadeInPartsWithinEachVeiledFramesWorkAndDrawnOnceWhole) {
    // The scene shown draws no image of its own: every copy the veiled frames paint is made ahead.
    scene->removeAllChildren();
    window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1440, 1920);  // a copy of 2.76 M pixels
    Renderer::instance().setWindowTarget(window);
    stepAndDraw();
    Director::instance().replaceSceneWithFade(next, 1.0f);
    int hiddenFrames = 0, framesCopying = 0;
    while (!nextShows() && hiddenFrames < 60) {
        const std::uint64_t painted = SurfaceCache::pixelsPainted();
        stepAndDraw();
        ++hiddenFrames;
        const std::uint64_t now = SurfaceCache::pixelsPainted() - painted;
        EXPECT_LE(now, SceneAhead::kWorkPerFrame) << "veiled frame " << hiddenFrames;
        framesCopying += now > 0;
    }
    ASSERT_TRUE(nextShows());
    EXPECT_GE(framesCopying, 4) << "2.76 M pixels in parts of at most 768 K";
    EXPECT_EQ(Renderer::instance().sceneAhead().copiesMade(), 1);
    // The frames that show it paint no copy and decode nothing.
    const std::uint64_t painted = SurfaceCache::pixelsPainted(), decodes = Texture::pixelDecodes();
    for (int i = 0; i < 3; ++i) stepAndDraw();
    EXPECT_EQ(SurfaceCache::pixelsPainted(), painted);
    EXPECT_EQ(Texture::pixelDecodes(), decodes);
    while (Director::instance().isInTransition()) stepAndDraw();
    stepAndDraw();
    EXPECT_EQ(firstDifference(window, backdrop->getTexture()->surface()), "") << "every row of the copy painted once";
}

TEST_F(SceneAheadTest, ACopyLeftUnfinishedWhenTheSceneShowsIsFinishedByItsDraw) {
    window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1440, 1920);
    Renderer::instance().setWindowTarget(window);
    stepAndDraw();
    Director::instance().replaceSceneWithFade(next, 0.15f);  // too short a veil for the whole copy
    int hiddenFrames = 0;
    bool begun = false;
    while (!nextShows() && hiddenFrames < 60) {
        stepAndDraw();
        ++hiddenFrames;
        if (cairo_surface_t* image = backdrop->getTexture()->decodedSurface())
            begun = SurfaceCache::bytes(image, SurfaceCache::Kind::ScaledCopy) > 0;
    }
    ASSERT_TRUE(nextShows());
    ASSERT_TRUE(begun) << "the copy begun under the veil";
    ASSERT_EQ(Renderer::instance().sceneAhead().copiesMade(), 0) << "and not finished there";
    while (Director::instance().isInTransition()) stepAndDraw();
    stepAndDraw();
    EXPECT_EQ(firstDifference(window, backdrop->getTexture()->surface()), "");
}

TEST_F(SceneAheadTest, WithoutAWindowNothingIsMadeAhead) {
    stepAndDraw();
    const std::uint64_t decodes = Texture::pixelDecodes();
    Director::instance().replaceSceneWithFade(next, 1.0f);
    for (int i = 0; i < 60 && !nextShows(); ++i) {
        stepAndDraw();
        if (!nextShows()) {
            EXPECT_EQ(Texture::pixelDecodes(), decodes) << "nothing of the hidden scene decoded";
        }
    }
    ASSERT_TRUE(nextShows());
    EXPECT_EQ(Renderer::instance().sceneAhead().copiesMade(), 0);
    EXPECT_EQ(badge->getTexture()->decodedSurface(), nullptr);
}

}  // namespace
