// The banner over the window's frame while the game draws frames only where they change: the
// pixels under the banner are the frame's again every time the banner is drawn over them, so its
// soft edge and its letters look the same on the hundredth frame as on the first.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/WindowFixture.h"

using namespace engine;

namespace {

class WindowBanner : public testsupport::WindowFixture {
protected:
    // The window's rows from `y0` to its bottom, as shown.
    std::vector<std::uint8_t> rowsFrom(int y0) {
        SDL_Surface* s = SDL_GetWindowSurface(window->sdlWindow());
        EXPECT_NE(s, nullptr) << SDL_GetError();
        std::vector<std::uint8_t> out;
        if (!s) return out;
        SDL_LockSurface(s);
        const int bytes = s->w * s->format->BytesPerPixel;
        for (int y = std::max(0, y0); y < s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch);
            out.insert(out.end(), row, row + bytes);
        }
        SDL_UnlockSurface(s);
        return out;
    }
};

TEST_F(WindowBanner, TheBannerLooksTheSameOnEveryFrameDrawnInPart) {
    Node* moving = nullptr;
    open([&] {
        RefPtr<Scene> scene = Scene::create();
        // Something moving high above the banner: the frames are drawn in part, away from it.
        moving = scene->addChild(Sprite::create("moving.png"));
        moving->setPosition({200, 800});
        moving->schedule("move", [moving](float) { moving->setPosition(moving->getPosition() + Vec2{1, 0}); });
        return scene;
    }, /*renderEveryFrame=*/true);
    ASSERT_TRUE(Renderer::instance().damageDrawing());
    AdsPlugin::instance().setNetwork(true);
    AdsPlugin::instance().cache("home");
    AdsPlugin::instance().show("home");
    for (int i = 0; i < 150 && !AdsPlugin::instance().isBannerVisible(); ++i) frame();
    ASSERT_TRUE(AdsPlugin::instance().isBannerVisible());
    // The banner's top edge falls inside a row of the window's pixels (150 frame pixels at 0.45):
    // that row is the banner blended half over the frame.
    const Rect shown = window->frameRect();
    const int top = int(std::floor(shown.origin.y + shown.size.height * (1920.0 - 150) / 1920)) - 2;
    for (int i = 0; i < 3; ++i) frame();
    const std::vector<std::uint8_t> first = rowsFrom(top);
    ASSERT_FALSE(first.empty());
    const std::uint64_t drawn = Renderer::instance().windowFrameVersion();
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_EQ(Renderer::instance().windowFrameVersion() - drawn, 60u) << "a frame drawn every step";
    const std::vector<std::uint8_t> later = rowsFrom(top);
    ASSERT_EQ(first.size(), later.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differing += first[i] != later[i];
    EXPECT_EQ(differing, 0u) << "bytes of the banner's rows changed after 60 frames";
}

}  // namespace
