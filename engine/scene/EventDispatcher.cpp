/*
 * Keeps the registered touch and key listeners and delivers input to them, front to back. A touch
 * begin builds a fresh Touch, offers it along the ordered listeners and records the claimants
 * under the touch id; later reports for that id go to the recorded claimants without a new
 * ordering. Handlers may remove listeners, take nodes out of the scene or clear the dispatcher, so
 * the delivery loops run over copies and test registered_ before they use node_. That test is
 * enough because Node's destructor removes the node's listeners: a registered listener has a live
 * node.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

Vec2 Touch::getLocationInView() const { return Director::instance().convertToUI(current_); }
Vec2 Touch::getPreviousLocationInView() const { return Director::instance().convertToUI(previous_); }
Vec2 Touch::getStartLocationInView() const { return Director::instance().convertToUI(start_); }

EventDispatcher& EventDispatcher::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

// The dispatcher shares ownership of the listener but holds the node as a plain pointer. A
// listener serves one node at a time: a second add is ignored until it has been removed. New
// listeners go to the back, which frontToBack relies on to tell newer from older.
void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerTouchOneByOne>& l, Node* node) {
    if (!l || !node || l->registered_) return;
    l->node_ = node;
    l->registered_ = true;
    touch_.push_back(l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerKeyboard>& l, Node* node) {
    if (!l || !node || l->registered_) return;
    l->node_ = node;
    l->registered_ = true;
    keys_.push_back(l);
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* l) {
    if (!l) return;
    // Cleared before the erases, which may drop the last reference to l; after them only its
    // address is compared. A delivery loop that still holds l in its copy sees the flag and skips
    // it.
    l->registered_ = false;
    std::erase_if(touch_, [&](const auto& p) { return p.get() == l; });
    for (auto& [id, a] : active_) std::erase_if(a.claimed, [&](const auto& p) { return p.get() == l; });
}

void EventDispatcher::removeEventListener(EventListenerKeyboard* l) {
    if (!l) return;
    l->registered_ = false;
    std::erase_if(keys_, [&](const auto& p) { return p.get() == l; });
}

void EventDispatcher::removeListenersForNode(Node* node) {
    // Collected first, because removeEventListener erases from the very list being walked.
    std::vector<RefPtr<EventListenerTouchOneByOne>> t;
    for (auto& l : touch_)
        if (l->node_ == node) t.push_back(l);
    for (auto& l : t) removeEventListener(l.get());
    std::vector<RefPtr<EventListenerKeyboard>> k;
    for (auto& l : keys_)
        if (l->node_ == node) k.push_back(l);
    for (auto& l : k) removeEventListener(l.get());
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Trace::instance().emit("dispatch", {{"enabled", enabled}});
}

// Listeners ordered front to back: the node drawn last first; on one node, the newest first.
template <class L>
static std::vector<RefPtr<L>> frontToBack(const std::vector<RefPtr<L>>& all) {
    std::unordered_map<const Node*, int> drawIndex;
    int i = 0;
    Director::instance().forEachNodeInDrawOrder([&](Node* n) { drawIndex[n] = i++; });
    std::vector<std::pair<int, RefPtr<L>>> live;
    // Walking backwards puts newer listeners first, and the stable sort keeps that order within a
    // node. With a1, b1, a2 added in turn, A drawn at 0 and B at 3, the walk gives a2, b1, a1 and
    // the sort b1, a2, a1. A running node missing from the draw order gets -1 and so comes last.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const Node* n = (*it)->getNode();
        if (!n || !n->isRunning()) continue;
        auto f = drawIndex.find(n);
        live.emplace_back(f == drawIndex.end() ? -1 : f->second, *it);
    }
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RefPtr<L>> out;
    for (auto& [idx, l] : live) out.push_back(l);
    return out;
}

std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::orderedTouchListeners() const {
    return frontToBack(touch_);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    // A dropped begin makes no entry, while a dropped move keeps the claims and leaves the touch's
    // location as it was.
    if (!enabled_) {
        // Dropped; a touch whose end is dropped is forgotten so that nothing stays claimed.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) active_.erase(id);
        return;
    }
    if (phase == TouchPhase::Began) {
        ActiveTouch& a = active_[id];
        a.touch = makeRef<Touch>(id, location);
        a.claimed.clear();
        // Keeps the Touch alive through the handlers and serves as its identity: after each call
        // the entry is looked up again, and a missing entry or a different Touch means this begin
        // is over.
        RefPtr<Touch> touch = a.touch;
        for (auto& l : orderedTouchListeners()) {
            if (!l->registered_ || !l->enabled_ || !l->node_->isRunning() || !l->onTouchBegan) continue;
            RefPtr<Node> keepNode(l->node_);  // the handler may take its node out of the scene
            Event ev(EventType::Touch);
            const bool claimed = l->onTouchBegan(touch.get(), &ev);
            auto it = active_.find(id);
            if (it == active_.end() || it->second.touch != touch) return;  // touch reset from a handler
            if (claimed) {
                it->second.claimed.push_back(l);
                if (l->swallow_) break;
            }
            // Stopping the event ends the offer even when this listener did not claim. An
            // unclaimed touch keeps its entry, so activeTouch still finds it until it ends.
            if (ev.isStopped()) break;
        }
        return;
    }
    auto it = active_.find(id);
    if (it == active_.end()) return;  // its begin was dropped or never claimed
    RefPtr<Touch> touch = it->second.touch;
    // Every report moves the touch on, so a finger held still has no delta.
    touch->moveTo(location);
    // Copied because a handler may transfer or remove claims. A listener handed the touch during a
    // move is first called at the next report.
    auto claimed = it->second.claimed;
    // Erased before the handlers run, so activeTouch already returns null inside an end or cancel
    // handler.
    if (phase != TouchPhase::Moved) active_.erase(it);
    for (auto& l : claimed) {
        // The listener's enabled_ flag is tested only at the begin: one disabled after claiming
        // still gets its moves and end.
        if (!l->registered_ || !l->node_->isRunning()) continue;
        RefPtr<Node> keepNode(l->node_);
        Event ev(EventType::Touch);
        if (phase == TouchPhase::Moved) {
            if (l->onTouchMoved) l->onTouchMoved(touch.get(), &ev);
        } else if (phase == TouchPhase::Ended) {
            if (l->onTouchEnded) l->onTouchEnded(touch.get(), &ev);
        } else {
            if (l->onTouchCancelled) l->onTouchCancelled(touch.get(), &ev);
        }
        if (phase == TouchPhase::Moved) {
            // A listener that handed the touch to another one no longer hears it.
            auto again = active_.find(id);
            if (again == active_.end()) break;
        }
    }
}

// No handler is called for either side. A null `to` just drops the claim of `from`, and a `to`
// that already holds the touch is not added twice.
void EventDispatcher::transferClaim(int touchId, EventListenerTouchOneByOne* from, EventListenerTouchOneByOne* to) {
    auto it = active_.find(touchId);
    if (it == active_.end()) return;
    auto& c = it->second.claimed;
    std::erase_if(c, [&](const auto& p) { return p.get() == from; });
    if (to && std::none_of(c.begin(), c.end(), [&](const auto& p) { return p.get() == to; }))
        c.push_back(RefPtr<EventListenerTouchOneByOne>(to));
}

Touch* EventDispatcher::activeTouch(int id) const {
    auto it = active_.find(id);
    return it == active_.end() ? nullptr : it->second.touch.get();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    for (auto& l : frontToBack(keys_)) {
        if (!l->registered_ || !l->node_->isRunning()) continue;
        RefPtr<Node> keepNode(l->node_);
        Event ev(EventType::Keyboard);
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::clear() {
    // Listeners may be held elsewhere; resetting the flag lets them be added again.
    for (auto& l : touch_) l->registered_ = false;
    for (auto& l : keys_) l->registered_ = false;
    touch_.clear();
    keys_.clear();
    active_.clear();
    enabled_ = true;
}

// In order of registration; a node with two enabled listeners appears twice.
std::vector<Node*> EventDispatcher::touchListenerNodes() const {
    std::vector<Node*> nodes;
    for (const auto& l : touch_)
        if (l->isEnabled() && l->getNode()) nodes.push_back(l->getNode());
    return nodes;
}

}  // namespace engine
