// Runs every started action once per frame step, in the order they were started. It lies in the
// scene graph's folder because nodes start and stop their actions through it; the actions
// themselves (engine/action/) lie above the scene graph and act on its nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// What the action manager runs: the base of every action (engine/action/Action.h holds the
// action set). Started on a target, stepped by dt once per frame until it is done.
class Action : public RefCounted {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() {}
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

class ActionManager {
public:
    static ActionManager& instance();

    void addAction(const RefPtr<Action>& action, Node* target);
    void removeAction(Action* action, Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllFromTarget(Node* target);
    // Advances by dt every action whose target runs and that was started before `frame`.
    void update(float dt, std::uint64_t frame);
    size_t size() const;
    void clear();

private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        std::uint64_t frame;
        bool alive;
    };
    void finish(Entry& e);
    void compact();
    std::vector<Entry> entries_;
    int iterating_ = 0;
};

}  // namespace engine
