// The activities' effect layer at drawing order 100: the item burst with its sound after a tool
// step or an item choice, and the falling stars when a level is finished. The spa has one
// (`SV_Indication`), makeup and dress-up two each, so that two bursts can start together.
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
    // ("toolComplete.plist", then "tool_particle.mp3"). Each call adds a new emitter and makes
    // it the member's; the delayed call-back restarts the emitter the member holds when it fires.
    // An emitter no longer held by its member leaves the layer once it shows nothing, so a long
    // visit does not pile up finished effects.
    void Particle(engine::Vec2 at, float delay, bool stars);

    // The latest of each kind; it stays a child of the layer for as long as the layer lives.
    engine::ParticleEmitter* Tool_Particle = nullptr;  // the latest item burst
    engine::ParticleEmitter* Star_Particle = nullptr;  // the latest falling stars

protected:
    Hand_Indication() = default;
};
