#include "game/app/AppShell.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Ads.h"
#include "engine/platform/RenderingView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/Globals.h"
#include "game/app/SceneFactories.h"
#include "game/bridge/BridgeClass.h"

using namespace engine;

namespace {
std::unique_ptr<AppShell> g_appShell;
}

AppShell::AppShell() = default;
AppShell::~AppShell() = default;

void AppShell::requestSurfaceAttributes() {
    SurfaceAttributes attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    RenderingView::setSurfaceAttributes(attrs);
}

bool AppShell::applicationDidFinishLaunching() {
    // The plug-ins' answers are not needed: a failed init or pre-load only means no ads.
    RatePlugin::instance().init(nullptr);
    AdsPlugin& ads = AdsPlugin::instance();
    ads.init();
    ads.cache("home");
    ads.cache("gameover");
    ads.cache("rewarded");

    Director& director = Director::instance();
    if (!director.getView()) director.setView(RenderingView::create("Quillanet"));
    RenderingView* view = director.getView();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);
    // Exact fit: every scene sees a 768 × 1024 window whatever the frame's shape.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);

    const Size frame = view->getFrameSize();
    heightY = frame.height;
    platformLogf(LogPriority::Debug, "AppShell", "(tempScreenSize Height %f)", double(heightY));

    AudioEngine& audio = AudioEngine::instance();
    audio.playBackgroundMusic("Corvalis_bg.mp3", true);
    audio.setBackgroundMusicVolume(0.2f);

    director.runWithScene(scenes::title());
    return true;
}

void AppShell::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
    AudioEngine::instance().pauseBackgroundMusic();
}

// The music volume is left alone: with sound switched off it resumes silent.
void AppShell::applicationWillEnterForeground() {
    Director::instance().startAnimation();
    AudioEngine::instance().resumeBackgroundMusic();
}

void Corvalis_NativeStart(HostEnvironment* env) {
    platformLog(LogPriority::Debug, "main", "native start-up: creating the application");
    setHostEnvironment(env);
    // reset() stores the new object first and destroys the old one after.
    g_appShell.reset(new AppShell());
}

AppShell* appShell() { return g_appShell.get(); }
