// Large images turning from frame to frame in the window sample nearest; still ones, small ones,
// shots and render targets keep the bilinear filter.
#include <cmath>
#include <cstdint>

#include "tests/support/FrameDifference.h"
#include "tests/support/RenderFixture.h"

#include "engine/graphics/ImageDraw.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;
using namespace frametest;

namespace {

class MotionRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Soft white rays fading out towards the edge, like the level selection's.
        auto rays = [](cairo_t* cr, int size) {
            cairo_pattern_t* p = cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size / 2.0);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.8);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            for (int i = 0; i < 12; ++i) {
                const double a = i * M_PI / 6;
                cairo_move_to(cr, size / 2.0, size / 2.0);
                cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0, a, a + M_PI / 14);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        };
        writePng("rays.png", 1000, 1000, [&](cairo_t* cr) { rays(cr, 1000); });
        writePng("small_rays.png", 200, 200, [&](cairo_t* cr) { rays(cr, 200); });
        writeSolidPng("sky.png", 768, 1024, 0.3, 0.5, 0.9);
        add(Sprite::create("sky.png"), -1)->setPosition({384, 512});
    }
    Sprite* turning(const std::string& file) {
        Sprite* s = add(Sprite::create(file));
        s->setPosition({384, 512});
        s->setRotation(10);
        return s;
    }
    // The window's frame and a shot's frame of the same state; the caller destroys both.
    std::pair<cairo_surface_t*, cairo_surface_t*> windowAndShot() {
        cairo_surface_t* window = copyOf(Renderer::instance().renderFrame(true));
        cairo_surface_t* shot = copyOf(Renderer::instance().renderFrame(false));
        return {window, shot};
    }
};

TEST_F(MotionRender, ALargeImageTurningBetweenWindowFramesSamplesNearestWithinATolerance) {
    Sprite* rays = turning("rays.png");
    Renderer::instance().renderFrame(true);
    rays->setRotation(11.3f);
    auto [window, shot] = windowAndShot();
    const Difference d = differenceOf(window, shot);
    EXPECT_GT(d.max, 0) << "the window's frame of a turning image is sampled nearest";
    // Nearest against bilinear: edges move by at most half a pixel, so only pixels along the
    // rays' edges differ, and those by less than the step across the edge.
    EXPECT_LT(d.mean, 0.5);
    EXPECT_LT(d.over16, 0.01);
    EXPECT_LE(d.max, 96);
    cairo_surface_destroy(window);
    cairo_surface_destroy(shot);
}

// A turning image wholly inside the frame, away from its corner, is drawn from its pose where it
// stands: the pose's box is placed at its own column and row (one-colour images go through a mask).
TEST_F(MotionRender, ATurningImageInsideTheFrameIsDrawnFromItsPoseWhereItStands) {
    writePng("mid_rays.png", 400, 400, [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_move_to(cr, 200, 200);
            cairo_arc(cr, 200, 200, 200, a, a + M_PI / 14);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    });
    Sprite* rays = add(Sprite::create("mid_rays.png"));
    rays->setPosition({260, 640});
    rays->setRotation(10);
    Renderer::instance().renderFrame(true);
    rays->setRotation(41.3f);
    auto [window, shot] = windowAndShot();
    const Difference d = differenceOf(window, shot);
    EXPECT_GT(d.max, 0) << "drawn from its pose, sampled nearest";
    EXPECT_LT(d.mean, 0.5);
    EXPECT_LT(d.over16, 0.01);
    cairo_surface_destroy(window);
    cairo_surface_destroy(shot);
}

// Past the pose budget, a one-colour image's new turns are made and drawn band by band each
// frame, not kept: the same pixels as the frame drawn from the pose kept for that turn. A window
// of 640 × 1000 is about the largest whose rays keep a cycle of 25 poses (alpha alone); at
// 768 × 1024 they keep none.
TEST_F(MotionRender, ATurnPastThePoseBudgetIsDrawnInBandsAsFromItsKeptPose) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 1000);
    Renderer::instance().setWindowTarget(target);
    Sprite* rays = turning("rays.png");
    cairo_surface_t* image = rays->getTexture()->surface();
    const std::size_t pose = 640 * 1000;
    ASSERT_LE(25 * pose, SurfaceCache::kPoseBudgetBytes);
    float angle = 1;
    rays->setRotation(angle);
    Renderer::instance().renderFrame(true);
    // Distinct turns (these rays repeat every 30°) until the budget holds no more.
    for (int i = 0; i < 58 && SurfaceCache::bytes(image, SurfaceCache::Kind::Pose) + pose <= SurfaceCache::kPoseBudgetBytes;
         ++i) {
        rays->setRotation(angle += 0.5f);
        Renderer::instance().renderFrame(true);
    }
    const std::size_t kept = SurfaceCache::bytes(image, SurfaceCache::Kind::Pose);
    ASSERT_GT(kept + pose, SurfaceCache::kPoseBudgetBytes) << "the budget is full";
    rays->setRotation(angle + 0.25f);
    cairo_surface_t* banded = copyOf(Renderer::instance().renderFrame(true));
    EXPECT_EQ(SurfaceCache::bytes(image, SurfaceCache::Kind::Pose), kept) << "a turn past the budget is not kept";
    // The same turn again, the poses let go: made whole and kept.
    SurfaceCache::drop(image, SurfaceCache::Kind::Pose);
    rays->setRotation(angle - 0.25f);
    Renderer::instance().renderFrame(true);
    rays->setRotation(angle + 0.25f);
    cairo_surface_t* fromPose = copyOf(Renderer::instance().renderFrame(true));
    EXPECT_EQ(SurfaceCache::bytes(image, SurfaceCache::Kind::Pose), 2 * pose) << "drawn from a pose kept";
    EXPECT_EQ(differenceOf(banded, fromPose).max, 0);
    cairo_surface_destroy(banded);
    cairo_surface_destroy(fromPose);

    // At 768 × 1024: none kept, drawn band by band.
    Renderer::instance().setWindowTarget(nullptr);
    cairo_surface_destroy(target);
    Renderer::instance().renderFrame(true);
    rays->setRotation(angle + 1.1f);
    Renderer::instance().renderFrame(true);
    EXPECT_EQ(SurfaceCache::bytes(image, SurfaceCache::Kind::Pose), 0u);
}

TEST_F(MotionRender, AnImageThatStoppedTurningIsFilteredAgain) {
    Sprite* rays = turning("rays.png");
    Renderer::instance().renderFrame(true);
    rays->setRotation(11.3f);
    Renderer::instance().renderFrame(true);
    // Drawn at the same angle as last time: still, so bilinear like a shot.
    auto [window, shot] = windowAndShot();
    EXPECT_EQ(differenceOf(window, shot).max, 0);
    cairo_surface_destroy(window);
    cairo_surface_destroy(shot);
}

TEST_F(MotionRender, ShotsAndSmallTurningImagesAreAlwaysFiltered) {
    Sprite* small = turning("small_rays.png");
    Renderer::instance().renderFrame(true);
    small->setRotation(11.3f);
    cairo_surface_t* window = copyOf(Renderer::instance().renderFrame(true));
    small->setRotation(10);
    Renderer::instance().renderFrame(false);
    small->setRotation(11.3f);
    cairo_surface_t* shot = copyOf(Renderer::instance().renderFrame(false));
    EXPECT_EQ(differenceOf(window, shot).max, 0) << "small images turn filtered in the window too";
    cairo_surface_destroy(window);
    cairo_surface_destroy(shot);

    // A shot of a large image turning between shots is filtered: the same pixels as a still one.
    Sprite* rays = turning("rays.png");
    Renderer::instance().renderFrame(false);
    rays->setRotation(11.3f);
    cairo_surface_t* moved = copyOf(Renderer::instance().renderFrame(false));
    cairo_surface_t* still = copyOf(Renderer::instance().renderFrame(false));
    EXPECT_EQ(differenceOf(moved, still).max, 0);
    cairo_surface_destroy(moved);
    cairo_surface_destroy(still);
}

// An opaque image turning in the window, drawn in bands, covers every row the one-core draw of
// the same pose covers: only pixels on its edges may differ, never a row across it. The card
// shades from left to right, so no turn short of a whole one shows it alike: it is drawn in
// bands, not from a pose.
TEST_F(MotionRender, ABandedDrawLeavesNoRowOfAnOpaqueImageUndrawn) {
    writePng("card.png", 900, 900, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 900, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.2, 0.1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.7, 0.1);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    Sprite* card = turning("card.png");
    // Each frame drawn in motion: from one angle to the next, as the window draws them.
    auto inMotion = [&](int cores, float angle) {
        setDrawCores(cores);
        card->setRotation(angle - 1.0f);
        Renderer::instance().renderFrame(true);
        card->setRotation(angle);
        return copyOf(Renderer::instance().renderFrame(true));
    };
    for (float angle : {12.0f, 37.5f, 80.2f}) {
        cairo_surface_t* one = inMotion(1, angle);
        cairo_surface_t* banded = inMotion(5, angle);
        const int w = cairo_image_surface_get_width(one), h = cairo_image_surface_get_height(one);
        for (int y = 0; y < h; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(one) + y * cairo_image_surface_get_stride(one));
            const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(banded) + y * cairo_image_surface_get_stride(banded));
            int differing = 0;
            for (int x = 0; x < w; ++x) differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
            // A sample on a pixel's edge moves the image's outline by a pixel at most, at each end.
            ASSERT_LE(differing, 4) << "row " << y << " of the frame at " << angle;
        }
        cairo_surface_destroy(one);
        cairo_surface_destroy(banded);
    }
    setDrawCores(0);
}

}  // namespace

namespace {

TEST_F(MotionRender, ATurningImageIsDrawnInBandsOnSeveralCoresAndShotsAreNot) {
    Sprite* rays = turning("rays.png");
    rays->setScale(1.3f);
    for (float angle : {10.0f, 33.7f, 71.1f}) {
        // Shots: whole draws whatever the cores, the same pixels.
        rays->setRotation(angle);
        setDrawCores(1);
        cairo_surface_t* one = copyOf(Renderer::instance().renderFrame(false));
        setDrawCores(5);
        cairo_surface_t* five = copyOf(Renderer::instance().renderFrame(false));
        EXPECT_EQ(differenceOf(one, five).max, 0) << "a shot at " << angle;
        // In motion, in bands: as close to the filtered shot as one nearest draw is.
        rays->setRotation(angle + 1.3f);
        cairo_surface_t* banded = copyOf(Renderer::instance().renderFrame(true));
        cairo_surface_t* shot = copyOf(Renderer::instance().renderFrame(false));
        const Difference d = differenceOf(banded, shot);
        EXPECT_GT(d.max, 0) << "sampled nearest at " << angle;
        EXPECT_LT(d.mean, 0.5);
        EXPECT_LT(d.over16, 0.01);
        EXPECT_LE(d.max, 96);
        for (cairo_surface_t* s : {one, five, banded, shot}) cairo_surface_destroy(s);
    }
    setDrawCores(0);
}

}  // namespace
