// The image cache lets go of the images of a scene that has gone, once nothing else holds them,
// and decodes them again when a later scene asks.
#include "FrameDifference.h"
#include "render_fixture.h"

#include "engine/graphics/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

class TextureDrop : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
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

// A large image under a steady squeeze is drawn from a scaled copy from its second frame on; let
// go with its scene and decoded again for a later one, it is drawn from a copy at once, as before.
TEST_F(TextureDrop, AnImageDecodedAgainIsDrawnAsItWasBeforeItWent) {
    writePng("soft.png", 400, 400, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 400);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.2, 0.3, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.8, 0.4, 0.5);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 13.5, 7.5, 371, 380);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    auto squeezed = [] {
        RefPtr<Scene> s = Scene::create();
        Sprite* sp = s->addChild(Sprite::create("soft.png"));
        sp->setPosition({383.3f, 500.7f});
        sp->setScale(0.913f, 0.871f);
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

}  // namespace
