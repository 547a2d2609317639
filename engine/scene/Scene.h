// Scene: the root of one screen. Layer: a full-window node whose position is its bottom-left
// corner (its anchor only pivots scale and rotation) and which can hear the keyboard.
#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    const char* typeName() const override { return "Scene"; }
    // The name the trace uses: the scene layer's (first child's) name, else the scene's own.
    std::string traceName() const;

protected:
    Scene();
};

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    // Sets the layer up: the visible size as content size. Game layers override and call it first.
    virtual bool init();
    const char* typeName() const override { return "Layer"; }

    // Key handling: while on, the layer's onKeyReleased hears every released key.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyListener_ != nullptr; }
    virtual void onKeyPressed(KeyCode, Event*) {}
    virtual void onKeyReleased(KeyCode, Event*) {}

protected:
    Layer();
    void cleanup() override;

private:
    RefPtr<EventListenerKeyboard> keyListener_;
};

}  // namespace engine
