/*
 * Connects the game's screens, globals and guided play to the engine; registration and reset
 * install the same scene table, so both leave the same screens in place.
 */
#include "game/GameRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Ads.h"
#include "engine/runner/GameHooks.h"
#include "game/PlayGuide.h"
#include "game/app/Globals.h"
#include "game/app/SceneFactories.h"
#include "game/bridge/BridgeClass.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Screen.h"
#include "game/screens/loading_add.h"

namespace {
constexpr scenes::Factories kGameScenes{
    .title = &Main_Screen::createScene, .adLoading = &loading_add::createScene, .activity = &createActivityScene};
}  // namespace

void registerGame() {
    scenes::registerFactories(kGameScenes);
    engine::setGlobalsProvider(gameGlobalsJson);
    engine::setGlobalsReset(resetGame);
    // gameManifest() leaves the guide unset, so it is added here, before the manifest is moved
    // away.
    engine::GameManifest manifest = gameManifest();
    manifest.guide = Play_Guide;  // the monkey's guided play (--pct-guided)
    engine::setGameManifest(std::move(manifest));
    engine::RatePlugin::instance().setStorePage(kStorePageUrl);
}

// Leaves the manifest and both globals hooks as registered.
void resetGame() {
    resetGameGlobals();
    scenes::registerFactories(kGameScenes);  // a test's stand-in activities go
}
