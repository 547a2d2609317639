// Level selection in the window: the turning rays are drawn nearest while they turn, within a
// small difference of the filtered shot of the same moment.
#include "../engine/FrameDifference.h"
#include "GameTestSupport.h"

#include "engine/render/Renderer.h"

namespace gametest {
namespace {

using frametest::copyOf;
using frametest::differenceOf;

TEST_F(GameTest, TheTurningRaysInTheWindowStayCloseToTheFilteredShot) {
    startGame();
    goToLevelSelection();
    h->setRenderEveryFrame(true);  // as the window draws
    h->stepFrames(3);
    cairo_surface_t* window = copyOf(engine::Renderer::instance().lastFrame());
    cairo_surface_t* shot = copyOf(engine::Renderer::instance().renderFrame(false));
    const frametest::Difference d = differenceOf(window, shot);
    EXPECT_GT(d.max, 0) << "the rays turn, so the window samples them nearest";
    // The rays are soft: nearest and bilinear differ by a few levels along their edges.
    EXPECT_LE(d.max, 24);
    EXPECT_LT(d.mean, 0.1);
    cairo_surface_destroy(window);
    cairo_surface_destroy(shot);
}

}  // namespace
}  // namespace gametest
