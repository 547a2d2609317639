// Runs every started action once per frame step, in the order they were started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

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
