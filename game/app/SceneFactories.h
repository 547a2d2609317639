// The screens that start-up and the overlay lead to, handed over by the game's registration
// (game/GameRegistration.h): app/ and overlay/ lie below screens/ and never name a screen class.
// Asked for before the registration, a scene is not built and the gap is logged once.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace scenes {

using Factory = engine::RefPtr<engine::Scene> (*)();

struct Factories {
    Factory title = nullptr;      // the first scene, run by start-up
    Factory adLoading = nullptr;  // where the overlay's menu button and back key lead
};

void registerFactories(Factories factories);

engine::RefPtr<engine::Scene> title();
engine::RefPtr<engine::Scene> adLoading();

}  // namespace scenes
