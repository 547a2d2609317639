/*
 * Configures each node fully before attaching it; the local reference ends on return, so the
 * parent's keeps the node alive.
 */
#include "game/app/NodeHelpers.h"

#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignScale.h"

using namespace engine;

namespace nodes {

Sprite* addMemberSprite(Node* parent, const std::string& member, const std::string& file, Vec2 position, int z) {
    RefPtr<Sprite> sprite = Sprite::create(file);
    sprite->setName(member);
    sprite->setPosition(position);
    sprite->setScale(DesignScale::xFactor(), DesignScale::yFactor());
    // The result is borrowed: it must not be used once the parent has dropped the sprite.
    return parent->addChild(sprite, z);
}

ParticleEmitter* addBurstEmitter(Node* parent) {
    RefPtr<ParticleEmitter> burst = ParticleEmitter::create("toolComplete.plist");
    burst->setName("Burst_Emitter");
    burst->setPosition(Far_Point);
    burst->setScale(DesignScale::averageFactor());
    // Stopped before it joins the scene, so it emits nothing until restarted.
    burst->stopSystem();
    return parent->addChild(burst, 10);
}

}  // namespace nodes
