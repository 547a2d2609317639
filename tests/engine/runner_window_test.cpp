// The window front end on SDL's dummy video driver: mouse events pushed through SDL's own queue
// become touches at the right place, whatever the window's size; keys and minimising too.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/FrameImage.h"
#include "tests/support/Harness.h"
#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/TouchLogLayer.h"
#include "tests/support/WindowFixture.h"

using namespace engine;

namespace {

using testsupport::TouchLogLayer;

class WindowTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        open([this] { return testsupport::touchLogScene(&touchLog); });
    }
    void push(Uint32 type, int x, int y) { ASSERT_TRUE(testsupport::pushMouse(*window, type, x, y)) << SDL_GetError(); }
    void pushKey(SDL_Keycode key) { ASSERT_TRUE(testsupport::pushKey(*window, key)); }
    void pushWindowEvent(Uint8 what) { ASSERT_TRUE(testsupport::pushWindowEvent(*window, what)); }
    int backs() const { return int(touchLog->backFrames.size()); }

    TouchLogLayer* touchLog = nullptr;
};

}  // namespace

TEST_F(WindowTest, AClickIsTouchZeroAtTheDesignPointUnderTheMouse) {
    // 0.4 × 1080 × 1920 = 432 × 768: the frame fills the window.
    const Rect r = window->frameRect();
    EXPECT_NEAR(r.size.width, 432, 0.5);
    EXPECT_NEAR(r.size.height, 768, 0.5);
    push(SDL_MOUSEBUTTONDOWN, 216, 384);  // the middle
    push(SDL_MOUSEMOTION, 432, 0);        // the top-right corner
    push(SDL_MOUSEBUTTONUP, 432, 0);
    frame();
    ASSERT_EQ(touchLog->seen.size(), 3u);
    EXPECT_EQ(touchLog->seen[0].phase, "began");
    EXPECT_NEAR(touchLog->seen[0].design.x, 384, 0.5);
    EXPECT_NEAR(touchLog->seen[0].design.y, 512, 0.5);
    EXPECT_EQ(touchLog->seen[1].phase, "moved");
    EXPECT_NEAR(touchLog->seen[1].design.x, 768, 0.5);
    EXPECT_NEAR(touchLog->seen[1].design.y, 1024, 0.5);
    EXPECT_EQ(touchLog->seen[2].phase, "ended");
}

TEST_F(WindowTest, TheFrameIsLetterBoxedAtAnyWindowSize) {
    struct Case {
        int w, h;
    } cases[] = {{1000, 900}, {300, 1200}, {3, 2}, {1, 1}};
    for (const Case& c : cases) {
        SDL_SetWindowSize(window->sdlWindow(), c.w, c.h);
        int w = 0, h = 0;
        SDL_GetWindowSize(window->sdlWindow(), &w, &h);
        const Rect r = window->frameRect();
        // The frame's shape, as large as fits, centred.
        EXPECT_NEAR(r.size.width / r.size.height, 1080.0 / 1920, 1e-3) << w << "x" << h;
        EXPECT_TRUE(std::abs(r.size.width - w) < 0.01 || std::abs(r.size.height - h) < 0.01) << w << "x" << h;
        EXPECT_NEAR(r.origin.x * 2 + r.size.width, w, 0.01);
        EXPECT_NEAR(r.origin.y * 2 + r.size.height, h, 0.01);
        window->draw(harness->now());  // drawing at any size must be safe
    }
    // In a wide window, a click on the bar beside the frame is not a touch; one on the frame is.
    SDL_SetWindowSize(window->sdlWindow(), 1000, 900);
    const Rect r = window->frameRect();
    push(SDL_MOUSEBUTTONDOWN, int(r.origin.x / 2), 450);
    push(SDL_MOUSEBUTTONUP, int(r.origin.x / 2), 450);
    frame();
    EXPECT_TRUE(touchLog->seen.empty());
    push(SDL_MOUSEBUTTONDOWN, int(r.origin.x + r.size.width / 4), 450);
    push(SDL_MOUSEBUTTONUP, int(r.origin.x + r.size.width / 4), 450);
    frame();
    ASSERT_EQ(touchLog->seen.size(), 2u);
    EXPECT_NEAR(touchLog->seen[0].design.x, 192, 2);
    EXPECT_NEAR(touchLog->seen[0].design.y, 512, 2);
}

TEST_F(WindowTest, EscapeAndBackspaceAreTheBackKey) {
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_a);
    frame();
    EXPECT_EQ(backs(), 2);
}

TEST_F(WindowTest, MinimiseIsTheBackgroundRestoreTheForegroundCloseQuits) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frame();
    EXPECT_TRUE(harness->isInBackground());
    EXPECT_FALSE(Director::instance().isAnimating());
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    frame();
    EXPECT_FALSE(harness->isInBackground());
    EXPECT_TRUE(Director::instance().isAnimating());
    EXPECT_FALSE(window->isQuitRequested());
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    frame();
    EXPECT_TRUE(window->isQuitRequested());
}

TEST_F(WindowTest, ADialogTakesTheClicksAndItsYesRunsTheAnswer) {
    bool yes = false;
    window->askYesNo("Exit", "Do you want to quit the game?", [&] { yes = true; });
    frame();
    push(SDL_MOUSEBUTTONDOWN, 243, 100);  // outside the dialog's buttons: nothing happens
    push(SDL_MOUSEBUTTONUP, 243, 100);
    frame();
    EXPECT_TRUE(window->isDialogOpen());
    EXPECT_TRUE(touchLog->seen.empty());
    pushKey(SDLK_RETURN);
    frame();
    EXPECT_TRUE(yes);
    EXPECT_FALSE(window->isDialogOpen());
}

// A script's `answer` closes the window's dialog the way a player's key does: yes is OK or Yes,
// no is No; without a dialog, and headless, it changes nothing, and the game never gets it.
TEST_F(WindowTest, AScriptAnswersTheDialogAsAPlayersKeyWould) {
    struct Case {
        const char* what;
        bool yesNo;
        const char* line;
        bool yesRuns;
    } cases[] = {
        {"the share's message, OK", false, "answer yes", false},
        {"the exit prompt, No", true, "answer no", false},
        {"the exit prompt, Yes", true, "answer yes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool yes = false;
        if (c.yesNo) window->askYesNo("Exit", "Do you want to quit the game?", [&] { yes = true; });
        else window->showMessage("Picture saved", "The picture was saved");
        const double t = harness->now();
        const Script script = parseScript(std::to_string(t + 0.1) + " " + c.line + "\n", "answer.script");
        ASSERT_TRUE(script.ok()) << script.error;
        playInWindow(*harness, *window, script, t + 0.1, 4.0);
        EXPECT_TRUE(window->isDialogOpen()) << "not before its time";
        playInWindow(*harness, *window, script, t + 0.3, 4.0);
        EXPECT_FALSE(window->isDialogOpen());
        EXPECT_EQ(yes, c.yesRuns);
    }
    // No dialog: neither answer reaches the game (N and Enter are not its back key).
    const double t = harness->now();
    const Script script =
        parseScript(std::to_string(t + 0.1) + " answer no\n" + std::to_string(t + 0.2) + " answer yes\n", "none.script");
    playInWindow(*harness, *window, script, t + 0.4, 4.0);
    EXPECT_EQ(backs(), 0);
    EXPECT_TRUE(touchLog->seen.empty());
    EXPECT_FALSE(window->isDialogOpen());
}

TEST_F(WindowTest, TheSharedPictureOpensAMessageSayingInWhichFolderAndUnderWhatNameItWasSaved) {
    Window* w = window.get();
    harness->setShareHandler([w](const std::string& path) { w->showSharedPicture(path); });
    // The game shares by name; the host hands over the file in the writable folder.
    ASSERT_TRUE(harness->host().callStaticVoidMethod(kDefaultHostClass, "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                                                     std::string("ScreenShot.png")));
    harness->setShareHandler(nullptr);
    ASSERT_TRUE(window->isDialogOpen());
    std::string folder = FileUtils::instance().getWritablePath();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    EXPECT_EQ(window->dialogTitle(), "Picture saved");
    EXPECT_EQ(window->dialogText(), "The picture was saved in the folder\n" + folder + "\nas ScreenShot.png");
    // A message, not a question: OK (Enter) closes it and the game goes on under it.
    frame();
    pushKey(SDLK_RETURN);
    frame();
    EXPECT_FALSE(window->isDialogOpen());
}

// The rate plug-in's prompt is the window's own dialog, as the share's message is: a short
// question; "Rate" (Enter) opens the app's store page as any web address is opened, "Later" (N)
// only closes it. Forced it asks every time, unforced once a session.
TEST_F(WindowTest, TheRatePromptAsksInTheWindowAndRateOpensTheStorePage) {
    Window* w = window.get();
    RatePlugin& rate = RatePlugin::instance();
    const std::string savedStorePage = rate.storePage();
    rate.setStorePage("https://store.invalid/details?id=test");
    rate.setPromptHandler([w] { w->askRating(); });
    std::vector<std::string> opened;
    setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    rate.show(false);
    ASSERT_TRUE(window->isDialogOpen());
    EXPECT_EQ(window->dialogTitle(), "Enjoying the game?");
    EXPECT_EQ(window->dialogYesLabel(), "Rate");
    EXPECT_EQ(window->dialogNoLabel(), "Later");
    frame();
    pushKey(SDLK_n);
    frame();
    EXPECT_FALSE(window->isDialogOpen());
    EXPECT_TRUE(opened.empty()) << "Later opens nothing";

    rate.show(false);
    EXPECT_FALSE(window->isDialogOpen()) << "unforced, it asked this session already";
    rate.show(true);
    ASSERT_TRUE(window->isDialogOpen()) << "forced, it asks whatever its rule";
    pushKey(SDLK_RETURN);
    frame();
    EXPECT_FALSE(window->isDialogOpen());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.invalid/details?id=test"});
    const std::vector<Json> url = harness->events("url");
    ASSERT_EQ(url.size(), 1u);
    EXPECT_EQ(url[0]["url"], "https://store.invalid/details?id=test");
    EXPECT_TRUE(touchLog->seen.empty()) << "the game under the dialog gets none of it";
    setOpenURLHandler(nullptr);
    rate.setStorePage(savedStorePage);
}

// A scripted run in the window (the demo) never leaves the game for the browser: the address is
// traced and named in the window's own message.
TEST_F(WindowTest, AScriptedRunShowsAWebAddressInTheWindowInsteadOfOpeningIt) {
    openWebPagesFrom(*window, true);
    Application::openURL("https://store.invalid/more");
    setOpenURLHandler(nullptr);
    ASSERT_TRUE(window->isDialogOpen());
    EXPECT_EQ(window->dialogTitle(), "Web page");
    EXPECT_NE(window->dialogText().find("https://store.invalid/more"), std::string::npos) << window->dialogText();
    EXPECT_EQ(harness->events("url").size(), 1u);
}

// F11 makes the window fill the screen, the frame letter-boxed in it in its own shape; F11 again
// gives back the window as it was.
TEST_F(WindowTest, F11FillsTheScreenLetterBoxedAndF11AgainGivesTheWindowBack) {
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w0, &h0);
    ASSERT_FALSE(window->isFullScreen());
    ASSERT_TRUE(testsupport::pushKeyDown(*window, SDLK_F11));
    frame();
    EXPECT_TRUE(window->isFullScreen());
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window->sdlWindow()), &screen), 0) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(w, screen.w);
    EXPECT_EQ(h, screen.h);
    // The 1080 × 1920 frame is taller than the screen's shape: bars left and right.
    const Rect r = window->frameRect();
    EXPECT_NEAR(r.size.height, h, 0.5);
    EXPECT_NEAR(r.size.width, h * 1080.0 / 1920.0, 0.5);
    EXPECT_NEAR(r.origin.x, (w - r.size.width) / 2, 0.5);
    ASSERT_TRUE(testsupport::pushKeyDown(*window, SDLK_F11));
    frame();
    EXPECT_FALSE(window->isFullScreen());
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);
    EXPECT_EQ(backs(), 0) << "F11 is no key of the game's";
}

// A frame of the window's loop that runs late catches up with several frame steps: they advance
// the game, and only the last is drawn, the frame the window shows.
TEST(WindowLoop, ALateFrameCatchesUpWithStepsOfWhichOnlyTheShownOneIsDrawn) {
    testsupport::DummyVideo video;
    ASSERT_TRUE(video.ok()) << video.error();
    Harness harness;
    RefPtr<Scene> scene = Scene::create();
    // Something that moves every step, so that every step's frame differs from the last.
    Node* moving = scene->addChild(Sprite::create("moving.png"));
    moving->schedule("move", [moving](float) { moving->setPosition(moving->getPosition() + Vec2{1, 0}); });
    harness.runScene(scene);
    std::string why;
    std::unique_ptr<Window> window = Window::open({1080, 1920}, 0.25, &why);
    ASSERT_TRUE(window) << why;
    int loops = 0, lateLoops = 0, overdrawn = 0;
    long steps = 0;
    double lastTime = harness.now();
    std::uint64_t lastVersion = Renderer::instance().frameVersion();
    playInWindow(harness, *window, Script{}, harness.now() + 1.0, 1.0, [&] {
        // What the last loop stepped and drew (its first few draw their canvas whole besides).
        const long stepped = std::lround((harness.now() - lastTime) * 60);
        const std::uint64_t drawn = Renderer::instance().frameVersion() - lastVersion;
        if (++loops > 4) {
            lateLoops += stepped > 1;
            if (drawn > 1) ++overdrawn;
            steps += stepped;
        }
        lastTime = harness.now();
        lastVersion = Renderer::instance().frameVersion();
        if (loops % 4 == 0) SDL_Delay(45);  // this loop runs late: the next one catches up
    });
    EXPECT_GT(lateLoops, 2) << "loops that caught up with several steps";
    EXPECT_GT(steps, loops - 4) << "more steps than loops";
    EXPECT_EQ(overdrawn, 0) << "loops that drew more than the one frame they show";
}

// The window starts no larger than the screen's usable area (SDL's dummy display: 1024 × 768),
// in its frame's shape; a window that fits starts at the size asked for.
TEST(WindowSize, TheWindowStartsWithinTheScreensUsableAreaInItsFramesShape) {
    testsupport::DummyVideo video;
    ASSERT_TRUE(video.ok()) << video.error();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    struct Case {
        Size frame;
        double scale;
        int w, h;
    } cases[] = {
        {{1440, 1920}, 1.0, 576, 768},   // a 1920-line frame asked for at its own size
        {{1080, 1440}, 1.0, 576, 768},
        {{1440, 1920}, 0.45, 576, 768},  // the window's default, 648 × 864, on a 768-line screen
        {{1440, 1920}, 0.2, 288, 384},   // fits: as asked
        {{2000, 600}, 1.0, 1024, 307},   // a wide frame is held by the screen's width
    };
    for (const Case& c : cases) {
        std::string why;
        std::unique_ptr<Window> window = Window::open(c.frame, c.scale, &why);
        ASSERT_TRUE(window) << why;
        int w = 0, h = 0;
        SDL_GetWindowSize(window->sdlWindow(), &w, &h);
        EXPECT_EQ(w, c.w) << c.frame.width << "x" << c.frame.height << " at " << c.scale;
        EXPECT_EQ(h, c.h) << c.frame.width << "x" << c.frame.height << " at " << c.scale;
        EXPECT_LE(w, usable.w);
        EXPECT_LE(h, usable.h);
    }
}

// The window's dialogs wrap their text to the window they are drawn in: on any window from
// 320 × 240 up, every line lies inside the dialog's box, above its buttons, and the box inside
// the window, with the whole text shown (a long folder name cut where it must be).
TEST_F(WindowTest, ADialogsTextFitsTheWindowItIsDrawnInDownTo320x240) {
    const std::string folder = "/home/a-player-with-a-rather-long-name/Pictures/Corvalis";
    window->showSharedPicture(folder + "/Corvalis-2027-01-04-02-45-10.png");
    const std::string text = window->dialogText();
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_font_face(cr, overlayFontFace());
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{320, 240}, {240, 320}, {432, 768}, {1024, 768}, {2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Window::DialogLayout l = window->dialogLayout(w, h);
        EXPECT_GE(l.box.getMinX(), 0);
        EXPECT_GE(l.box.getMinY(), 0);
        EXPECT_LE(l.box.getMaxX(), w);
        EXPECT_LE(l.box.getMaxY(), h);
        EXPECT_GE(l.yes.getMinY(), l.box.getMinY());
        EXPECT_LE(l.yes.getMaxY(), l.box.getMaxY());
        EXPECT_GE(l.textSize, 5) << "text too small to read";
        cairo_set_font_size(cr, l.textSize);
        std::string shown;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, l.lines[i].c_str(), &e);
            EXPECT_LE(l.box.getMinX() + l.unit + e.x_advance, l.box.getMaxX()) << "line " << i << " runs out: " << l.lines[i];
            const double baseline = l.firstBaseline + l.lineStep * double(i);
            EXPECT_LE(baseline + l.textSize * 0.3, l.yes.getMinY()) << "line " << i << " under the button: " << l.lines[i];
            shown += l.lines[i];
        }
        std::string all;
        for (char ch : text)
            if (ch != '\n' && ch != ' ') all += ch;
        std::string seen;
        for (char ch : shown)
            if (ch != ' ') seen += ch;
        EXPECT_EQ(seen, all) << "the whole text";
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
}
