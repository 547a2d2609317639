// The window front end on SDL's dummy video driver: mouse events pushed through SDL's own queue
// become touches at the right place, whatever the window's size; keys and minimising too.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Harness.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Seen {
    std::string phase;
    Vec2 design;
};

class Recorder : public Layer {
public:
    static RefPtr<Recorder> create() {
        RefPtr<Recorder> r(new Recorder());
        r->init();
        return r;
    }
    bool init() override {
        Layer::init();
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch* t, Event*) { seen.push_back({"began", t->getLocation()}); return true; };
        l->onTouchMoved = [this](Touch* t, Event*) { seen.push_back({"moved", t->getLocation()}); };
        l->onTouchEnded = [this](Touch* t, Event*) { seen.push_back({"ended", t->getLocation()}); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, this);
        setKeyboardEnabled(true);
        return true;
    }
    void onKeyReleased(KeyCode k, Event*) override {
        if (k == KeyCode::Back) ++backs;
    }
    std::vector<Seen> seen;
    int backs = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        harness = std::make_unique<Harness>();
        RefPtr<Scene> scene = Scene::create();
        recorder = scene->addChild(Recorder::create());
        harness->runScene(scene);
        std::string why;
        window = Window::open({1080, 1920}, 0.45, &why);
        ASSERT_TRUE(window) << why;
    }
    void TearDown() override {
        window.reset();
        harness.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->windowId();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = window->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.windowID = window->windowId();
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->windowId();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // One turn of the window's loop.
    void frame() {
        window->processEvents(*harness);
        harness->stepRealTime(1.0 / 60);
        window->draw(harness->now());
    }

    std::unique_ptr<Harness> harness;
    std::unique_ptr<Window> window;
    Recorder* recorder = nullptr;
};

}  // namespace

TEST_F(WindowTest, AClickIsTouchZeroAtTheDesignPointUnderTheMouse) {
    // 0.45 × 1080 × 1920 = 486 × 864: the frame fills the window.
    const Rect r = window->frameRect();
    EXPECT_NEAR(r.size.width, 486, 0.5);
    EXPECT_NEAR(r.size.height, 864, 0.5);
    push(SDL_MOUSEBUTTONDOWN, 243, 432);  // the middle
    push(SDL_MOUSEMOTION, 486, 0);        // the top-right corner
    push(SDL_MOUSEBUTTONUP, 486, 0);
    frame();
    ASSERT_EQ(recorder->seen.size(), 3u);
    EXPECT_EQ(recorder->seen[0].phase, "began");
    EXPECT_NEAR(recorder->seen[0].design.x, 384, 0.5);
    EXPECT_NEAR(recorder->seen[0].design.y, 512, 0.5);
    EXPECT_EQ(recorder->seen[1].phase, "moved");
    EXPECT_NEAR(recorder->seen[1].design.x, 768, 0.5);
    EXPECT_NEAR(recorder->seen[1].design.y, 1024, 0.5);
    EXPECT_EQ(recorder->seen[2].phase, "ended");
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
    EXPECT_TRUE(recorder->seen.empty());
    push(SDL_MOUSEBUTTONDOWN, int(r.origin.x + r.size.width / 4), 450);
    push(SDL_MOUSEBUTTONUP, int(r.origin.x + r.size.width / 4), 450);
    frame();
    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_NEAR(recorder->seen[0].design.x, 192, 2);
    EXPECT_NEAR(recorder->seen[0].design.y, 512, 2);
}

TEST_F(WindowTest, EscapeAndBackspaceAreTheBackKey) {
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_a);
    frame();
    EXPECT_EQ(recorder->backs, 2);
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
    EXPECT_TRUE(recorder->seen.empty());
    pushKey(SDLK_RETURN);
    frame();
    EXPECT_TRUE(yes);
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
