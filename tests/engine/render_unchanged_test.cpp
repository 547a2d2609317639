// The window's frames are drawn only when something on screen changed: a frame step that moves,
// fades, hides, re-textures or re-colours nothing leaves the frame and the window as they are.
// Shots always draw.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/RenderFixture.h"

#include "engine/action/Action.h"
#include "engine/graphics/Texture.h"
#include "tests/support/Harness.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "tests/support/WindowFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class UnchangedRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("sky.png", 768, 1024, 0.3, 0.5, 0.9);
        writeSolidPng("red.png", 100, 100, 1, 0, 0);
        add(Sprite::create("sky.png"), -1)->setPosition({384, 512});
        box = add(Sprite::create("red.png"));
        box->setPosition({200, 300});
        windowFrame();
    }
    // A window frame; true when it was drawn (not left as it was).
    bool windowFrame() {
        const auto before = Renderer::instance().frameVersion();
        Renderer::instance().renderFrame(true);
        return Renderer::instance().frameVersion() != before;
    }
    Sprite* box = nullptr;
};

TEST_F(UnchangedRender, AStillSceneIsDrawnOnce) {
    EXPECT_FALSE(windowFrame());
    EXPECT_FALSE(windowFrame());
}

TEST_F(UnchangedRender, MovingTurningFadingOrHidingANodeDrawsAgain) {
    box->setPosition({201, 300});
    EXPECT_TRUE(windowFrame());
    EXPECT_FALSE(windowFrame());
    box->setRotation(5);
    EXPECT_TRUE(windowFrame());
    box->setOpacity(100);
    EXPECT_TRUE(windowFrame());
    box->setVisible(false);
    EXPECT_TRUE(windowFrame());
    box->setVisible(true);
    EXPECT_TRUE(windowFrame());
    EXPECT_FALSE(windowFrame());
}

TEST_F(UnchangedRender, AnotherImageOrNewPixelsInTheSameImageDrawAgain) {
    box->setTexture("sky.png");
    EXPECT_TRUE(windowFrame());

    RefPtr<RenderTarget> target = RenderTarget::create(100, 100);
    target->setPosition({500, 500});
    target->clear(0, 1, 0, 1);
    add(target);
    EXPECT_TRUE(windowFrame());
    EXPECT_FALSE(windowFrame());
    target->clear(1, 1, 0, 1);  // the same surface, new pixels
    EXPECT_TRUE(windowFrame());
    EXPECT_FALSE(windowFrame());
}

TEST_F(UnchangedRender, ALabelsNewTextDrawsAgain) {
    RefPtr<Label> label = Label::createWithTTF("one", "missing-font.ttf", 40);
    ASSERT_TRUE(label);
    label->setPosition({384, 700});
    add(label);
    EXPECT_TRUE(windowFrame());
    EXPECT_FALSE(windowFrame());
    label->setString("two");
    EXPECT_TRUE(windowFrame());
}

TEST_F(UnchangedRender, AShotAlwaysDrawsAndTheNextWindowFrameToo) {
    const auto before = Renderer::instance().frameVersion();
    Renderer::instance().renderFrame(false);
    EXPECT_EQ(Renderer::instance().frameVersion(), before + 1);
    EXPECT_TRUE(windowFrame()) << "a still frame may be filtered unlike the window's";
    EXPECT_FALSE(windowFrame());
}

TEST_F(UnchangedRender, AFadeDrawsEveryFrameUntilItEnds) {
    RefPtr<Scene> next = Scene::create();
    next->addChild(Sprite::create("red.png"))->setPosition({384, 512});
    Director::instance().replaceSceneWithFade(next, 0.5f);
    Director::instance().step(1.0f / 60);  // the fade starts, its veil still clear
    for (int i = 0; i < 20; ++i) {
        Director::instance().step(1.0f / 60);
        EXPECT_TRUE(windowFrame()) << "frame " << i;
    }
}

// The window on SDL's dummy video driver: what it shows is drawn and presented only when it
// changed.
class WindowRedraw : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        open([this] {
            RefPtr<Scene> scene = Scene::create();
            RefPtr<Texture> t = Texture::createBlank(100, 100, "box");
            box = scene->addChild(Sprite::createWithTexture(t));
            box->setPosition({300, 400});
            return scene;
        }, true);
    }
    Sprite* box = nullptr;
};

TEST_F(WindowRedraw, NothingChangedNothingIsPresented) {
    for (int i = 0; i < 10; ++i) frame();
    const int presents = window->presents();
    EXPECT_GE(presents, 1);
    EXPECT_LE(presents, 2) << "the first frame, and an exposure the driver may report";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(window->presents(), presents);

    box->runAction(MoveBy::create(0.5f, {100, 0}));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(window->presents(), presents + 10) << "a running move shows every frame";

    for (int i = 0; i < 40; ++i) frame();  // the move ends
    const int moved = window->presents();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(window->presents(), moved);

    ASSERT_TRUE(testsupport::pushWindowEvent(*window, SDL_WINDOWEVENT_EXPOSED));
    frame();
    EXPECT_EQ(window->presents(), moved + 1) << "an exposed window is drawn again";

    window->showMessage("Note", "Something");
    frame();
    EXPECT_EQ(window->presents(), moved + 2) << "a dialog shows at once";
}

}  // namespace
