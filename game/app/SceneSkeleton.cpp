#include "game/app/SceneSkeleton.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Director.h"
#include "game/app/DesignScale.h"
#include "game/bridge/BridgeClass.h"

using namespace engine;

namespace skeleton {

const char* const kPraiseSounds[7] = {"perfect.mp3",   "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                                      "Excellent.mp3", "GOOD_JOB.mp3",  "owsome.mp3"};

void touchEnable() { EventDispatcher::instance().setEnabled(true); }
void touchDisable() { EventDispatcher::instance().setEnabled(false); }

void keyBackOn(Layer* layer) { layer->setKeyboardEnabled(true); }

void viewScale(Layer* layer) { layer->setScaleY(BridgeClass::scaleMyView()); }

Vec2 touchPoint(const Layer* layer, const Touch* touch) {
    const Vec2 gl = Director::instance().convertToGL(touch->getLocationInView());
    return layer->convertToNodeSpace(gl);
}

unsigned playEffect(const std::string& file) { return AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void tapSound() { playEffect("tap button.mp3"); }

unsigned praiseIndex() {
    // 7 × 613566756 = 4294967292: outputs at or above it would favour the low indices.
    constexpr std::uint32_t kBucket = 613566756u;
    constexpr std::uint32_t kLimit = 7u * kBucket;
    std::mt19937& random = sharedRandomEngine();
    std::uint32_t v;
    do {
        v = std::uint32_t(random());
    } while (v >= kLimit);
    return v / kBucket;
}

void appriciation() { playEffect(kPraiseSounds[praiseIndex()]); }

void callAds() {
    if (AdsPlugin::instance().isAvailable("rewarded")) BridgeClass::rewardAd();
    else BridgeClass::admobFullAd();
}

RefPtr<Sequence> pulse(std::vector<ActionPtr> then) {
    const float x = DesignScale::xFactor(), y = DesignScale::yFactor();
    std::vector<ActionPtr> parts{ScaleTo::create(0.2f, 0.9f * x, 0.9f * y), ScaleTo::create(0.2f, x, y)};
    for (auto& a : then) parts.push_back(std::move(a));
    return Sequence::create(std::move(parts));
}

engine::Sprite* addMemberSprite(engine::Layer* layer, const std::string& member, const std::string& file,
                                engine::Vec2 position, int z) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    sprite->setName(member);
    sprite->setPosition(position);
    sprite->setScale(DesignScale::xFactor(), DesignScale::yFactor());
    return layer->addChild(sprite, z);
}

engine::ParticleEmitter* addBurstEmitter(engine::Layer* layer) {
    engine::RefPtr<engine::ParticleEmitter> burst = engine::ParticleEmitter::create("toolComplete.plist");
    burst->setName("Burst_Emitter");
    burst->setPosition(Far_Point);
    burst->setScale(DesignScale::averageFactor());
    burst->stopSystem();
    return layer->addChild(burst, 10);
}

}  // namespace skeleton
