// Draws that cannot be shown (a node scaled to almost nothing, particles far smaller than their
// texture) are left out, and a draw that fails anyway never leaves the frame or a render target
// unusable for the draws after it.
#include "tests/support/RenderFixture.h"

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255}, kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255};

// Particles of `size` points drawn from a texture of `texture` pixels a side.
std::string particles(const std::string& texture, double size) {
    const std::string s = std::to_string(size);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>textureFileName</key><string>)" + texture + R"(</string>
  <key>maxParticles</key><real>30</real>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>2</real>
  <key>angle</key><real>90</real>
  <key>speed</key><real>40</real>
  <key>speedVariance</key><real>30</real>
  <key>startParticleSize</key><real>)" + s + R"(</real>
  <key>finishParticleSize</key><real>)" + s + R"(</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
  <key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
  <key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
  <key>blendFuncSource</key><real>1</real>
  <key>blendFuncDestination</key><real>771</real>
</dict></plist>
)";
}

class Recovery : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("white.png", 768, 1024, 1, 1, 1);
        writeSolidPng("blue.png", 100, 100, 0, 0, 1);
        writeSolidPng("red.png", 100, 100, 1, 0, 0);
        writeSolidPng("button.png", 300, 200, 1, 0, 0);
        writeSolidPng("big.png", 2000, 2000, 1, 0, 0);
    }
    Sprite* sprite(const std::string& file, Vec2 at, Node* parent = nullptr) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(at);
        return (parent ? parent : scene.get())->addChild(s);
    }
    // The frame is whole: its surface usable, the blue sprite at (600, 600) and white elsewhere.
    void expectWholeFrame() {
        cairo_surface_t* f = frame();
        ASSERT_EQ(cairo_surface_status(f), CAIRO_STATUS_SUCCESS);
        EXPECT_TRUE(near(framePixel(600, 600), kBlue));
        EXPECT_TRUE(near(framePixel(371, 113), kWhite));
        EXPECT_TRUE(near(framePixel(384, 800), kWhite));
    }
};

TEST_F(Recovery, ANodeScaledToAlmostNothingAndTinyParticlesLeaveTheFrameWhole) {
    sprite("white.png", {384, 512});
    // A button growing in with a back-out ease passes just below zero scale.
    for (float s : {-1e-5f, 1e-5f, -3e-5f}) sprite("button.png", {371, 113})->setScale(s);
    // The same inside the banner squeeze.
    RefPtr<Layer> layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.921875f);
    scene->addChild(layer);
    sprite("button.png", {371, 300}, layer.get())->setScale(-1e-5f, 1e-5f);
    // An emitter whose texture is thousands of times the size of its particles.
    writeFile("tiny.plist", particles("big.png", 0.05));
    RefPtr<ParticleEmitter> tiny = ParticleEmitter::create("tiny.plist");
    tiny->setPosition(384, 800);
    scene->addChild(tiny);
    sprite("blue.png", {600, 600});
    steps(10);
    ASSERT_GT(tiny->getParticleCount(), 0);
    expectWholeFrame();
    // And every frame after it, and the frame as shown.
    steps(5);
    expectWholeFrame();
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1080, 1920);
    cairo_t* cr = cairo_create(shot);
    Renderer::instance().present(cr, 1080, 1920);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    EXPECT_TRUE(near(pixelAt(shot, 845, 1125), kBlue));
    cairo_surface_destroy(shot);
    // Left out, not failed.
    EXPECT_EQ(errorsMentioning("draw failed"), 0);
}

TEST_F(Recovery, LargeParticlesFromALargeTextureStillDraw) {
    // Too large for the particle copies: drawn straight from the texture.
    sprite("white.png", {384, 512});
    writeFile("large.plist", particles("big.png", 300));
    RefPtr<ParticleEmitter> large = ParticleEmitter::create("large.plist");
    large->setPosition(384, 700);
    scene->addChild(large);
    steps(10);
    ASSERT_GT(large->getParticleCount(), 0);
    frame();
    EXPECT_TRUE(near(framePixel(384, 720), kRed));
}

// A draw that fails in cairo's hands (here forced through a matrix no check has looked at)
// spoils the surface; settle() carries the pixels over to a fresh one and drawing goes on.
void failADraw(DrawContext& ctx, cairo_surface_t* image) {
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1e-5, 0, 0, 1e-5, 50, 50);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

TEST_F(Recovery, AFailedDrawIsLoggedAndDrawingGoesOnOnAWholeSurface) {
    RefPtr<Texture> red = TextureCache::instance().get("red.png");
    RefPtr<Texture> button = TextureCache::instance().get("button.png");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    {
        DrawContext ctx(s);
        cairo_set_source_rgb(ctx.cairo(), 1, 1, 1);
        cairo_paint(ctx.cairo());
        pushClip(ctx, Rect(0, 0, 150, 200), AffineTransform::identity());
        failADraw(ctx, button->surface());
        ASSERT_NE(cairo_status(ctx.cairo()), CAIRO_STATUS_SUCCESS) << "the forced draw did not fail";
        EXPECT_FALSE(ctx.settle());
        EXPECT_EQ(ctx.failed(), 1);
        EXPECT_EQ(cairo_status(ctx.cairo()), CAIRO_STATUS_SUCCESS);
        cairo_surface_t* now = ctx.surface();
        EXPECT_EQ(cairo_surface_status(now), CAIRO_STATUS_SUCCESS);
        // What was drawn before is kept, later draws land, and the clip still holds.
        ImageDraw im;
        im.surface = red->surface();
        im.source = {0, 0, 100, 100};
        im.size = {100, 100};
        drawImage(ctx, im, AffineTransform::translation(100, 50));
        EXPECT_TRUE(ctx.settle());
        EXPECT_TRUE(near(pixelAt(now, 20, 20), kWhite));
        EXPECT_TRUE(near(pixelAt(now, 120, 100), kRed));
        EXPECT_TRUE(near(pixelAt(now, 180, 100), kWhite));  // beyond the clip
    }
    cairo_surface_destroy(s);
    EXPECT_EQ(errorsMentioning("draw failed"), 1);
}

TEST_F(Recovery, ARenderTargetKeepsDrawingAfterAFailedDraw) {
    RefPtr<RenderTarget> t = RenderTarget::create(200, 200);
    t->clear(1, 1, 1, 1);
    t->begin();
    // The same forced failure inside a drawing session, then an ordinary draw.
    struct Failing : Node {
        cairo_surface_t* image = nullptr;
        void draw(DrawContext& ctx, const AffineTransform&) override { failADraw(ctx, image); }
    };
    RefPtr<Failing> failing(new Failing());
    RefPtr<Texture> button = TextureCache::instance().get("button.png");
    failing->image = button->surface();
    t->draw(failing.get());
    RefPtr<Sprite> red = Sprite::create("red.png");
    red->setPosition(100, 100);
    t->draw(red.get());
    t->end();
    EXPECT_EQ(cairo_surface_status(t->getTexture()->surface()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(t->readPixel(100, 100), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(t->readPixel(10, 10), (Color4B{255, 255, 255, 255}));
    // And it shows on the frame.
    t->setPosition(384, 512);
    scene->addChild(t);
    frame();
    EXPECT_TRUE(near(framePixel(384, 512), kRed));
}

}  // namespace
