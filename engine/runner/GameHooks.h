// What the game hands the runner about itself: its globals (shown in dumps, put back to their
// launch values by every new session), the ranges of those globals and the names of its scenes
// (which the monkey checks).
#pragma once

#include <functional>

#include "engine/base/GameManifest.h"
#include "engine/base/Trace.h"

namespace engine {

// The game registers its globals for dumps, and how to put them back to their launch values.
void setGlobalsProvider(std::function<Json()> provider);
void setGlobalsReset(std::function<void()> reset);
// The game's globals as a JSON object (empty without a provider).
Json globalsJson();
// Puts the game's globals back to their launch values (nothing without a reset); every new
// session does.
void resetGameGlobals();
// The game's ranges and scene names (empty until the game sets them).
void setGameManifest(GameManifest manifest);
const GameManifest& gameManifest();

}  // namespace engine
