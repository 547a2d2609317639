#include "game/bridge/BridgeClass.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/scene/Director.h"

#ifndef CORVALIS_APP_ACTIVITY_CLASS
#define CORVALIS_APP_ACTIVITY_CLASS "org/corvalis/game/AppActivity"
#endif

using engine::AdsPlugin;

const char* const AppActivityClassName = CORVALIS_APP_ACTIVITY_CLASS;
// Their launch values are their rows' in the globals table (app/Globals.cpp).
float heightY;
bool adShown;
bool BridgeClass::isAdShowing;

namespace {
engine::HostEnvironment* g_host = nullptr;
// Held by one manual reference, not by a static smart pointer: a static destructor at exit
// could run after the engine's managers are gone, and the plug-in still points at it.
BridgeClass* g_installed = nullptr;
}

engine::HostEnvironment& hostEnvironment() { return g_host ? *g_host : engine::HostEnvironment::instance(); }
void setHostEnvironment(engine::HostEnvironment* env) { g_host = env; }

BridgeClass::BridgeClass() { setName("BridgeClass"); }

BridgeClass* BridgeClass::installedListener() { return g_installed; }

float BridgeClass::scaleMyView() {
    AdsPlugin& ads = AdsPlugin::instance();
    isAdShowing = ads.isAvailable("home");
    if (isAdShowing && adShown) {
        const float B = float(ads.getBannerHeight(""));
        const float H = engine::Director::instance().getVisibleSize().height;
        // Single precision, in this order, so every scene gets the very same factor.
        const float a = B * H;
        const float b = a / heightY;
        const float c = b / H;
        // A banner as tall as the frame (or taller) leaves the scene nothing, never less: a
        // negative scale would turn it upside down out of the window.
        return std::clamp(1.0f - c, 0.0f, 1.0f);
    }
    return 1.0f;
}

void BridgeClass::scaleAfterAd() {
    BridgeClass* fresh = new BridgeClass();
    fresh->retain();
    AdsPlugin::instance().setListener(fresh);
    BridgeClass* previous = g_installed;
    g_installed = fresh;
    if (previous) previous->release();
}

void BridgeClass::adViewDidReceiveAd(const std::string& name) {
    if (name == "home") showAd();
}

void BridgeClass::showAd() {
    adShown = true;
    AdsPlugin::instance().show("home");
}

void BridgeClass::admobFullAd() { AdsPlugin::instance().show("gameover"); }

void BridgeClass::rewardAd() { AdsPlugin::instance().show("rewarded"); }

void BridgeClass::MoreGame() { engine::Application::openURL(kMoreAppsUrl); }

void BridgeClass::exitGame() {
    // A host without the method: nothing happens, no message, no retry.
    hostEnvironment().callStaticVoidMethod(AppActivityClassName, "popup1", "()V");
}

void BridgeClass::ShareMyImage() {
    engine::platformLog(engine::LogPriority::Debug, "BridgeClass", "Share Image Android JNI");
    engine::platformLog(engine::LogPriority::Debug, "BridgeClass", "Share Image Android");
    hostEnvironment().callStaticVoidMethod(AppActivityClassName, "ShareImageAndroidJNI", "(Ljava/lang/String;)V",
                                           std::string("ScreenShot.png"));
}

std::vector<engine::HostMethodSpec> BridgeClass::hostMethods() {
    return {{"popup1", "()V", engine::HostDuty::ExitPrompt},
            {"ShareImageAndroidJNI", "(Ljava/lang/String;)V", engine::HostDuty::ShareImage}};
}

std::vector<engine::AdPlacement> BridgeClass::adPlacements() {
    return {{"home", engine::AdKind::Banner},
            {"gameover", engine::AdKind::FullScreen},
            {"rewarded", engine::AdKind::Rewarded}};
}
