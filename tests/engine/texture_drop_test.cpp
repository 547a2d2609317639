// The image cache keeps the images of a scene that has gone while they fit its budget, so a scene
// seen again is not decoded again; past the budget the images nothing holds go, least recently
// used first, and are decoded again when a later scene asks.
#include "tests/support/FrameDifference.h"
#include "tests/support/RenderFixture.h"

#include "engine/graphics/SurfaceCache.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// With no budget at all: every image nothing holds goes as soon as its scene has gone.
class TextureDrop : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        TextureCache::instance().setBudgetBytes(0);
        writeSolidPng("first.png", 300, 300, 1, 0, 0);
        writeSolidPng("second.png", 300, 300, 0, 1, 0);
        writeSolidPng("both.png", 50, 50, 0, 0, 1);
        add(Sprite::create("first.png"))->setPosition({300, 300});
        add(Sprite::create("both.png"))->setPosition({100, 100});
        Director::instance().step(1.0f / 60);
    }
    RefPtr<Scene> secondScene() {
        RefPtr<Scene> s = Scene::create();
        s->addChild(Sprite::create("second.png"))->setPosition({300, 300});
        s->addChild(Sprite::create("both.png"))->setPosition({100, 100});
        return s;
    }
    static bool cached(const std::string& name) { return TextureCache::instance().contains(name); }
    // A soft-edged 400 × 400 image, whose filtered draw differs from its copy's in the last level.
    void writeSoftPng(const std::string& name, double red) {
        writePng(name, 400, 400, [red](cairo_t* cr) {
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 400);
            cairo_pattern_add_color_stop_rgba(p, 0, red, 0.2, 0.3, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.8, 0.4, 0.5);
            cairo_set_source(cr, p);
            cairo_rectangle(cr, 13.5, 7.5, 371, 380);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        });
    }
    void TearDown() override {
        TextureCache::instance().setBudgetBytes(TextureCache::kDefaultBudgetBytes);
        RenderFixture::TearDown();
    }
};

TEST_F(TextureDrop, AReplacedScenesOwnImagesAreDroppedAndSharedOnesKept) {
    ASSERT_TRUE(cached("first.png"));
    const std::size_t before = TextureCache::instance().decodedBytes();
    Director::instance().replaceScene(secondScene());
    scene.reset();  // the fixture's hold on the first scene
    Director::instance().step(1.0f / 60);
    EXPECT_FALSE(cached("first.png"));
    EXPECT_TRUE(cached("second.png"));
    EXPECT_TRUE(cached("both.png"));
    EXPECT_EQ(TextureCache::instance().decodedBytes(), before) << "one 300 × 300 image for another";

    // Asked for again, it is decoded again.
    RefPtr<Sprite> again = Sprite::create("first.png");
    EXPECT_TRUE(cached("first.png"));
    EXPECT_FALSE(again->getTexture()->isPlaceholder());
}

TEST_F(TextureDrop, AFadeKeepsBothScenesImagesUntilItEnds) {
    Director::instance().replaceSceneWithFade(secondScene(), 0.5f);
    scene.reset();
    for (int i = 0; i < 20; ++i) Director::instance().step(1.0f / 60);
    EXPECT_TRUE(cached("first.png")) << "the outgoing scene is still drawn";
    for (int i = 0; i < 20; ++i) Director::instance().step(1.0f / 60);
    EXPECT_FALSE(cached("first.png"));
    EXPECT_TRUE(cached("second.png"));
}

TEST_F(TextureDrop, AnImageStillHeldElsewhereStays) {
    RefPtr<Texture> kept = TextureCache::instance().get("first.png");
    Director::instance().replaceScene(secondScene());
    scene.reset();
    Director::instance().step(1.0f / 60);
    EXPECT_TRUE(cached("first.png"));
    EXPECT_EQ(TextureCache::instance().get("first.png").get(), kept.get()) << "the same image, not decoded twice";
}

}  // namespace

namespace {

// A squeezed sprite of `image` in `s`: drawn from a scaled copy from its second frame on.
void addSqueezed(Scene* s, const std::string& image, Vec2 at) {
    Sprite* sp = s->addChild(Sprite::create(image));
    sp->setPosition(at);
    sp->setScale(0.913f, 0.871f);
}

// A large image under a steady squeeze is drawn from a scaled copy from its second frame on; let
// go with its scene and decoded again for a later one, it is drawn from a copy at once, as before.
TEST_F(TextureDrop, AnImageDecodedAgainIsDrawnAsItWasBeforeItWent) {
    writeSoftPng("soft.png", 1);
    auto squeezed = [] {
        RefPtr<Scene> s = Scene::create();
        addSqueezed(s.get(), "soft.png", {383.3f, 500.7f});
        return s;
    };
    Director::instance().replaceScene(squeezed());
    scene.reset();
    Director::instance().step(1.0f / 60);
    Renderer::instance().renderFrame();
    cairo_surface_t* seen = frametest::copyOf(Renderer::instance().renderFrame());  // from the copy

    Director::instance().replaceScene(secondScene());
    Director::instance().step(1.0f / 60);
    ASSERT_FALSE(cached("soft.png"));
    Director::instance().replaceScene(squeezed());
    Director::instance().step(1.0f / 60);
    cairo_surface_t* again = frametest::copyOf(Renderer::instance().renderFrame());
    EXPECT_EQ(frametest::differenceOf(seen, again).max, 0);
    cairo_surface_destroy(seen);
    cairo_surface_destroy(again);
}

// From a fade's middle on only the incoming scene is drawn: the scaled copies of the images the
// outgoing scene alone shows go then (an image the incoming scene shows too keeps its copy), and
// the outgoing scene shown again later is drawn as it was, from a copy made again at once.
TEST_F(TextureDrop, PastAFadesMiddleTheOutgoingScenesOwnCopiesGoAndItIsDrawnAsBeforeWhenShownAgain) {
    writeSoftPng("own.png", 1);
    writeSoftPng("shared.png", 0.4);
    RefPtr<Scene> first = Scene::create();
    addSqueezed(first.get(), "own.png", {250.3f, 300.7f});
    addSqueezed(first.get(), "shared.png", {520.6f, 700.2f});
    Director::instance().replaceScene(first);
    scene.reset();
    Director::instance().step(1.0f / 60);
    Renderer::instance().renderFrame();
    Director::instance().step(1.0f / 60);
    cairo_surface_t* seen = frametest::copyOf(Renderer::instance().renderFrame());
    cairo_surface_t* own = TextureCache::instance().get("own.png")->decodedSurface();
    cairo_surface_t* shared = TextureCache::instance().get("shared.png")->decodedSurface();
    ASSERT_GT(SurfaceCache::bytes(own, SurfaceCache::Kind::ScaledCopy), 0u) << "drawn from its copy";
    ASSERT_GT(SurfaceCache::bytes(shared, SurfaceCache::Kind::ScaledCopy), 0u);

    RefPtr<Scene> second = Scene::create();
    addSqueezed(second.get(), "shared.png", {520.6f, 700.2f});
    Director::instance().replaceSceneWithFade(second, 0.5f);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            Director::instance().step(1.0f / 60);
            Renderer::instance().renderFrame();
        }
    };
    frames(14);  // 13 frames of the fade: 0.217 s of its 0.5
    EXPECT_GT(SurfaceCache::bytes(own, SurfaceCache::Kind::ScaledCopy), 0u) << "the outgoing scene is still drawn";
    for (int i = 0; i < 3; ++i) Director::instance().step(1.0f / 60);  // 0.267 s, not drawn yet
    EXPECT_EQ(SurfaceCache::bytes(own), 0u) << "the outgoing scene is drawn no more";
    EXPECT_GT(SurfaceCache::bytes(shared, SurfaceCache::Kind::ScaledCopy), 0u) << "the incoming scene shows it";
    frames(20);
    ASSERT_FALSE(Director::instance().isInTransition());

    Director::instance().replaceScene(first);
    Director::instance().step(1.0f / 60);
    cairo_surface_t* again = frametest::copyOf(Renderer::instance().renderFrame());
    EXPECT_EQ(frametest::differenceOf(seen, again).max, 0);
    EXPECT_GT(SurfaceCache::bytes(own, SurfaceCache::Kind::ScaledCopy), 0u) << "its copy made again at once";
    cairo_surface_destroy(seen);
    cairo_surface_destroy(again);
}

}  // namespace

namespace {

// Scenes of one 300 × 300 image each (360 000 bytes decoded), under a budget given in images.
class TextureBudget : public RenderFixture {
protected:
    static constexpr std::size_t kImage = 300 * 4 * 300;
    void SetUp() override {
        RenderFixture::SetUp();
        for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) writeSolidPng(n, 300, 300, 0.5, 0.5, 0.5);
    }
    void TearDown() override {
        TextureCache::instance().setBudgetBytes(TextureCache::kDefaultBudgetBytes);
        RenderFixture::TearDown();
    }
    // The scene of that image replaces the one on screen; one step applies it.
    void show(const std::string& image) {
        RefPtr<Scene> s = Scene::create();
        s->addChild(Sprite::create(image))->setPosition({300, 300});
        Director::instance().replaceScene(s);
        scene.reset();
        Director::instance().step(1.0f / 60);
    }
    static bool cached(const std::string& name) { return TextureCache::instance().contains(name); }
    static std::uint64_t decodes() { return TextureCache::instance().decodeCount(); }
};

TEST_F(TextureBudget, ASceneSeenAgainWithinTheBudgetIsNotDecodedAgain) {
    show("a.png");
    show("b.png");
    const std::uint64_t before = decodes();
    const Texture* first = TextureCache::instance().get("a.png").get();
    show("a.png");
    show("b.png");
    show("a.png");
    EXPECT_EQ(decodes(), before);
    EXPECT_EQ(TextureCache::instance().get("a.png").get(), first) << "the same decoded image";
}

TEST_F(TextureBudget, PastTheBudgetTheLeastRecentlyUsedGoFirst) {
    TextureCache::instance().setBudgetBytes(3 * kImage + 1000);  // room for three
    show("a.png");
    show("b.png");
    show("a.png");  // a used after b: b is now the least recently used
    show("c.png");
    EXPECT_TRUE(cached("a.png") && cached("b.png") && cached("c.png")) << "three fit";
    show("d.png");  // c on screen, d new: one of a and b must go
    EXPECT_TRUE(cached("a.png"));
    EXPECT_FALSE(cached("b.png"));
    EXPECT_TRUE(cached("c.png"));
    EXPECT_LE(TextureCache::instance().decodedBytes(), TextureCache::instance().budgetBytes());

    // b seen again is decoded again, and a (now the oldest not on screen) goes for it.
    const std::uint64_t before = decodes();
    show("b.png");
    EXPECT_EQ(decodes(), before + 1);
    EXPECT_FALSE(cached("a.png"));
    EXPECT_TRUE(cached("c.png"));
    EXPECT_TRUE(cached("d.png"));
}

TEST_F(TextureBudget, ImagesOnScreenStayWhateverTheBudget) {
    show("a.png");
    RefPtr<Texture> held = TextureCache::instance().get("b.png");
    TextureCache::instance().setBudgetBytes(kImage / 2);
    EXPECT_TRUE(cached("a.png")) << "on screen";
    EXPECT_TRUE(cached("b.png")) << "held";
    show("c.png");
    EXPECT_FALSE(cached("a.png"));
    EXPECT_TRUE(cached("b.png"));
    EXPECT_TRUE(cached("c.png"));
    EXPECT_EQ(TextureCache::instance().decodedBytes(), 2 * kImage) << "over the budget only by what is held";
}

}  // namespace
