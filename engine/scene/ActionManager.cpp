/*
 * Holds started actions with their targets in one list and steps them by index. An ended action is
 * only marked dead; compact() erases it once no update() is walking the list, since a step may
 * start or end other actions. Each live entry counts once in its target's tally of running
 * actions, which finish() or clear() takes back.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Scheduler.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager& ActionManager::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target) {
    if (!action || !target) return;
    action->startWithTarget(target);
    entries_.push_back({target, action, Scheduler::instance().frame(), true});
    target->adjustRunningActions(+1);
}

void ActionManager::finish(Entry& e) {
    e.alive = false;
    if (e.target) e.target->adjustRunningActions(-1);
    // Holds the action through stop(), which may start others and move the list, so `e` is not
    // read afterwards.
    RefPtr<Action> a = e.action;
    a->stop();
}

void ActionManager::removeAction(Action* action, Node* target) {
    for (auto& e : entries_)
        if (e.alive && e.target == target && e.action.get() == action) finish(e);
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            finish(e);
            break;
        }
    compact();
}

void ActionManager::removeAllFromTarget(Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.target != target) continue;
        if (e.alive) finish(entries_[i]);
        entries_[i].target = nullptr;  // never touch this node again
    }
    compact();
}

void ActionManager::update(float dt, std::uint64_t frame) {
    ++iterating_;
    // Entries added while iterating were started in this frame and wait for the next one.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // An action started in frame 10 is first stepped in frame 11. `alive` is tested first
        // because a dead entry's target may be null.
        if (!e.alive || e.frame >= frame || !e.target->isRunning() || e.target->enteredFrame() >= frame) continue;
        // The step may release the node or grow the list: both objects are held, and the entry is
        // looked up again by index.
        RefPtr<Node> keepTarget(entries_[i].target);
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        if (entries_[i].alive && action->isDone()) finish(entries_[i]);
    }
    --iterating_;
    compact();
}

void ActionManager::compact() {
    if (iterating_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

size_t ActionManager::size() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

// Unlike finish(), this drops the actions without calling their stop().
void ActionManager::clear() {
    for (auto& e : entries_)
        if (e.alive && e.target) e.target->adjustRunningActions(-1);
    entries_.clear();
}

}  // namespace engine
