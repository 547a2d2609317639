// Input dispatch. One app-wide switch: events arriving while it is off are dropped, not queued
// (including the end of a touch that began while it was on). One-by-one touch listeners carry
// the scene-graph priority of a node and are live only while that node runs: a touch begin is
// offered from the node drawn last to the node drawn first; a listener that returns true claims
// the touch and receives its moves and end; a swallowing listener stops the offer. Every touch
// id is dispatched on its own. Key-released listeners all hear the key (frontmost first).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Touch.h"

namespace engine {

class Node;

class EventListenerTouchOneByOne : public RefCounted {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return makeRef<EventListenerTouchOneByOne>(); }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

class EventListenerKeyboard : public RefCounted {
public:
    static RefPtr<EventListenerKeyboard> create() { return makeRef<EventListenerKeyboard>(); }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    bool registered_ = false;
    Node* node_ = nullptr;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    static EventDispatcher& instance();

    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerTouchOneByOne>& l, Node* node);
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerKeyboard>& l, Node* node);
    void removeEventListener(EventListenerTouchOneByOne* l);
    void removeEventListener(EventListenerKeyboard* l);
    void removeListenersForNode(Node* node);

    // The app-wide switch. Traced as "dispatch" whenever it changes.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Delivery, called from the frame step. `location` in design points.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(KeyCode key, bool pressed);

    // Hands a claimed touch from one listener to another (a list taking over from a button).
    void transferClaim(int touchId, EventListenerTouchOneByOne* from, EventListenerTouchOneByOne* to);
    // The touch currently down with this id, or null.
    Touch* activeTouch(int id) const;

    size_t touchListenerCount() const { return touch_.size(); }
    // The nodes of the enabled touch listeners (whether their node runs or not).
    std::vector<Node*> touchListenerNodes() const;
    void clear();

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimed;
    };
    std::vector<RefPtr<EventListenerTouchOneByOne>> orderedTouchListeners() const;
    std::vector<RefPtr<EventListenerTouchOneByOne>> touch_;
    std::vector<RefPtr<EventListenerKeyboard>> keys_;
    std::map<int, ActiveTouch> active_;
    bool enabled_ = true;
};

}  // namespace engine
