// Level selection in the window: the turning rays are drawn nearest while they turn, within a
// small difference of the filtered shot of the same moment.
#include "tests/support/FrameDifference.h"
#include "tests/support/GameTestSupport.h"

#include "engine/graphics/SurfaceCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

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

// At 768 × 1024 a cycle of the rays' 25 poses (0.8 MB each, alpha alone) would pass the pose
// budget: none is kept, each frame's is made band by band, and it looks as the filtered shot does.
TEST_F(GameTest, TheRaysKeepNoFrameSizedPosesAndLookAsTheFilteredShotDoes) {
    startGame();
    goToLevelSelection();
    h->setRenderEveryFrame(true);
    // 1.2° a frame and a 15° symmetry: after two 15° turns every pose has been seen once.
    h->stepFrames(40);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    ASSERT_TRUE(scene && !scene->getChildren().empty());
    auto* rays = dynamic_cast<engine::Sprite*>(scene->getChildren()[0]->getChildByName("Rays_Sprite"));
    ASSERT_TRUE(rays);
    cairo_surface_t* image = rays->getTexture()->surface();
    ASSERT_GT(std::size_t(25) * 768 * 1024, engine::SurfaceCache::kPoseBudgetBytes);
    EXPECT_EQ(engine::SurfaceCache::bytes(image, engine::SurfaceCache::Kind::Pose), 0u);
    for (int frame = 0; frame < 2; ++frame) {
        h->stepFrames(1);
        cairo_surface_t* window = copyOf(engine::Renderer::instance().lastFrame());
        cairo_surface_t* shot = copyOf(engine::Renderer::instance().renderFrame(false));
        const frametest::Difference d = differenceOf(window, shot);
        EXPECT_GT(d.max, 0) << "the rays turn, so the window samples them nearest";
        EXPECT_LE(d.max, 24);
        EXPECT_LT(d.mean, 0.1);
        cairo_surface_destroy(window);
        cairo_surface_destroy(shot);
    }
}

}  // namespace
}  // namespace gametest
