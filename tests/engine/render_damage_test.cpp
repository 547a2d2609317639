// A window frame drawn only where it changed must show what a frame drawn whole shows, also where
// nothing moved but an image's pixels changed in a box (a render target drawn and stamped into):
// that box, as the image shows on screen, is drawn again.
#include <cstdint>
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


class RenderDamage : public RenderFixture {
protected:
    struct Played {
        std::vector<std::uint64_t> frames;
        int inPart = 0;
    };
    // The same frames each time: a sky, a canvas (a render target, shown scaled to the window)
    // that a dot is drawn and stamped into at a new place every frame, nothing moving over it.
    Played play(bool damage) {
        resetEngine();
        FileUtils::instance().setAssetDir(dir.string());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        add(Sprite::create("sky.png"), -1)->setPosition({384, 512});
        RefPtr<RenderTarget> canvas = RenderTarget::create(500, 400);
        canvas->setPosition({384, 600});
        canvas->clear(1, 1, 1, 1);
        RenderTarget* target = add(canvas);
        RefPtr<Sprite> dot = Sprite::create("dot.png");
        cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 486, 648);
        Renderer::instance().setWindowTarget(window);
        Renderer::instance().setDamageDrawing(damage);
        Played p;
        for (int i = 0; i < 40; ++i) {
            dot->setPosition({float(20 + 11 * i), float(30 + 8 * i)});
            if (i % 2) target->stamp(dot.get());
            else target->draw(dot.get());
            Renderer::instance().renderFrame(true);
            p.inPart += !Renderer::instance().takeWindowDamage().whole;
            p.frames.push_back(testsupport::pixelHash(window));
        }
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(window);
        return p;
    }
};

TEST_F(RenderDamage, AChangeInARenderTargetIsDrawnAgainWhereItShows) {
    writeSolidPng("sky.png", 768, 1024, 0.3, 0.5, 0.9);
    writePng("dot.png", 24, 24, [](cairo_t* cr) {
        cairo_arc(cr, 12, 12, 10, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.8, 0.1, 0.3, 0.9);
        cairo_fill(cr);
    });
    const Played whole = play(false), part = play(true);
    EXPECT_EQ(whole.inPart, 0);
    EXPECT_GE(part.inPart, 30);
    ASSERT_EQ(whole.frames.size(), part.frames.size());
    for (std::size_t i = 0; i < whole.frames.size(); ++i)
        EXPECT_EQ(whole.frames[i], part.frames[i]) << "frame " << i << " drawn in part differs from the frame drawn whole";
}

}  // namespace
