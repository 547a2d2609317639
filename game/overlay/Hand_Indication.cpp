#include "game/overlay/Hand_Indication.h"

#include "engine/action/Action.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/app/DesignScale.h"
#include "game/app/Sounds.h"

using namespace engine;

RefPtr<Hand_Indication> Hand_Indication::create() {
    RefPtr<Hand_Indication> layer(new Hand_Indication());
    if (!layer->init()) return nullptr;
    layer->setName("Hand_Indication");
    return layer;
}

void Hand_Indication::Particle(Vec2 at, float delay, bool stars) {
    ParticleEmitter*& latest = stars ? Star_Particle : Tool_Particle;
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::create(stars ? "fallingstar.plist" : "toolComplete.plist");
    emitter->setName(stars ? "Star_Particle" : "Tool_Particle");
    emitter->setScale(DesignScale::averageFactor());
    emitter->setPosition(at);
    emitter->stopSystem();
    // The call-backs restart whatever the member holds when they fire, so the emitter it held
    // until now is never started again: it leaves the layer as soon as it shows nothing (at
    // once if it never started, after its last particle otherwise). The newest of each kind
    // always stays, so the member never points at a removed emitter.
    if (latest) latest->setAutoRemoveOnFinish(true);
    latest = addChild(emitter, 0);

    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, stars] {
                                   (stars ? Star_Particle : Tool_Particle)->resetSystem();
                                   if (!stars) sounds::playEffect("tool_particle.mp3");
                               })));
}
