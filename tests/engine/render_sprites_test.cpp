// Sprites on the frame: opacity, what covers what, transforms through parent chains, sub-images,
// blends, placeholders, clipping, fades and the final stretch.
#include <functional>
#include <vector>

#include "tests/support/RenderFixture.h"

#include "engine/graphics/DrawContext.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// Exact colours with full alpha; near() compares them with sampled pixels, with a wider tolerance
// passed where blending or filtering makes the result inexact.
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Each test builds a small scene from the flat images written here, renders it with frame() and
// samples single points with framePixel(). Coordinates are design points with y growing upwards
// from the bottom edge, so a larger y is higher on screen, the reverse of the cairo calls that
// paint the images.
class SpriteRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("white.png", 768, 1024, 1, 1, 1);
        writeSolidPng("red.png", 100, 100, 1, 0, 0);
        writeSolidPng("blue.png", 100, 100, 0, 0, 1);
        writeSolidPng("green.png", 100, 100, 0, 1, 0);
        // Left half red, right half blue: shows mirroring.
        writePng("halves.png", 100, 50, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_rectangle(cr, 0, 0, 50, 50);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_rectangle(cr, 50, 0, 50, 50);
            cairo_fill(cr);
        });
        // Quadrants (top-left red, top-right green, bottom-left blue, bottom-right white).
        writePng("quads.png", 40, 40, [](cairo_t* cr) {
            const double c[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
            // i % 2 picks the column and i / 2 the row, counted from the top as cairo's y points
            // down: i = 2 gives x 0, y 20, the bottom-left quadrant, blue.
            for (int i = 0; i < 4; ++i) {
                cairo_set_source_rgb(cr, c[i][0], c[i][1], c[i][2]);
                cairo_rectangle(cr, (i % 2) * 20, (i / 2) * 20, 20, 20);
                cairo_fill(cr);
            }
        });
    }
    // Adds a sprite centred on `at`, in the parent's space, or in the scene's when no parent is
    // given. The local reference ends with the call, so the returned raw pointer relies on the
    // tree: don't use it after the sprite has been removed, for instance by removeAllChildren().
    Sprite* sprite(const std::string& file, Vec2 at, int z = 0, Node* parent = nullptr) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(at);
        return (parent ? parent : scene.get())->addChild(s, z);
    }
    // Centred, the 768 × 1024 image covers the whole frame. At z -100 it stays under the sprites a
    // test adds, so a spot where nothing else was drawn reads white, while black means that the
    // background is missing too.
    void background() { sprite("white.png", {384, 512}, -100); }
};

TEST_F(SpriteRender, FrameIsTheDesignSizeAndBlackWithoutScene) {
    // Drops the running scene before rendering: a frame must still come out at full size, filled
    // with opaque black.
    Director::instance().reset();
    cairo_surface_t* f = frame();
    EXPECT_EQ(cairo_image_surface_get_width(f), 768);
    EXPECT_EQ(cairo_image_surface_get_height(f), 1024);
    EXPECT_TRUE(near(framePixel(10, 10), kBlack));
}

TEST_F(SpriteRender, OpacityBlendsByItsFraction) {
    background();
    sprite("red.png", {200, 200})->setOpacity(128);
    sprite("red.png", {500, 200})->setOpacity(0);
    frame();
    // Red at 128/255 over white keeps 255 in the red channel and leaves 255 × (1 - 128/255) = 127
    // in the other two; the tolerance of 2 absorbs rounding.
    EXPECT_TRUE(near(framePixel(200, 200), {255, 127, 127, 255}, 2));
    EXPECT_TRUE(near(framePixel(500, 200), kWhite));
}

TEST_F(SpriteRender, OpacityIsNotCascadedToChildren) {
    background();
    Sprite* parent = sprite("red.png", {200, 200});
    // An opacity of 0 hides only the parent's own image. Compare HiddenParentHidesItsSubtree,
    // where visibility does reach the children.
    parent->setOpacity(0);
    sprite("blue.png", {50, 50}, 1, parent);  // child centred on the parent's middle
    frame();
    EXPECT_TRUE(near(framePixel(200, 200), kBlue));
}

// One arrangement of a red and a blue sprite at the same place, red added first, with the colour
// expected where they overlap. `what` is printed when the case fails.
struct CoverCase {
    const char* what;
    int zRed, zBlue;
    bool redVisible, blueVisible;
    Rgba expected;
};

class Covering : public SpriteRender, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Covering, ZOrderAndVisibilityDecideTheTopImage) {
    const CoverCase& c = GetParam();
    background();
    // Red goes in before blue in each case, so with equal z-orders blue is the later sibling and
    // wins; only a z-order or a visibility flag can bring red out.
    sprite("red.png", {300, 300}, c.zRed)->setVisible(c.redVisible);
    sprite("blue.png", {300, 300}, c.zBlue)->setVisible(c.blueVisible);
    frame();
    EXPECT_TRUE(near(framePixel(300, 300), c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Covering,
                         ::testing::Values(CoverCase{"same z: added later on top", 0, 0, true, true, kBlue},
                                           CoverCase{"higher z on top", 5, 0, true, true, kRed},
                                           CoverCase{"negative z below", 0, -1, true, true, kRed},
                                           CoverCase{"hidden top shows the one below", 0, 1, true, false, kRed},
                                           CoverCase{"both hidden", 0, 0, false, false, kWhite}));

// A node whose z-order changes goes after the siblings already at its new z-order, as if added
// then; setting the z-order it already has leaves it where it is.
TEST_F(SpriteRender, AChangedZOrderDrawsAfterTheSiblingsAlreadyThere) {
    struct Case {
        const char* what;
        int zRed, zBlue;
        // Runs once both sprites are in the tree. It gets the parent as well because
        // reorderChild() is called on the parent and setLocalZOrder() on the child.
        std::function<void(Node* parent, Sprite* red)> change;
        Rgba expected;
    };
    const std::vector<Case> cases = {
        {"setLocalZOrder up to the other's z", 9, 10, [](Node*, Sprite* r) { r->setLocalZOrder(10); }, kRed},
        {"reorderChild up to the other's z", 9, 10, [](Node* p, Sprite* r) { p->reorderChild(r, 10); }, kRed},
        {"down and back up again", 10, 10, [](Node*, Sprite* r) { r->setLocalZOrder(9); r->setLocalZOrder(10); }, kRed},
        {"down to the other's z", 10, 9, [](Node*, Sprite* r) { r->setLocalZOrder(9); }, kRed},
        {"the same z again", 10, 10, [](Node*, Sprite* r) { r->setLocalZOrder(10); }, kBlue},
        {"reorderChild to the same z", 10, 10, [](Node* p, Sprite* r) { p->reorderChild(r, 10); }, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one scene, so each starts by emptying it. This also ends the sprites of
        // the round before, which is why `red` is fetched anew every time.
        scene->removeAllChildren();
        background();
        Sprite* red = sprite("red.png", {300, 300}, c.zRed);
        sprite("blue.png", {300, 300}, c.zBlue);
        // Blue was added after red, so sorting by z-order and first insertion alone would leave
        // blue on top whenever both end at 10. Red shows only if the change moved it behind blue
        // in the drawing order; setting the same z again must not do that.
        c.change(scene.get(), red);
        frame();
        EXPECT_TRUE(near(framePixel(300, 300), c.expected));
    }
}

// Children from drawing order 0 up cover their parent (an ad badge over its thumbnail, steam over
// its tool); negative ones lie under it.
TEST_F(SpriteRender, ChildrenFromZOrderZeroUpCoverTheirParentNegativeOnesLieBelow) {
    background();
    // Three red parents side by side, each with a blue child on its centre, differing only in the
    // child's z-order: 1, 0 and -1. The child is as large as its parent, so the centre pixel tells
    // which of the two was drawn last.
    Sprite* above = sprite("red.png", {200, 600});
    sprite("blue.png", {50, 50}, 1, above);
    Sprite* atZero = sprite("red.png", {350, 600});
    sprite("blue.png", {50, 50}, 0, atZero);
    Sprite* below = sprite("red.png", {500, 600});
    sprite("blue.png", {50, 50}, -1, below);
    frame();
    EXPECT_TRUE(near(framePixel(200, 600), kBlue));
    EXPECT_TRUE(near(framePixel(350, 600), kBlue)) << "a child at drawing order 0";
    EXPECT_TRUE(near(framePixel(500, 600), kRed));
}

TEST_F(SpriteRender, HiddenParentHidesItsSubtree) {
    background();
    Sprite* parent = sprite("red.png", {200, 200});
    sprite("blue.png", {50, 50}, 1, parent);
    // The child's own flag stays visible; it disappears because the walk stops at its hidden
    // parent, leaving the white background.
    parent->setVisible(false);
    frame();
    EXPECT_TRUE(near(framePixel(200, 200), kWhite));
}

TEST_F(SpriteRender, ScalesEachAxisOnItsOwn) {
    background();
    Sprite* s = sprite("red.png", {400, 500});
    s->setScale(2.0f, 0.5f);  // 200 × 50 centred on (400, 500)
    frame();
    // The scaled box spans x 300..500 and y 475..525. The samples lie 5 points either side of its
    // edges, so swapped axes or a scale applied from a corner would fail.
    EXPECT_TRUE(near(framePixel(305, 500), kRed));
    EXPECT_TRUE(near(framePixel(495, 500), kRed));
    EXPECT_TRUE(near(framePixel(295, 500), kWhite));
    EXPECT_TRUE(near(framePixel(400, 520), kRed));
    EXPECT_TRUE(near(framePixel(400, 530), kWhite));
}

TEST_F(SpriteRender, RotatesClockwise) {
    background();
    Sprite* s = sprite("halves.png", {400, 500});  // 100 × 50: red left, blue right
    s->setRotation(90);  // clockwise: the right half now points down
    frame();
    EXPECT_TRUE(near(framePixel(400, 530), kRed, 8));
    EXPECT_TRUE(near(framePixel(400, 470), kBlue, 8));
    // Turned upright, the image is only 50 wide, x 375..425. Unrotated it would reach x 450 and
    // cover this point.
    EXPECT_TRUE(near(framePixel(440, 500), kWhite, 8));
}

TEST_F(SpriteRender, FlipXMirrorsTheImage) {
    background();
    sprite("halves.png", {200, 800});
    sprite("halves.png", {500, 800})->setFlippedX(true);
    frame();
    // Each image is 100 wide, so the samples 25 points left and right of its centre fall in the
    // middle of its two halves. The unflipped copy is the control.
    EXPECT_TRUE(near(framePixel(175, 800), kRed));
    EXPECT_TRUE(near(framePixel(225, 800), kBlue));
    EXPECT_TRUE(near(framePixel(475, 800), kBlue));
    EXPECT_TRUE(near(framePixel(525, 800), kRed));
}

TEST_F(SpriteRender, MirroringByNegativeScaleMatchesFlip) {
    background();
    // The scale acts about the sprite's centre, so a factor of -1 swaps the halves and leaves the
    // box at x 450..550, where the flipped sprite of the test before has it.
    sprite("halves.png", {500, 800})->setScaleX(-1);
    frame();
    EXPECT_TRUE(near(framePixel(475, 800), kBlue));
    EXPECT_TRUE(near(framePixel(525, 800), kRed));
}

TEST_F(SpriteRender, TransformsComposeThroughTheParentChain) {
    background();
    RefPtr<Node> outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2.0f);
    scene->addChild(outer);
    RefPtr<Node> inner = Node::create();
    // The outer node doubles the offset before adding its own position: 100 + 2 × 100 = 300 and
    // 100 + 2 × 50 = 200.
    inner->setPosition(100, 50);  // design (300, 200)
    inner->setRotation(90);
    outer->addChild(inner);
    sprite("halves.png", {0, 0}, 0, inner.get());  // 200 × 100 after scale, turned upright
    frame();
    EXPECT_TRUE(near(framePixel(300, 260), kRed, 8));   // left half now on top
    EXPECT_TRUE(near(framePixel(300, 140), kBlue, 8));  // right half below
    EXPECT_TRUE(near(framePixel(360, 200), kWhite, 8)); // only 100 wide across
}

TEST_F(SpriteRender, SubRectangleShowsOnlyThatPart) {
    background();
    // The rectangle is measured from the image's top-left corner, y downwards, unlike positions in
    // the scene: y 0 here means the upper row.
    RefPtr<Sprite> s = Sprite::create("quads.png", Rect(20, 0, 20, 20));  // top-right: green
    s->setPosition(300, 300);
    scene->addChild(s);
    // The size is that of the part, not of the 40 × 40 image, so the sprite is centred on the part
    // and covers 290..310 both ways. The samples below lie just inside and just outside that box.
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    frame();
    EXPECT_TRUE(near(framePixel(300, 300), kGreen));
    EXPECT_TRUE(near(framePixel(291, 309), kGreen));
    EXPECT_TRUE(near(framePixel(300, 312), kWhite));
    EXPECT_TRUE(near(framePixel(288, 300), kWhite));
}

TEST_F(SpriteRender, AdditiveAddsTheColours) {
    background();
    // The opaque red must lie between the background and the green: added straight onto white, the
    // green would saturate and change nothing. Red plus green gives yellow.
    sprite("red.png", {200, 200});
    sprite("green.png", {200, 200})->setBlendFunc(BlendFunc::ADDITIVE);
    frame();
    EXPECT_TRUE(near(framePixel(200, 200), {255, 255, 0, 255}));
}

TEST_F(SpriteRender, MissingAndCorruptImagesDrawAPlaceholderAndLogOnce) {
    // The file begins with a valid PNG signature and then holds plain text, so it exists and looks
    // like an image but fails to decode, a different failure from the file that isn't there.
    writeFile("broken.png", "\x89PNG\r\n\x1a\nthis is not an image");
    background();
    sprite("nowhere.png", {200, 200});
    sprite("nowhere.png", {400, 200});
    sprite("broken.png", {600, 200});
    frame();
    // Two sprites ask for the same missing file, yet one error is logged: a failure is reported
    // once per file, not once per sprite.
    EXPECT_EQ(errorsMentioning("nowhere.png"), 1);
    EXPECT_EQ(errorsMentioning("broken.png"), 1);
    // The placeholder's magenta outline at the box's left edge, for both failures.
    for (int x : {200, 600}) EXPECT_TRUE(near(framePixel(x - 31, 200), {255, 0, 255, 255}, 8)) << x;
}

TEST_F(SpriteRender, FarAwayAndCollapsedSpritesDoNotDisturbTheFrame) {
    background();
    sprite("red.png", {1e8f, 1e8f});
    // A zero scale gives a matrix that can't be inverted. Cairo puts a context handed such a
    // matrix into an error state, after which it ignores further drawing, so collapsed sprites
    // must never reach it that way.
    sprite("red.png", {300, 300})->setScale(0);
    Sprite* squashed = sprite("red.png", {300, 300});
    squashed->setScaleX(0);
    squashed->setRotation(45);
    // Added last at the same z-order, so it is drawn after the awkward sprites and shows that the
    // context still works.
    sprite("blue.png", {600, 600});
    frame();
    EXPECT_TRUE(near(framePixel(300, 300), kWhite));
    EXPECT_TRUE(near(framePixel(600, 600), kBlue));
}

// A wide or tall image of which only the far end has come in (a card or a page sliding in):
// that end is drawn, at the frame's edges and at a clip's.
TEST_F(SpriteRender, AWideImageWhoseFarEndJustEntersTheFrameOrAClipIsDrawn) {
    writeSolidPng("wide.png", 600, 100, 1, 0, 0);
    writeSolidPng("tall.png", 100, 600, 1, 0, 0);
    struct Case {
        const char* what;
        const char* file;
        Vec2 at;      // the image's centre
        Vec2 inside;  // a pixel of the end that has come in
    };
    // Each image reaches 12 points into the frame: 300 from its centre to its far end.
    const Case cases[] = {
        {"wide, its right end in at the left edge", "wide.png", {-288, 500}, {5, 500}},
        {"wide, its left end in at the right edge", "wide.png", {768 + 288, 500}, {762, 500}},
        {"tall, its top end in at the bottom edge", "tall.png", {384, -288}, {384, 5}},
        {"tall, its bottom end in at the top edge", "tall.png", {384, 1024 + 288}, {384, 1018}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        // White beneath makes a wrongly skipped image visible as a white pixel where red is
        // expected.
        background();
        sprite(c.file, c.at);
        frame();
        EXPECT_TRUE(near(framePixel(int(c.inside.x), int(c.inside.y)), kRed));
    }
    // A clip 200 × 40 at (300, 300), a strip of the page's width: a wide page whose left end
    // reaches 10 points into it at its right end.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    {
        DrawContext ctx(s);
        RefPtr<Sprite> page = Sprite::create("wide.png");
        // Centre at 300 + 490 = 790 on the surface, left end at 790 - 300 = 490. The clip spans x
        // 300..500, so only 490..500 may show; the samples at 485, 495 and 505 fall before, in and
        // after that strip.
        page->setPosition(190 + 300, 20);
        pushClip(ctx, Rect(0, 0, 200, 40), AffineTransform::translation(300, 300));
        page->visit(ctx, AffineTransform::translation(300, 300));
        popClip(ctx);
    }
    EXPECT_EQ(pixelAt(s, 495, 320).a, 255) << "the page's end inside the clip";
    EXPECT_EQ(pixelAt(s, 485, 320).a, 0) << "the clip before the page";
    EXPECT_EQ(pixelAt(s, 505, 320).a, 0) << "the page beyond the clip";
    cairo_surface_destroy(s);
}

TEST_F(SpriteRender, SquashedLayerStillCoversItsBox) {
    // The banner squeeze: the whole layer scaled vertically towards its top edge.
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer);
    // An anchor at the top middle keeps the upper edge at 1024 while the height shrinks to 921.6,
    // so the lower edge rises to 102.4. Rows 110 and 98 lie on either side of it, with no
    // background behind the layer.
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.9f);
    sprite("white.png", {384, 512}, 0, layer.get());
    frame();
    EXPECT_TRUE(near(framePixel(384, 1020), kWhite));
    EXPECT_TRUE(near(framePixel(384, 110), kWhite));
    EXPECT_TRUE(near(framePixel(384, 98), kBlack));
}

TEST_F(SpriteRender, ClipKeepsDrawingInsideTheRectangle) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    {
        DrawContext ctx(s);
        RefPtr<Sprite> big = Sprite::create("white.png");
        // The image is larger than the surface and would fill all of it, so each transparent pixel
        // is the clip's doing. The clip covers 100..150 both ways: its own transform places it,
        // independently of the one given to visit().
        big->setPosition(100, 100);
        pushClip(ctx, Rect(0, 0, 50, 50), AffineTransform::translation(100, 100));
        big->visit(ctx, AffineTransform::identity());
        popClip(ctx);
    }
    EXPECT_EQ(pixelAt(s, 120, 120).a, 255);
    EXPECT_EQ(pixelAt(s, 90, 120).a, 0);
    EXPECT_EQ(pixelAt(s, 120, 160).a, 0);
    cairo_surface_destroy(s);
}

TEST_F(SpriteRender, AScrollListShowsItsContentOnlyInsideItsWindow) {
    RefPtr<ScrollList> list = ScrollList::create();
    list->setContentSize({300, 400});
    // The inner container is as large as the window, so there is nothing to scroll and the content
    // sits at its plain position.
    list->setInnerContainerSize({300, 400});
    list->setPosition(100, 200);  // window 100..400 × 200..600
    scene->addChild(list);
    RefPtr<Sprite> big = Sprite::create("white.png");  // far larger than the window
    // Without clipping the image would cover x -134..634 and y -112..912 of the frame, well past
    // the window on all four sides. No background is added, so black means clipped.
    big->setPosition(150, 200);
    list->addChild(big);
    frame();
    // Points just inside the window's edges and its centre; the second loop takes points 2 outside
    // each edge.
    for (auto [x, y] : {std::pair{101, 201}, std::pair{398, 598}, std::pair{250, 400}, std::pair{101, 598}})
        EXPECT_TRUE(near(framePixel(x, y), kWhite)) << x << "," << y;
    for (auto [x, y] : {std::pair{98, 400}, std::pair{402, 400}, std::pair{250, 198}, std::pair{250, 602},
                        std::pair{20, 20}, std::pair{700, 900}})
        EXPECT_TRUE(near(framePixel(x, y), kBlack)) << x << "," << y;
}

TEST_F(SpriteRender, FadeVeilsTheOutgoingThenTheIncomingScene) {
    background();
    RefPtr<Scene> next = Scene::create();
    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(384, 512);
    // Scales 100 × 100 to 800 × 1100, enough to cover the whole frame.
    red->setScale(8, 11);
    next->addChild(red);
    Director::instance().replaceSceneWithFade(next, 1.0f);
    // The fade's time counts from after this step. From then on 60 steps make its one second, with
    // the veil fully black at the half, where the scenes change over.
    steps(1);  // the fade starts
    steps(15);  // a quarter in: white under a half veil
    frame();
    EXPECT_TRUE(near(framePixel(384, 512), {128, 128, 128, 255}, 6));
    steps(30);  // three quarters: red under a half veil
    frame();
    EXPECT_TRUE(near(framePixel(384, 512), {128, 0, 0, 255}, 6));
    // 15 + 30 + 20 = 65 steps, past the end of the fade, so no veil may remain on the new scene.
    steps(20);
    frame();
    EXPECT_TRUE(near(framePixel(384, 512), kRed));
}

TEST_F(SpriteRender, PresentStretchesTheFrameByExactFit) {
    background();
    sprite("red.png", {50, 50});     // bottom-left corner, 100 × 100
    sprite("blue.png", {718, 974});  // top-right corner
    frame();
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1080, 1920);
    cairo_t* cr = cairo_create(shot);
    // Width and height are stretched separately, by 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875,
    // without keeping the proportions or leaving bars.
    Renderer::instance().present(cr, 1080, 1920);
    cairo_destroy(cr);
    // 100 design points are 140.6 px across and 187.5 px up.
    EXPECT_TRUE(near(pixelAt(shot, 130, 170), kRed));
    // Right of the red square's edge at 140.6 but below its top at 187.5; the next sample is the
    // other way round, so a single common scale would fail one of them.
    EXPECT_TRUE(near(pixelAt(shot, 150, 170), kWhite));
    EXPECT_TRUE(near(pixelAt(shot, 130, 195), kWhite));
    EXPECT_TRUE(near(pixelAt(shot, 1079, 1919), kBlue));
    // The blue square starts at 668 × 1.40625 = 939.4 across and 924 × 1.875 = 1732.5 up, so this
    // point is just inside its inner corner and the one before at its outer corner.
    EXPECT_TRUE(near(pixelAt(shot, 950, 1750), kBlue));
    cairo_surface_destroy(shot);
}

TEST_F(SpriteRender, NothingIsDrawnUntilAFrameIsAskedFor) {
    background();
    // Steps advance the scene without rendering it: no frame exists until frame() is called, and a
    // scene merely stepping doesn't ask for one.
    steps(10);
    EXPECT_EQ(Renderer::instance().lastFrame(), nullptr);
    EXPECT_FALSE(Renderer::instance().wantsFrame());
}

}  // namespace
