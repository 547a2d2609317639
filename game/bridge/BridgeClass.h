// Every call from the game into the outside world: the ads plug-in (banner "home", full-screen
// "gameover", rewarded "rewarded"), the store page of the maker's apps, and the host activity's
// static methods (exit prompt, share of a captured image). It also owns the banner arithmetic
// that squeezes each scene above the bottom banner. Scenes use the static operations; an object
// exists only to hear the ads plug-in's call-backs.
//
// The bridge is the game's lowest folder: it reads the shared state its arithmetic and host calls
// need (declared here, with `BridgeClass::isAdShowing`) and includes nothing else of the game.
// app/Globals.h declares the rest of the shared state and lists these four in the globals table.
#pragma once

#include <string>
#include <vector>

#include "engine/base/GameManifest.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Host.h"
#include "engine/scene/Scene.h"

// Class of the host activity whose static methods the bridge calls (a build setting).
extern const char* const AppActivityClassName;
// Screen and advertising (see BridgeClass::scaleMyView).
extern float heightY;      // frame height in pixels, recorded at start-up
extern bool adShown;       // the banner has been asked to show

class BridgeClass : public engine::Layer, public engine::AdsListener {
public:
    // The banner placement is loaded and available; refreshed by every scaleMyView call.
    static bool isAdShowing;

    // The vertical scale that keeps a scene above the banner: 1 − banner height / frame height
    // while the banner is shown and available, 1 otherwise.
    static float scaleMyView();
    // Installs a fresh listener on the ads plug-in. Only the installed one is kept alive: the
    // listener it replaces is released, so repeated visits to the title do not pile up objects.
    static void scaleAfterAd();
    static void showAd();
    static void admobFullAd();
    static void rewardAd();
    static void MoreGame();
    static void exitGame();
    static void ShareMyImage();

    // What the bridge calls, for the game's manifest: the host activity's static methods (with
    // what the desktop does for each) and the ad placements with their kinds.
    static std::vector<engine::HostMethodSpec> hostMethods();
    static std::vector<engine::AdPlacement> adPlacements();

    // The listener currently installed by scaleAfterAd (null before the first call).
    static BridgeClass* installedListener();

    void adViewDidReceiveAd(const std::string& name) override;

private:
    BridgeClass();
};

// The host environment the native start-up entry was given, through which the bridge reaches the
// host activity's static methods (the engine's own when none was given).
engine::HostEnvironment& hostEnvironment();
void setHostEnvironment(engine::HostEnvironment* env);

// The store page that lists the maker's other apps.
inline constexpr const char* kMoreAppsUrl = "https://play.google.com/store/apps/developer?id=Corvalis+Games";
// The game's own page in the store, where the rate prompt's "Rate" leads (the rate-prompt
// plug-in's configuration).
inline constexpr const char* kStorePageUrl = "https://play.google.com/store/apps/details?id=org.corvalis.game";
