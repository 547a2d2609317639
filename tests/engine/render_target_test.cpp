// Render targets: the eraser stamp (drawn, and from the brush scaled once), the space they draw in (world space outside the tree, their
// parent's space inside it, lined up under a squeezed layer), the deferred PNG save.
#include "tests/support/RenderFixture.h"

#include <cstring>
#include <vector>

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/runner/Dump.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

class TargetRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("white.png", 768, 1024, 1, 1, 1);
        writeSolidPng("red.png", 100, 100, 1, 0, 0);
        // The brush: an opaque disc of diameter 20 on transparency.
        writePng("dot.png", 20, 20, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_arc(cr, 10, 10, 10, 0, 2 * M_PI);
            cairo_fill(cr);
        });
    }
    RefPtr<RenderTarget> windowTarget() {
        RefPtr<RenderTarget> t = RenderTarget::create(768, 1024);
        t->setPosition(384, 512);
        return t;
    }
};

TEST_F(TargetRender, AnEraseStampClearsAlphaUnderTheBrushOnly) {
    RefPtr<RenderTarget> snap = windowTarget();
    scene->addChild(snap, 1);
    snap->clear(0, 0, 1, 1);
    RefPtr<Sprite> brush = Sprite::create("dot.png");
    brush->setBlendFunc(BlendFunc::ERASE);
    scene->addChild(brush, -1);
    snap->begin();
    for (int x = 200; x <= 300; x += 5) {
        brush->setPosition(float(x), 400);
        snap->draw(brush.get());
    }
    snap->end();
    EXPECT_EQ(snap->readPixel(200, 400).a, 0);
    EXPECT_EQ(snap->readPixel(250, 400).a, 0);
    EXPECT_EQ(snap->readPixel(300, 405).a, 0);
    EXPECT_EQ(snap->readPixel(250, 415).a, 255);  // beyond the brush radius
    EXPECT_EQ(snap->readPixel(185, 400).a, 255);
    EXPECT_EQ(snap->readPixel(600, 800).a, 255);
    // On screen the erased strip shows what lies beneath the snapshot.
    RefPtr<Sprite> under = Sprite::create("red.png");
    under->setPosition(250, 400);
    scene->addChild(under, 0);
    frame();
    EXPECT_TRUE(near(framePixel(250, 400), {255, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(250, 430), {0, 0, 255, 255}));
}

// Stamps come from the brush scaled once (a copy per quarter pixel of offset, composited on
// whole pixels): against the brush drawn at every stamp (filtered at its exact place), a soft
// brush along a stroke at fractional places leaves the same alpha within six levels (what the
// brush's slope changes over the eighth of a pixel a place is rounded by; a copy a column short
// already differs by seven or eight), mirrored or not; a brush that is turned or at its own size
// is drawn as any sprite, to the same pixels.
TEST_F(TargetRender, AStampLeavesWhatTheBrushDrawnThereWould) {
    writePng("soft.png", 24, 24, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(12, 12, 0, 12, 12, 12);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    struct Case {
        const char* what;
        float sx, sy, rotation;
        int maxLevels;  // largest difference of alpha allowed
    } cases[] = {{"three times", 3, 3, 0, 6}, {"mirrored, uneven", -2.5f, 3.2f, 0, 6}, {"turned", 3, 3, 30, 0},
                 {"its own size", 1, 1, 0, 0}};
    for (const Case& c : cases) {
        RefPtr<RenderTarget> drawn = windowTarget(), stamped = windowTarget();
        scene->addChild(drawn);
        scene->addChild(stamped);
        RefPtr<Sprite> brush = Sprite::create("soft.png");
        brush->setBlendFunc(BlendFunc::ERASE);
        brush->setScale(c.sx, c.sy);
        brush->setRotation(c.rotation);
        for (RenderTarget* t : {drawn.get(), stamped.get()}) {
            t->clear(0, 0, 1, 1);
            t->begin();
            for (int i = 0; i < 120; ++i) {
                brush->setPosition(200.37f + 1.13f * float(i), 300.81f + 0.71f * float(i));
                if (t == drawn.get()) t->draw(brush.get());
                else t->stamp(brush.get());
            }
            t->end();
        }
        EXPECT_EQ(stamped->drawCount(), 120u);
        int worst = 0, erased = 0;
        double sum = 0;
        for (int y = 250; y < 420; ++y)
            for (int x = 150; x < 380; ++x) {
                const int a = drawn->readPixel(x, y).a, b = stamped->readPixel(x, y).a;
                worst = std::max(worst, std::abs(a - b));
                sum += std::abs(a - b);
                erased += a < 128;
            }
        EXPECT_LE(worst, c.maxLevels) << c.what;
        EXPECT_LT(sum / (170.0 * 230.0), 0.5) << c.what;
        EXPECT_GT(erased, 2000) << c.what << ": the stroke erased its path";
        EXPECT_EQ(stamped->readPixel(600, 800).a, 255) << c.what;
        scene->removeChild(drawn.get());
        scene->removeChild(stamped.get());
    }
}

// The target on screen at the window's scale shows from its copy, which a stamp brings up to date
// only in the tiles under it. A square brush (every row of its box erased) swept a pixel at a
// time across a tile's edge, and the window frame after each stamp against the frame from a copy
// made anew: the same, row for row.
TEST_F(TargetRender, AfterAStampTheWindowShowsTheTargetAsACopyMadeAnewWould) {
    writeSolidPng("square.png", 10, 10, 0, 0, 0);
    RefPtr<RenderTarget> t = windowTarget();
    scene->addChild(t);
    t->clear(0.2f, 0.6f, 1, 1);
    RefPtr<Sprite> brush = Sprite::create("square.png");
    brush->setBlendFunc(BlendFunc::ERASE);
    brush->setScale(3);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 486, 864);
    Renderer::instance().setWindowTarget(window);
    auto redraw = [&] {
        Renderer::instance().redrawWindowFrame();
        Renderer::instance().renderFrame(true);
        cairo_surface_flush(window);
        std::vector<std::uint32_t> rows(size_t(486) * 864);
        for (int y = 0; y < 864; ++y)
            std::memcpy(&rows[size_t(y) * 486], cairo_image_surface_get_data(window) + y * cairo_image_surface_get_stride(window),
                        486 * 4);
        return rows;
    };
    auto firstDifferingRow = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        for (int y = 0; y < 864; ++y)
            for (int x = 0; x < 486; ++x)
                if ((a[size_t(y) * 486 + x] & 0xFFFFFF) != (b[size_t(y) * 486 + x] & 0xFFFFFF)) return y;
        return -1;
    };
    // The first stamp, then two frames: the copy at the window's scale is made.
    brush->setPosition(100, 100);
    t->stamp(brush.get());
    redraw();
    redraw();
    // Window rows 128 (a tile's edge) lie at image row 151.7, design y 872.3: the brush's 30 rows
    // cross it with their bottom edge, then with their top edge.
    for (float y = 850.4f; y < 896; y += 1) {
        const std::vector<std::uint32_t> prior = redraw();
        brush->setPosition(300 + (y - 850) * 3, y);
        t->stamp(brush.get());
        const std::vector<std::uint32_t> banded = redraw();
        ASSERT_NE(firstDifferingRow(prior, banded), -1) << "the stamp at y " << y << " shows";
        imageChanged(t->getTexture()->surface());
        redraw();  // drawn filtered; the copy is made at the next frame
        EXPECT_EQ(firstDifferingRow(banded, redraw()), -1) << "the stamp at y " << y;
    }
    Renderer::instance().setWindowTarget(nullptr);
    cairo_surface_destroy(window);
}

TEST_F(TargetRender, DrawsANodeWithItsWorldTransformAndVisibility) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene->addChild(parent);
    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(50, 50);  // world box (100..300, 200..400)
    parent->addChild(red);
    RefPtr<RenderTarget> t = windowTarget();
    t->clear(0, 0, 0, 0);
    t->draw(parent.get());
    EXPECT_TRUE(near({t->readPixel(110, 210).r, t->readPixel(110, 210).g, t->readPixel(110, 210).b,
                      t->readPixel(110, 210).a},
                     {255, 0, 0, 255}));
    EXPECT_EQ(t->readPixel(290, 390).a, 255);
    EXPECT_EQ(t->readPixel(310, 300).a, 0);
    // What the node looks like when drawn is what the image keeps.
    red->setVisible(false);
    EXPECT_EQ(t->readPixel(200, 300).a, 255);
    t->clear(0, 0, 0, 0);
    t->draw(parent.get());
    EXPECT_EQ(t->readPixel(200, 300).a, 0);
}

// The banner squeeze: the level layer scaled down vertically towards its top edge, with a
// window-sized target inside it, as the face snapshot is kept.
class SqueezedTarget : public TargetRender {
protected:
    void SetUp() override {
        TargetRender::SetUp();
        // The face: red over green, 200 × 100.
        writePng("face.png", 200, 100, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_rectangle(cr, 0, 0, 200, 50);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 1, 0);
            cairo_rectangle(cr, 0, 50, 200, 50);
            cairo_fill(cr);
        });
        layer = Layer::create();
        layer->setAnchorPoint({0.5f, 1.0f});
        layer->setScaleY(0.921875f);
        scene->addChild(layer);
        target = windowTarget();
        layer->addChild(target, 5);
        target->clear(0, 0, 0, 0);
    }
    RefPtr<Layer> layer;
    RefPtr<RenderTarget> target;
};

TEST_F(SqueezedTarget, ACapturedNodeLinesUpWithItsLiveSelf) {
    RefPtr<Sprite> face = Sprite::create("face.png");
    face->setPosition(384, 500);  // layer rows 450..550: on screen 494.8..587.0, the colours meeting at 540.9
    layer->addChild(face);
    target->draw(face.get());
    target->setVisible(false);
    frame();
    std::vector<Rgba> live;
    const int rows[] = {490, 497, 520, 538, 543, 560, 585, 592};
    for (int y : rows) live.push_back(framePixel(384, y));
    EXPECT_TRUE(near(live[1], {0, 255, 0, 255}));
    EXPECT_TRUE(near(live[4], {255, 0, 0, 255}));
    // Only the capture on screen now: the same pixels in the same rows.
    face->setVisible(false);
    target->setVisible(true);
    frame();
    for (size_t i = 0; i < live.size(); ++i) EXPECT_TRUE(near(framePixel(384, rows[i]), live[i])) << rows[i];
}

TEST_F(SqueezedTarget, AnEraseStampOpensTheHoleUnderTheTouch) {
    RefPtr<Sprite> under = Sprite::create("red.png");
    under->setPosition(300, 552);
    scene->addChild(under, -1);  // below the layer
    target->clear(0, 0, 1, 1);
    RefPtr<Sprite> brush = Sprite::create("dot.png");
    brush->setBlendFunc(BlendFunc::ERASE);
    layer->addChild(brush);
    brush->setVisible(false);  // only ever drawn into the target
    const Vec2 touch{300, 552};
    brush->setPosition(layer->convertToNodeSpace(touch));
    brush->setVisible(true);
    target->draw(brush.get());
    brush->setVisible(false);
    frame();
    EXPECT_TRUE(near(framePixel(300, 552), {255, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(307, 552), {255, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(300, 567), {0, 0, 255, 255}));  // beyond the brush's radius
    EXPECT_TRUE(near(framePixel(300, 589), {0, 0, 255, 255}));
}

TEST_F(SqueezedTarget, ANodeOutsideTheLayerIsCapturedWhereItShows) {
    // A node elsewhere in the scene comes in through world space, and still lines up.
    RefPtr<Node> holder = Node::create();
    holder->setPosition(100, 50);
    scene->addChild(holder);
    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(200, 400);  // world box 250..350 × 400..500
    holder->addChild(red);
    target->draw(red.get());
    red->setVisible(false);
    frame();
    EXPECT_TRUE(near(framePixel(300, 450), {255, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(255, 405), {255, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(245, 450), {0, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(300, 505), {0, 0, 0, 255}));
}

TEST_F(TargetRender, ShowsInTheTreeAsASpriteOfItsImage) {
    RefPtr<RenderTarget> t = windowTarget();
    scene->addChild(t);
    t->clear(0, 1, 0, 1);
    const Json d = dumpNode(*t);
    EXPECT_EQ(d["type"], "RenderTarget");
    ASSERT_EQ(d["children"].size(), 1u);
    EXPECT_EQ(d["children"][0]["type"], "Sprite");
    EXPECT_EQ(t->getSprite()->getContentSize(), Size(768, 1024));
    EXPECT_EQ(d["box"], Json({0.0, 0.0, 768.0, 1024.0}));
    frame();
    EXPECT_TRUE(near(framePixel(0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(near(framePixel(767, 1023), {0, 255, 0, 255}));
    // Its sprite takes a blend like any sprite.
    t->getSprite()->setOpacity(0);
    frame();
    EXPECT_TRUE(near(framePixel(10, 10), {0, 0, 0, 255}));
}

TEST_F(TargetRender, ASavedTargetIsWrittenAfterTheNextFrameAndReadsBackTheSame) {
    RefPtr<Sprite> bg = Sprite::create("white.png");
    bg->setPosition(384, 512);
    scene->addChild(bg);
    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(200, 300);
    red->setOpacity(128);
    scene->addChild(red);
    {
        RefPtr<RenderTarget> capture = RenderTarget::create(768, 1024);  // not in the tree, gone at once
        capture->begin();
        capture->draw(scene.get());
        capture->end();
        ASSERT_TRUE(capture->saveToFile("ScreenShot.png", true));
    }
    const std::string path = (dir / "out" / "ScreenShot.png").string();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Renderer::instance().wantsFrame());
    frame();
    Renderer::instance().afterFrame();
    EXPECT_FALSE(Renderer::instance().wantsFrame());
    ASSERT_TRUE(std::filesystem::exists(path));
    int fileEvents = 0;
    for (const auto& e : Trace::instance().events())
        if (e["ev"] == "file") {
            ++fileEvents;
            EXPECT_EQ(e["path"], path);
        }
    EXPECT_EQ(fileEvents, 1);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 768);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1024);
    EXPECT_TRUE(near(pixelAt(png, 200, 300), {255, 127, 127, 255}, 2));
    EXPECT_TRUE(near(pixelAt(png, 600, 900), {255, 255, 255, 255}));
    // Same pixels as the frame that shows the same scene.
    for (auto [x, y] : {std::pair{200, 300}, std::pair{10, 10}, std::pair{150, 250}, std::pair{700, 1000}})
        EXPECT_TRUE(near(pixelAt(png, x, y), framePixel(x, y), 1)) << x << "," << y;
    cairo_surface_destroy(png);
}

TEST_F(TargetRender, ATargetReleasedRightAfterItsSaveIsStillWrittenWithItsPixels) {
    // A stale capture from before: what the host would get if the save were lost.
    writeSolidPng("stale.png", 768, 1024, 0, 0, 1);
    const std::string path = (dir / "out" / "ScreenShot.png").string();
    std::filesystem::copy_file(dir / "stale.png", path, std::filesystem::copy_options::overwrite_existing);

    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(200, 300);
    scene->addChild(red);
    {
        // In the tree, so the scene holds it; removed at once, its last owner gone.
        RefPtr<RenderTarget> capture = windowTarget();
        RenderTarget* inTree = scene->addChild(capture, 5);
        capture = nullptr;
        inTree->clear(0, 1, 0, 1);
        inTree->draw(red.get());
        ASSERT_TRUE(inTree->saveToFile("ScreenShot.png", true));
        scene->removeChild(inTree);
    }
    // Whatever is drawn after the release does not reach the file.
    red->setVisible(false);
    RefPtr<RenderTarget> next = windowTarget();
    next->clear(1, 1, 0, 1);

    frame();
    Renderer::instance().afterFrame();
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(near(pixelAt(png, 200, 300), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(png, 600, 900), {0, 255, 0, 255}));
    cairo_surface_destroy(png);
    EXPECT_FALSE(Renderer::instance().wantsFrame()) << "written once, then let go";
}

TEST_F(TargetRender, SaveKeepsAlphaOrFlattensWithout) {
    RefPtr<RenderTarget> t = RenderTarget::create(4, 4);
    t->clear(1, 0, 0, 0.5f);
    t->saveToFile("alpha.png", true);
    t->saveToFile("flat.png", false);
    Renderer::instance().afterFrame();
    cairo_surface_t* a = cairo_image_surface_create_from_png((dir / "out" / "alpha.png").c_str());
    cairo_surface_t* f = cairo_image_surface_create_from_png((dir / "out" / "flat.png").c_str());
    EXPECT_TRUE(near(pixelAt(a, 1, 1), {255, 0, 0, 128}, 2));
    EXPECT_TRUE(near(pixelAt(f, 1, 1), {128, 0, 0, 255}, 2));
    cairo_surface_destroy(a);
    cairo_surface_destroy(f);
}

TEST_F(TargetRender, AnUnwritableFolderIsReportedNotFatal) {
    FileUtils::instance().setWritablePath((dir / "no" / "such" / "folder").string());
    RefPtr<RenderTarget> t = RenderTarget::create(4, 4);
    t->saveToFile("x.png");
    Renderer::instance().afterFrame();
    EXPECT_EQ(errorsMentioning("x.png"), 1);
    for (const auto& e : Trace::instance().events()) EXPECT_NE(e["ev"], "file");
}

TEST_F(TargetRender, ImpossibleSizesGiveNoTarget) {
    EXPECT_FALSE(RenderTarget::create(0, 10));
    EXPECT_FALSE(RenderTarget::create(10, -1));
    EXPECT_FALSE(RenderTarget::create(100000, 10));
}

}  // namespace
