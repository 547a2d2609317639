#include "game/GameRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/runner/GameHooks.h"
#include "game/PlayGuide.h"
#include "game/app/Globals.h"
#include "game/app/SceneFactories.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Screen.h"
#include "game/screens/loading_add.h"

void registerGame() {
    scenes::registerFactories({.title = &Main_Screen::createScene, .adLoading = &loading_add::createScene});
    engine::setGlobalsProvider(gameGlobalsJson);
    engine::setGlobalsReset(resetGame);
    engine::GameManifest manifest = gameManifest();
    manifest.guide = Play_Guide;  // the monkey's guided play (--pct-guided)
    engine::setGameManifest(std::move(manifest));
}

void resetGame() {
    resetGameGlobals();
    setActivitySceneFactory(nullptr);
}
