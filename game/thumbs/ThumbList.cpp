#include "game/thumbs/ThumbList.h"

#include "engine/platform/Ads.h"
#include "game/bridge/BridgeClass.h"

using namespace engine;

namespace thumbs {

void callAds() {
    if (AdsPlugin::instance().isAvailable("rewarded")) BridgeClass::rewardAd();
    else BridgeClass::admobFullAd();
}

}  // namespace thumbs
