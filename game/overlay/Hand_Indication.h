// The activities' effect layer at drawing order 100: the item burst with its sound after a tool
// step or an item choice, and the falling stars when a level is finished. The spa has one
// (`SV_Indication`), makeup and dress-up two each, so that two bursts can start together.
//
// Declared here for the activities to build on; the overlay's issue fills it.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class ParticleEmitter;
}

class Hand_Indication : public engine::Layer {
public:
    // Null when the layer cannot be initialised.
    static engine::RefPtr<Hand_Indication> create();

    // One celebration at `at` (window points, in the layer's space) after `delay` seconds:
    // `stars` gives the falling stars ("fallingstar.plist", silent), otherwise the item burst
    // ("toolComplete.plist", then "tool_particle.mp3"). Each call adds a new emitter; the older
    // ones stay attached.
    void Particle(engine::Vec2 at, float delay, bool stars);

    engine::ParticleEmitter* Tool_Particle = nullptr;  // the latest item burst
    engine::ParticleEmitter* Star_Particle = nullptr;  // the latest falling stars

protected:
    Hand_Indication() = default;
};
