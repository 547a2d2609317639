// The engine on its own, as docs/ENGINE.md shows it to a newcomer: a scene of one moving label,
// run headless for one second and shot. The test keeps the page's example compiling and true.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/runner/Session.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"

using namespace engine;

TEST(EngineExample, ALabelMovesForOneSecondAndIsShot) {
    testsupport::TempFolder dir("example");
    const std::string file = dir.path("hello.png");

    // The example of docs/ENGINE.md, "The engine on its own".
    Session session;  // a headless engine on its virtual clock: reset, 1080 x 1920 frame, fresh folders
    RefPtr<Scene> scene = Scene::create();
    Label* hello = scene->addChild(Label::createWithTTF("Hello", "DejaVuSans-Bold.ttf", 96));
    hello->setPosition(384, 512);
    hello->runAction(MoveBy::create(1.0f, {0, 200}));

    session.runScene(scene);  // 1. the first scene
    session.advance(1.0);     // 2. one second of game time: 60 frame steps
    session.shot(file);       // 3. the frame as shown, as a PNG at frame size

    EXPECT_EQ(hello->getPosition(), Vec2(384, 712));
    const testsupport::Png png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 1080);
    EXPECT_EQ(png.height(), 1920);
}
