// The skeleton every screen follows, written once: creation of the scene around its layer, the
// input switch, the back key, the banner squeeze and the end of set-up. Each screen class
// declares its own members (`Touch_Enable`, `viewScale`, `KeyBackOn`, ...) and they call these
// functions; there is no common game base class.
//
// The templates take the screen's layer and call its members: `viewScale`, `KeyBackOn`,
// `Touch_Enable`, `Touch_Disable` and the three touch handlers.
//
// Sounds and praise are in Sounds.h, node helpers in NodeHelpers.h, the button pulse in
// ButtonPulse.h.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/Scene.h"

namespace skeleton {

// createScene: an empty scene with the screen's layer as its only child. The layer is set up
// first; when its set-up fails it is released and the scene stays empty.
template <class L>
engine::RefPtr<engine::Scene> createSceneWith(engine::RefPtr<L> layer) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (layer && layer->init()) scene->addChild(layer);
    return scene;
}

// create: the layer after its set-up, or null when the set-up fails.
template <class L>
engine::RefPtr<L> createLayerWith(engine::RefPtr<L> layer) {
    return layer && layer->init() ? layer : nullptr;
}

// Input, for the whole app at once: the dispatcher is shared by every listener.
void touchEnable();
void touchDisable();
// Lets the layer hear the back key.
void keyBackOn(engine::Layer* layer);
// The banner squeeze: the layer's vertical scale from the bridge's arithmetic.
void viewScale(engine::Layer* layer);
// A touch in the layer's own space: view point → design point → the layer's node space. The
// hit tests compare it with the children's boxes, so the banner squeeze does not disturb them.
engine::Vec2 touchPoint(const engine::Layer* layer, const engine::Touch* touch);

// The back key from 2.0 s on, so that a press during the incoming fade is ignored.
template <class L>
void scheduleKeyBackOn(L* layer) {
    layer->scheduleOnce("KeyBackOn", [layer](float) { layer->KeyBackOn(); }, 2.0f);
}

// The activities' Scale_View and Scale_Full, around a screen capture: the squeeze now and every
// frame again, or cancelled with the full height.
template <class L>
void scaleView(L* layer) {
    layer->viewScale();
    layer->schedule("viewScale", [layer](float) { layer->viewScale(); });
}

template <class L>
void scaleFull(L* layer) {
    layer->unschedule("viewScale");
    layer->setScaleY(1.0f);
}

template <class L>
void startBannerScaling(L* layer) {
    layer->setAnchorPoint({0.5f, 1.0f});
    scaleView(layer);
}

template <class L>
void registerTouchListener(L* layer) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
    listener->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
    listener->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
    engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, layer);
}

template <class L>
void holdInputForFirstSecond(L* layer) {
    layer->Touch_Disable();
    layer->scheduleOnce("Touch_Enable", [layer](float) { layer->Touch_Enable(); }, 1.0f);
}

// End of set-up: the back key after 2.0 s; the anchor at the middle of the top edge so the
// banner squeeze frees a strip at the bottom; viewScale now and every frame; the touch listener;
// input off for the first second.
template <class L>
void finishSetUp(L* layer) {
    scheduleKeyBackOn(layer);
    startBannerScaling(layer);
    registerTouchListener(layer);
    holdInputForFirstSecond(layer);
}

}  // namespace skeleton
