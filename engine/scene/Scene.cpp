/*
 * Sets up scene roots and window-sized layers and links a layer to key events. Both take the
 * Director's visible size, the scene in its constructor and the layer in init(), which create()
 * runs afterwards. keyListener_ doubles as the keyboard's on/off flag.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getVisibleSize());
}

RefPtr<Scene> Scene::create() { return RefPtr<Scene>(new Scene()); }

std::string Scene::traceName() const {
    if (!getChildren().empty() && !getChildren().front()->getName().empty()) return getChildren().front()->getName();
    // An unnamed first child does not end the search; the next named child is used before the
    // scene's own name.
    for (auto& c : getChildren())
        if (!c->getName().empty()) return c->getName();
    return getName();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == isKeyboardEnabled()) return;
    if (enabled) {
        keyListener_ = EventListenerKeyboard::create();
        // Captures a plain this, so the listener must not fire after the layer is gone.
        keyListener_->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
        keyListener_->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keyListener_, this);
    } else {
        EventDispatcher::instance().removeEventListener(keyListener_.get());
        keyListener_.reset();
    }
}

void Layer::cleanup() {
    Node::cleanup();
    // Clearing the pointer lets a later setKeyboardEnabled(true) register a new listener instead
    // of returning early.
    keyListener_.reset();
}

}  // namespace engine
