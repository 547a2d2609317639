/*
 * Carries out the skeleton's non-template operations by forwarding to the shared event dispatcher,
 * the layer and the bridge.
 */
#include "game/app/SceneSkeleton.h"

#include "engine/scene/Director.h"
#include "game/bridge/BridgeClass.h"

using namespace engine;

namespace skeleton {

void touchEnable() { EventDispatcher::instance().setEnabled(true); }
void touchDisable() { EventDispatcher::instance().setEnabled(false); }

void keyBackOn(Layer* layer) { layer->setKeyboardEnabled(true); }

// Sets the scale outright instead of multiplying it, so repeating it every frame never compounds
// the squeeze.
void viewScale(Layer* layer) { layer->setScaleY(BridgeClass::scaleMyView()); }

Vec2 touchPoint(const Layer* layer, const Touch* touch) {
    return layer->convertToNodeSpace(touch->getLocation());
}

}  // namespace skeleton
