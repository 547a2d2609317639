// The window's frame is drawn at the window's size (design points straight to window pixels);
// it must look like the design-size frame stretched to the same size, as the window showed it
// before. Shots keep the design-size frame and its stretch.
#include "tests/support/FrameDifference.h"
#include "tests/support/PngFiles.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/SpaTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParticleEmitter.h"

namespace gametest {
namespace {

using engine::Renderer;
using frametest::differenceOf;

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
    cairo_surface_t* before = frametest::stretchedShot(w, h);
    const frametest::Difference d = differenceOf(window, before);
    // One bilinear pass per image against one over the finished frame: the two differ by a few
    // levels (0.4 on average) and by more along sharp edges (text, outlines: about 1 % of
    // channels). The design-size frame, drawn at the squeeze's scale as the one before it was,
    // draws its large images from their scaled copies on whole pixels, as a shot does.
    EXPECT_LT(d.mean, 1.0) << screen << " at " << w << "x" << h;
    EXPECT_LT(d.over16, 0.014) << screen << " at " << w << "x" << h;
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

// The part x, y, w × h of a frame, as a frame of its own.
cairo_surface_t* cut(cairo_surface_t* frame, int x, int y, int w, int h) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, frame, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

// Particles keep where they were emitted in design points, while the window draws design points
// at its own scale: the steamer held on the face puffs its steam from the nozzle in the window's
// frame as in the stretched design-size frame (a shot of the same moment), at the sizes of a
// maximised window on a 1440-line and a 1920-line screen.
TEST_F(SpaPlayTest, TheSteamerHeldPuffsWhereTheShotHasItInALargeWindowFrame) {
    goToPage(4);
    press("Panel_Steamer");
    ASSERT_TRUE(v->isToolPicked);
    moveFinger(finger + Vec2{30, 300});
    h->advance(1.0);
    const std::vector<Vec2> puffs = v->Steam_Particle->getParticlePositions();
    ASSERT_GE(puffs.size(), 5u);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : puffs) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    for (auto [w, hgt] : {std::pair{1080, 1440}, std::pair{1440, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        cairo_surface_t* window = drawnAtWindowSize(w, hgt);
        cairo_surface_t* shot = frametest::stretchedShot(w, hgt);
        // Where the puffs are, in window pixels (y down), with room for their size.
        const double k = w / 768.0;
        const int bx = std::max(0, int(x0 * k) - 40), by = std::max(0, int((1024 - y1) * k) - 40);
        const int bw = std::min(w - bx, int((x1 - x0) * k) + 80), bh = std::min(hgt - by, int((y1 - y0) * k) + 80);
        cairo_surface_t* a = cut(window, bx, by, bw, bh);
        cairo_surface_t* b = cut(shot, bx, by, bw, bh);
        const frametest::Difference there = differenceOf(a, b), all = differenceOf(window, shot);
        EXPECT_LT(there.over16, 0.02) << "the steam in the window's frame is not where the shot has it (box " << bx
                                      << "," << by << " " << bw << "x" << bh << "; mean " << there.mean << ")";
        EXPECT_LT(all.over16, 0.012) << "mean " << all.mean;
        for (cairo_surface_t* s : {a, b, window, shot}) cairo_surface_destroy(s);
    }
}

// A shot draws its own frame of the moment: the same pixels whether or not a window drew its
// frames at its own scale before it. Under the banner's squeeze, a large image drawn at one
// scale twice running is drawn from a copy scaled once (placed on whole pixels): the window's
// frames at their scale must not make the second of two shots on the loading screen drawn
// otherwise than without them.
TEST_F(GameTest, ShotsOfAMomentAreTheSameWhetherOrNotAWindowDrewItsFramesBetween) {
    std::vector<std::uint64_t> shots[2];
    for (int withWindow = 0; withWindow < 2; ++withWindow) {
        engine::HarnessOptions o;
        o.frame = {1440, 1920};
        startGame(o);
        cairo_surface_t* target = nullptr;
        if (withWindow) {
            target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1440, 1920);
            Renderer::instance().setWindowTarget(target);
            h->setRenderEveryFrame(true);
        }
        // Two shots of the title, the banner on, then one of the loading screen after Play.
        for (double t : {3.0, 3.5, 5.6}) {
            h->advanceTo(t);
            shots[withWindow].push_back(testsupport::pixelHash(Renderer::instance().renderFrame(false)));
            if (t == 3.5) tapOn("Play_Btn");
        }
        EXPECT_EQ(testsupport::screenRunning(*h), "loading_add");
        Renderer::instance().setWindowTarget(nullptr);
        if (target) cairo_surface_destroy(target);
        h.reset();
    }
    EXPECT_EQ(shots[0], shots[1]) << "the title's shots at 3.0 and 3.5 s and the loading screen's at 5.6 s";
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
