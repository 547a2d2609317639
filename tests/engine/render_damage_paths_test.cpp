// How a window frame drawn only where it changed finds what changed, one path at a time: the two
// frames' lists of what is drawn matched (the same start, the same end, items found again by key),
// the boxes marked with the margin a filtered edge reaches, merged, and given up for a whole draw
// past half the frame. Each case plays its frames twice from a fresh engine, with damage and
// without, and the window's pixels must agree frame for frame; where a slip could keep both
// alike (an old copy of a target shown either way), the pixels drawn are checked themselves.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PngFiles.h"
#include "tests/support/RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/runner/EngineReset.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {


class DamagePaths : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("sky.png", 768, 1024, 0.3, 0.5, 0.9);
        writeSolidPng("box.png", 30, 30, 0.9, 0.8, 0.1);
        writeSolidPng("chip.png", 21, 21, 0.95, 0.2, 0.4);
        writePng("dot.png", 24, 24, [](cairo_t* cr) {
            cairo_arc(cr, 12, 12, 10, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.8, 0.1, 0.3, 0.9);
            cairo_fill(cr);
        });
    }

    // The scene as a fresh engine starts it: the sky under everything.
    void freshScene() {
        resetEngine();
        FileUtils::instance().setAssetDir(dir.string());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        add(Sprite::create("sky.png"), -1)->setPosition({384, 512});
    }

    struct Played {
        std::vector<std::uint64_t> frames;
        std::vector<Renderer::Damage> damage;
        int inPart = 0;
    };
    // `frames` window frames of `w` × `h`, `change(i)` run before frame i, after `build` made the
    // scene on a fresh engine.
    Played play(bool damage, int w, int h, const std::function<void()>& build, const std::function<void(int)>& change,
                int frames) {
        freshScene();
        build();
        cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        Renderer::instance().setWindowTarget(window);
        Renderer::instance().setDamageDrawing(damage);
        Played p;
        for (int i = 0; i < frames; ++i) {
            change(i);
            Renderer::instance().renderFrame(true);
            p.damage.push_back(Renderer::instance().takeWindowDamage());
            p.inPart += !p.damage.back().whole && !p.damage.back().boxes.empty();
            p.frames.push_back(testsupport::pixelHash(window));
        }
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(window);
        return p;
    }
    // Played with damage and without: every frame the same; returns the one with damage.
    Played expectSameFrames(int w, int h, const std::function<void()>& build, const std::function<void(int)>& change,
                            int frames) {
        const Played whole = play(false, w, h, build, change, frames);
        const Played part = play(true, w, h, build, change, frames);
        EXPECT_EQ(whole.inPart, 0);
        EXPECT_EQ(whole.frames.size(), part.frames.size());
        for (std::size_t i = 0; i < whole.frames.size() && i < part.frames.size(); ++i)
            EXPECT_EQ(whole.frames[i], part.frames[i]) << "frame " << i << " drawn in part differs from the frame drawn whole";
        return part;
    }
};

// A render target drawn into while something beneath it moves is matched at the two lists'
// common end; with something above it moving too, among the items between: either way, what was
// drawn into it in that frame shows.
TEST_F(DamagePaths, ATargetDrawnIntoWhileThingsAroundItMoveShowsItsChange) {
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "something moving above it too" : "something moving beneath it");
        Sprite *mover = nullptr, *over = nullptr;
        RenderTarget* canvas = nullptr;
        RefPtr<Sprite> dot;
        const Played p = expectSameFrames(
            486, 648,
            [&] {
                mover = add(Sprite::create("box.png"));
                RefPtr<RenderTarget> c = RenderTarget::create(300, 200);
                c->setPosition({560, 850});
                c->clear(1, 1, 1, 1);
                canvas = add(c, 1);
                dot = Sprite::create("dot.png");
                over = above ? add(Sprite::create("chip.png"), 2) : nullptr;
            },
            [&](int i) {
                mover->setPosition({float(60 + 7 * i), float(100 + 5 * i)});
                if (over) over->setPosition({float(100 + 6 * i), 500});
                dot->setPosition({float(30 + 9 * i), float(150 - 4 * i)});
                canvas->draw(dot.get());
            },
            30);
        EXPECT_GE(p.inPart, 25);
    }
}

// A filtered image moving by parts of a pixel, scaled up in a large window: its filtered edges
// reach up to two pixels past its box, and where the box ends near a tile's edge those pixels
// lie in the next tile. Without the margin, faint trails stay behind.
TEST_F(DamagePaths, AFilteredImageMovingByPartsOfAPixelLeavesNoTrail) {
    Sprite* chip = nullptr;
    const Played p = expectSameFrames(
        1152, 1536, [&] { chip = add(Sprite::create("chip.png")); },
        [&](int i) {
            chip->setPosition({200 + 0.37f * float(i), 300 + 0.29f * float(i)});
            chip->setScale(2.5f + 0.003f * float(i % 7));  // 3.75 window pixels a pixel of the chip
        },
        60);
    EXPECT_GE(p.inPart, 55);
}

// Several stamps (and draws) into a target between two window frames: every one of them shows,
// not only the last, in a small window and in a large one (where the target is shown enlarged,
// and what a changed pixel reaches spreads wider).
TEST_F(DamagePaths, EveryStampOfAFrameShowsNotOnlyTheLast) {
    for (const auto& [w, h] : {std::pair{486, 648}, std::pair{1152, 1536}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        RenderTarget* canvas = nullptr;
        RefPtr<Sprite> dot, square;
        const Played p = expectSameFrames(
            w, h,
            [&] {
                RefPtr<RenderTarget> c = RenderTarget::create(600, 500);
                c->setPosition({384, 600});
                c->clear(1, 1, 1, 1);
                canvas = add(c);
                dot = Sprite::create("dot.png");
                square = Sprite::create("chip.png");
                square->setScale(1.5f);
            },
            [&](int i) {
                if (i == 0) return;
                // A soft dot and an opaque square, whose change reaches its box's very edge, at
                // places that fall between pixels.
                for (int k = 0; k < 4; ++k) {
                    Sprite* brush = k < 2 ? dot.get() : square.get();
                    brush->setPosition({40 + 130 * float(k) + 3.37f * float(i), 60 + 100 * float(k) + 2.29f * float(i)});
                    if (k % 2) canvas->draw(brush);
                    else canvas->stamp(brush);
                }
            },
            20);
        EXPECT_GE(p.inPart, 15);
    }
}

// A target already shown at the window's scale (so drawn from a copy made at that scale) shows
// what is drawn into it next, in frames drawn whole and in part alike.
TEST_F(DamagePaths, ATargetShownScaledShowsWhatIsDrawnIntoItNext) {
    for (bool damage : {false, true}) {
        SCOPED_TRACE(damage ? "in part" : "whole");
        RenderTarget* canvas = nullptr;
        RefPtr<Sprite> dot;
        cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 486, 648);
        freshScene();
        RefPtr<RenderTarget> c = RenderTarget::create(500, 400);
        c->setPosition({384, 600});
        c->clear(1, 1, 1, 1);
        canvas = add(c);
        dot = Sprite::create("dot.png");
        dot->setScale(3);
        Renderer::instance().setWindowTarget(window);
        Renderer::instance().setDamageDrawing(damage);
        Sprite* mover = add(Sprite::create("box.png"));
        for (int i = 0; i < 6; ++i) {  // shown, and its copy made, before anything is drawn into it
            mover->setPosition({float(50 + 10 * i), 100});
            Renderer::instance().renderFrame(true);
        }
        // The canvas spans design x 134..634 and y 400..800; the dot at its point (250, 200) shows
        // at design (384, 600), window pixel (243, 380) counted from the bottom.
        dot->setPosition({250, 200});
        canvas->draw(dot.get());
        mover->setPosition({200, 100});
        Renderer::instance().renderFrame(true);
        const Rgba at = pixelAt(window, 243, 380);
        EXPECT_TRUE(at.r > 150 && at.g < 90 && at.b < 120)
            << "the dot drawn into the canvas shows, not the white it had: " << at.r << " " << at.g << " " << at.b;
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(window);
    }
}

// Damage drawing is on from a fresh engine: a frame in the window that changes in a corner is
// drawn only there.
TEST_F(DamagePaths, DamageDrawingIsOnAfterAnEngineReset) {
    Renderer::instance().setDamageDrawing(false);
    freshScene();
    EXPECT_TRUE(Renderer::instance().damageDrawing());
    Sprite* mover = add(Sprite::create("box.png"));
    mover->setPosition({100, 100});
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 486, 648);
    Renderer::instance().setWindowTarget(window);
    Renderer::instance().renderFrame(true);
    EXPECT_TRUE(Renderer::instance().takeWindowDamage().whole) << "the first frame is drawn whole";
    // The sky's copy at the window's scale is made in the frames after the first.
    for (int i = 0; i < 3; ++i) {
        mover->setPosition({100, 100 + float(i)});
        Renderer::instance().renderFrame(true);
    }
    Renderer::instance().takeWindowDamage();
    mover->setPosition({104, 100});
    Renderer::instance().renderFrame(true);
    const Renderer::Damage d = Renderer::instance().takeWindowDamage();
    EXPECT_FALSE(d.whole);
    long long area = 0;
    for (const PixelBox& b : d.boxes) area += b.area();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 486 * 648 / 20);
    Renderer::instance().setWindowTarget(nullptr);
    cairo_surface_destroy(window);
}

// What the window is told to present: the boxes hold every place something changed, old and
// new, and nothing that stayed as it was.
bool covers(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& b : boxes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

TEST_F(DamagePaths, TheBoxesHoldWhereThingsWereAndAreAndNothingElse) {
    Sprite *a = nullptr, *b = nullptr, *still = nullptr, *added = nullptr;
    // Window 768 × 1024: design points are pixels, y flipped.
    const Played p = expectSameFrames(
        768, 1024,
        [&] {
            a = add(Sprite::create("box.png"));
            still = add(Sprite::create("box.png"));
            b = add(Sprite::create("box.png"));
            a->setPosition({100, 900});
            still->setPosition({384, 512});
            b->setPosition({650, 100});
        },
        [&](int i) {
            if (i == 1) a->setPosition({160, 900});  // moved
            if (i == 2) b->removeFromParent();       // gone
            if (i == 3) {                            // a new one among the others
                RefPtr<Sprite> s = Sprite::create("chip.png");
                s->setPosition({600, 600});
                added = scene->addChild(s, 0);
            }
            if (i == 4) still->setLocalZOrder(1);  // drawn after the others: above them
        },
        6);
    ASSERT_EQ(p.damage.size(), 6u);
    EXPECT_TRUE(p.damage[0].whole);
    const auto& moved = p.damage[1].boxes;
    EXPECT_FALSE(p.damage[1].whole);
    EXPECT_TRUE(covers(moved, 100, 1024 - 900)) << "where it was";
    EXPECT_TRUE(covers(moved, 160, 1024 - 900)) << "where it is";
    EXPECT_FALSE(covers(moved, 384, 512)) << "what stayed";
    EXPECT_FALSE(covers(moved, 650, 1024 - 100));
    EXPECT_FALSE(p.damage[2].whole);
    EXPECT_TRUE(covers(p.damage[2].boxes, 650, 1024 - 100));
    EXPECT_FALSE(covers(p.damage[2].boxes, 160, 1024 - 900));
    EXPECT_FALSE(p.damage[3].whole);
    EXPECT_TRUE(covers(p.damage[3].boxes, 600, 1024 - 600));
    EXPECT_FALSE(covers(p.damage[3].boxes, 384, 512));
    EXPECT_FALSE(covers(p.damage[3].boxes, 160, 1024 - 900));
    EXPECT_FALSE(p.damage[4].whole);
    EXPECT_TRUE(covers(p.damage[4].boxes, 384, 512)) << "the one drawn in another order";
    EXPECT_FALSE(covers(p.damage[4].boxes, 600, 1024 - 600));
    EXPECT_TRUE(p.damage[5].boxes.empty() && !p.damage[5].whole) << "nothing changed: nothing drawn";
    (void)added;
}

// Changes near each other become one box; many far apart, at most sixteen boxes that still hold
// every change; and past half the frame the frame is drawn whole.
TEST_F(DamagePaths, BoxesAreMergedLimitedAndGivenUpPastHalfTheFrame) {
    std::vector<Sprite*> dots;
    const Played p = expectSameFrames(
        768, 1024,
        [&] {
            dots.clear();
            for (int k = 0; k < 25; ++k) {
                Sprite* s = add(Sprite::create("chip.png"));
                s->setPosition({float(40 + 150 * (k % 5)), float(60 + 200 * (k / 5))});
                dots.push_back(s);
            }
        },
        [&](int i) {
            if (i == 1)
                for (int k : {0, 1}) dots[size_t(k)]->setPosition(dots[size_t(k)]->getPosition() + Vec2{3, 0});
            if (i == 2)
                for (Sprite* s : dots) s->setPosition(s->getPosition() + Vec2{0, 2});
            if (i == 3) scene->getChildren()[0]->setOpacity(200);  // the sky: the whole frame
        },
        4);
    ASSERT_EQ(p.damage.size(), 4u);
    // Two chips 150 points apart on one row: one box, or two, never more than the two places.
    EXPECT_FALSE(p.damage[1].whole);
    EXPECT_LE(p.damage[1].boxes.size(), 2u);
    EXPECT_TRUE(covers(p.damage[1].boxes, 40, 1024 - 60));
    EXPECT_TRUE(covers(p.damage[1].boxes, 190, 1024 - 60));
    // Twenty-five far apart: at most sixteen boxes, every chip in one of them.
    EXPECT_FALSE(p.damage[2].whole);
    EXPECT_LE(p.damage[2].boxes.size(), 16u);
    EXPECT_GE(p.damage[2].boxes.size(), 2u);
    for (int k = 0; k < 25; ++k)
        EXPECT_TRUE(covers(p.damage[2].boxes, 40 + 150 * (k % 5), 1024 - (62 + 200 * (k / 5)))) << "chip " << k;
    long long area = 0;
    for (const PixelBox& b : p.damage[2].boxes) area += b.area();
    EXPECT_LT(area, 768 * 1024 / 2);
    EXPECT_TRUE(p.damage[3].whole) << "a change over the whole frame is drawn whole";
}

// Changes along the right edge and along the bottom meet at the corner: they are drawn again as
// the column and the row they are, not as the whole frame their union would be.
TEST_F(DamagePaths, AColumnAndARowThatMeetAtACornerStayTwoBoxes) {
    std::vector<Sprite*> moving;
    const Played p = expectSameFrames(
        768, 1024,
        [&] {
            moving.clear();
            for (int k = 0; k < 34; ++k) moving.push_back(add(Sprite::create("box.png")));
            for (int k = 0; k < 25; ++k) moving.push_back(add(Sprite::create("box.png")));
        },
        [&](int i) {
            const float shake = float(i % 2);
            for (int k = 0; k < 34; ++k) moving[size_t(k)]->setPosition({752 + shake, float(15 + 30 * k)});
            for (int k = 0; k < 25; ++k) moving[size_t(34 + k)]->setPosition({float(15 + 30 * k) + shake, 15});
        },
        4);
    ASSERT_EQ(p.damage.size(), 4u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(p.damage[size_t(i)].whole) << "frame " << i;
        long long area = 0;
        for (const PixelBox& b : p.damage[size_t(i)].boxes) area += b.area();
        EXPECT_LT(area, 768 * 1024 / 4) << "frame " << i;
        EXPECT_TRUE(covers(p.damage[size_t(i)].boxes, 752, 1024 - 500)) << "frame " << i;
        EXPECT_TRUE(covers(p.damage[size_t(i)].boxes, 300, 1024 - 15)) << "frame " << i;
    }
}

}  // namespace
