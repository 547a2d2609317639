// Small builders for the nodes every screen makes the same way. They take any parent node (a
// scene layer, a tool page, a character layer, a thumbnail), name the node after its member so
// that dumps read in the game's own words, and return a plain pointer: the parent owns it.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
class ParticleEmitter;
}  // namespace engine

namespace nodes {

// A sprite of `file` named `member`, at `position`, at the natural size on screen (scale X
// factor, Y factor), added to `parent` at drawing order `z`.
engine::Sprite* addMemberSprite(engine::Node* parent, const std::string& member, const std::string& file,
                                engine::Vec2 position, int z = 0);
// The navigation screens' `Burst_Emitter`: "toolComplete.plist" waiting stopped at `Far_Point`,
// at the average factor, drawing order 10; a tap moves it and restarts it for one burst.
engine::ParticleEmitter* addBurstEmitter(engine::Node* parent);

}  // namespace nodes
