/*
 * Maintains the scene graph: who owns whom, in which order siblings stand, and which nodes run.
 * Adding goes through contentParent to attachChild, which places the child by z-order and enters
 * it if the parent is running; removing exits the child first and unlinks it afterwards. Entering
 * and exiting walk the subtree, and an exit strips the node of its actions, timers and listeners.
 * Children are owned through RefPtr while parent_ is a plain pointer, so parent_ has to be reset
 * wherever the link ends. Drawing and touch order both rest on children_ staying sorted.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

Node::Node() { ++liveCount_; }

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::~Node() {
    --liveCount_;
    // Nothing may keep pointing at a destroyed node: its actions, timers and listeners go with it.
    ActionManager::instance().removeAllFromTarget(this);
    Scheduler::instance().unscheduleAll(this);
    EventDispatcher::instance().removeListenersForNode(this);
    // A child held elsewhere outlives this node and must not keep a pointer to it.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Node::addChild(Node* child, int localZOrder) {
    // The target node asks its own contentParent in turn, so nested containers resolve down to the
    // innermost one.
    if (Node* to = contentParent(); to != this) {
        to->addChild(child, localZOrder);
        return;
    }
    attachChild(child, localZOrder);
}

// Ignores a null child, the node itself and a child that already has a parent; moving a child
// means removing it first. The z-order and parent are set before the insertion, which reads the
// z-order, and onEnter comes last so that the child enters with its place in the tree settled.
void Node::attachChild(Node* child, int localZOrder) {
    if (!child || child->parent_ || child == this) return;
    RefPtr<Node> keep(child);
    child->localZ_ = localZOrder;
    child->parent_ = this;
    insertInOrder(keep);
    if (running_) child->onEnter();
}

// The child is erased before the search, so its changed z-order cannot upset the sorted range
// upper_bound needs. With siblings at 0, 0, 1, a child at 0 lands at index 2, just before the 1.
// Callers pass a RefPtr of their own, not an element of children_, as the erase would overwrite or
// destroy that element.
void Node::insertInOrder(const RefPtr<Node>& child) {
    std::erase(children_, child);
    // After every child with a z-order not above this one: (z, order of adding).
    auto it = std::upper_bound(children_.begin(), children_.end(), child->localZ_,
                               [](int z, const RefPtr<Node>& n) { return z < n->localZ_; });
    children_.insert(it, child);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the attach, so the child's onEnter already sees its tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child) {
    if (Node* from = contentParent(); from != this) {
        from->removeChild(child);
        return;
    }
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(child);  // survive until the exit notifications are done
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return;
    // The child exits while still linked, so its handlers can reach the parent.
    if (child->running_) child->onExit();
    // An exit call-back may have taken the child out already (or its siblings with it).
    it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    if (Node* from = contentParent(); from != this) {
        from->removeAllChildren();
        return;
    }
    // The list is moved out first: a removeChild from an exit handler then finds nothing to erase,
    // and a child added by one goes into the new list and stays. `old` keeps the children alive
    // until the loop is done.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        if (c->running_) c->onExit();
        c->parent_ = nullptr;
    }
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // The temporary RefPtr keeps this node alive while insertInOrder takes it out of the parent's
    // list.
    if (parent_) parent_->insertInOrder(RefPtr<Node>(this));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (Node* in = contentParent(); in != this) {
        in->reorderChild(child, localZOrder);
        return;
    }
    if (child && child->parent_ == this) child->setLocalZOrder(localZOrder);
}

// Looks at this node's direct children only and does not go through contentParent, so content kept
// in an inner node is not found from the container. With equal names the first in sibling order
// wins.
Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

// A node counts as its own ancestor; null gives false.
bool Node::isAncestorOf(const Node* n) const {
    for (; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

// With size 100x50, anchor (0.5, 0.5) and position (200, 100), anchorPx is (50, 25) and the local
// corner (0, 0) lands at (150, 75); at scale 2 it lands at (100, 50). When the anchor is ignored
// for position, the origin becomes (250, 125), which puts the unscaled corner exactly at (200,
// 100).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 origin = ignoreAnchorForPosition_ ? position_ + anchorPx : position_;
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    if (rotation_ != 0) t = t * AffineTransform::rotationClockwise(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) t = t * AffineTransform::scaling(scaleX_, scaleY_);
    if (anchorPx.x != 0 || anchorPx.y != 0) t = t * AffineTransform::translation(-anchorPx.x, -anchorPx.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the point passes through the nearest parent
    // first.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

void Node::onEnter() {
    // Set before the children enter: a child added by a handler meanwhile is entered by
    // attachChild, and the test below keeps it from entering twice. An override must call this
    // one, or the subtree never starts running.
    running_ = true;
    enteredFrame_ = Scheduler::instance().frame();
    // Copy: a child's onEnter may add or remove siblings.
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Children exit first, while this node still counts as running. Cleanup comes last, so it also
// removes listeners that a child's exit handler added to this node.
void Node::onExit() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->running_) c->onExit();
    running_ = false;
    cleanup();
}

// Listeners are unregistered, not paused, so a node that enters again must add them anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    EventDispatcher::instance().removeListenersForNode(this);
}

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) return nullptr;
    ActionManager::instance().addAction(action, this);
    return action.get();
}

void Node::stopAllActions() { ActionManager::instance().removeAllFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::instance().removeAction(action, this); }
void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }

void Node::schedule(const std::string& key, std::function<void(float)> everyFrame) {
    Scheduler::instance().schedule(this, key, std::move(everyFrame), 0, false);
}
void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    Scheduler::instance().schedule(this, key, std::move(fn), delay, true);
}
void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }
void Node::unscheduleAll() { Scheduler::instance().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(this, key); }

void Node::visit(DrawContext& ctx, const AffineTransform& parentToDesign) {
    if (!visible_) return;
    const AffineTransform t = parentToDesign * getNodeToParentTransform();
    size_t i = 0;
    // Since children_ is sorted, one index splits it: with children at -1, 0 and 2, the order is
    // -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(ctx, t);
    draw(ctx, t);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, t);
}

void Node::draw(DrawContext&, const AffineTransform&) {}

// Must keep the same order as visit, because the dispatcher ranks listeners by it. Visibility is
// not tested here or in the dispatch, so a listener on a hidden running node is still offered
// touches.
void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn) {
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->forEachInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->forEachInDrawOrder(fn);
}

}  // namespace engine
