// The screens that start-up, the overlay and level selection lead to, handed over by the game's
// registration
// (game/GameRegistration.h): app/ and overlay/ lie below screens/ and never name a screen class,
// and the tests stand scenes of their own in for the activities through the same registration.
// Asked for before the registration, a scene is not built and the gap is logged once.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace scenes {

using Factory = engine::RefPtr<engine::Scene> (*)();
using ActivityFactory = engine::RefPtr<engine::Scene> (*)(int level);

struct Factories {
    Factory title = nullptr;      // the first scene, run by start-up
    Factory adLoading = nullptr;  // where the overlay's menu button and back key lead
    ActivityFactory activity = nullptr;  // the scene of a level (1 to kLevelCount), or null
};

void registerFactories(Factories factories);
Factories registeredFactories();

engine::RefPtr<engine::Scene> title();
engine::RefPtr<engine::Scene> adLoading();
// The scene level selection opens for `level`; null for a level without one.
engine::RefPtr<engine::Scene> activity(int level);

}  // namespace scenes
