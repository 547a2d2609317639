// The window's frame is drawn at the window's size (design points straight to window pixels);
// it must look like the design-size frame stretched to the same size, as the window showed it
// before. Shots keep the design-size frame and its stretch.
#include "tests/support/FrameDifference.h"
#include "tests/support/GameTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace gametest {
namespace {

using engine::Renderer;
using frametest::differenceOf;

// The design-size frame stretched to w × h, as the window used to show it.
cairo_surface_t* stretched(int w, int h) {
    Renderer::instance().renderFrame(false);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(out);
    Renderer::instance().present(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

// The frame the window draws into its own w × h pixels.
cairo_surface_t* drawnAtWindowSize(int w, int h) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    Renderer::instance().setWindowTarget(target);
    Renderer::instance().redrawWindowFrame();
    Renderer::instance().renderFrame(true);
    Renderer::instance().setWindowTarget(nullptr);
    return target;
}

// The window frame against the stretched one, on a still moment of a screen (nothing turning,
// so both filter every scaled image).
void expectClose(const std::string& screen, int w, int h) {
    cairo_surface_t* window = drawnAtWindowSize(w, h);
    cairo_surface_t* before = stretched(w, h);
    const frametest::Difference d = differenceOf(window, before);
    // One bilinear pass per image against one over the finished frame: the two differ by a few
    // levels (0.4 on average) and by more along sharp edges (text, outlines: under 1 % of channels).
    EXPECT_LT(d.mean, 1.0) << screen << " at " << w << "x" << h;
    EXPECT_LT(d.over16, 0.012) << screen << " at " << w << "x" << h;
    EXPECT_GT(d.mean, 0.0) << screen << ": the window frame is its own drawing, not the stretch";
    cairo_surface_destroy(window);
    cairo_surface_destroy(before);
}

TEST_F(GameTest, TheWindowFrameDrawnAtTheWindowSizeLooksLikeTheStretchedFrame) {
    startGame();
    h->advanceTo(2.5);
    // The default window of a 1080 × 1920 frame (486 × 864), a 3:4 one, and a larger one.
    for (auto [w, hgt] : {std::pair{486, 864}, std::pair{648, 864}, std::pair{900, 1200}}) expectClose("title", w, hgt);
    enterActivity(2, "MackUpView");
    h->advance(1.5);
    expectClose("makeup", 486, 864);
    expectClose("makeup", 648, 864);
}

TEST_F(GameTest, AShotKeepsItsFrameSizeWhileTheWindowDrawsAtItsOwn) {
    startGame();
    h->advanceTo(2.5);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 486, 864);
    Renderer::instance().setWindowTarget(target);
    h->setRenderEveryFrame(true);
    h->stepFrames(2);
    EXPECT_EQ(cairo_image_surface_get_width(Renderer::instance().renderFrame(true)), 486);
    // A shot in between draws the design-size frame, which the window's does not disturb.
    cairo_surface_t* shot = Renderer::instance().renderFrame(false);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 768);
    EXPECT_EQ(cairo_image_surface_get_height(shot), 1024);
    const std::string png = engine::FileUtils::instance().getWritablePath() + "/shot.png";
    ASSERT_TRUE(h->shot(png));
    cairo_surface_t* read = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(read), 1080);
    EXPECT_EQ(cairo_image_surface_get_height(read), 1920);
    cairo_surface_destroy(read);
    Renderer::instance().setWindowTarget(nullptr);
    cairo_surface_destroy(target);
}

}  // namespace
}  // namespace gametest
