// Node: the element of the scene graph. A node has a transform (position, anchor, content size,
// scale, clockwise rotation), opacity (not cascaded), visibility (hides the subtree), a local
// z-order, a name and a tag. Children are kept sorted by (z-order, order of adding) and owned by
// their parent; changing a child's z-order counts as adding it again, so it goes after the
// siblings already at that z-order. Actions and timers of a node run only while it is part of the running scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class DrawContext;

class Node : public RefCounted {
public:
    static RefPtr<Node> create();
    ~Node() override;
    // Nodes alive in the process, in the tree or not: what a leak check counts.
    static std::size_t liveCount() { return liveCount_; }

    // Hierarchy. addChild retains the child; the RefPtr form returns the raw pointer for the
    // game's non-owning members. Every form adds to contentParent(), so a container that keeps
    // its content in an inner node gets it there whichever overload or pointer type is used;
    // removeChild, removeAllChildren and reorderChild work on that same node.
    void addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    template <class T>
    T* addChild(const RefPtr<T>& child, int localZOrder = 0) {
        addChild(static_cast<Node*>(child.get()), localZOrder);
        return child.get();
    }
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    void reorderChild(Node* child, int localZOrder);
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    bool isAncestorOf(const Node* n) const;
    // The node that children added to this one go into: the node itself, or a container's inner
    // node (a scroll list's clipped content).
    virtual Node* contentParent() { return this; }

    // Properties.
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    int getLocalZOrder() const { return localZ_; }
    // A new z-order puts the node after its siblings already at that z-order; the same one
    // again leaves it where it is.
    void setLocalZOrder(int z);
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    // Layers and scenes: the position is the bottom-left corner; the anchor only pivots
    // scale and rotation.
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchorForPosition_ = v; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // Transforms. Local-to-parent: translate(position) · rotate · scale · translate(−anchor·size).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    // The content rectangle through the local transform, axis-aligned, in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // Running state: a node runs while it is in the tree of a scene that has entered.
    bool isRunning() const { return running_; }
    // The frame step in which the node last entered: what was set up on it before starts then,
    // and is first advanced in the step after.
    std::uint64_t enteredFrame() const { return enteredFrame_; }
    virtual void onEnter();
    virtual void onExit();

    // Actions. An action started in frame k is first advanced in frame k+1.
    Action* runAction(const RefPtr<Action>& action);
    template <class A>
    A* runAction(const RefPtr<A>& action) {
        runAction(RefPtr<Action>(action));
        return action.get();
    }
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int getNumberOfRunningActions() const { return runningActions_; }

    // Timers, keyed per node; scheduling a key again replaces it.
    void schedule(const std::string& key, std::function<void(float)> everyFrame);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Drawing: visit draws the subtree in z order (negative z below this node's own content).
    virtual void visit(DrawContext& ctx, const AffineTransform& parentToDesign);
    virtual void draw(DrawContext& ctx, const AffineTransform& nodeToDesign);

    // What the state dump calls the node's type, and the image file it shows (empty for none).
    virtual const char* typeName() const { return "Node"; }
    virtual std::string imageName() const { return {}; }

    // Draw order: calls fn for every node of the subtree in the order it would be drawn
    // (invisible subtrees included), used for touch priority.
    void forEachInDrawOrder(const std::function<void(Node*)>& fn);

    // Bookkeeping for the action manager.
    void adjustRunningActions(int delta) { runningActions_ += delta; }

protected:
    Node();
    // Content added by subclasses during cleanup (timers, listeners) is dropped here.
    virtual void cleanup();
    // Adds to this very node, whatever contentParent() says (a container's own parts).
    void attachChild(Node* child, int localZOrder);
    // Puts a child (already in children_ or not) after every child with a z-order not above its own.
    void insertInOrder(const RefPtr<Node>& child);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool running_ = false;
    bool ignoreAnchorForPosition_ = false;
    int localZ_ = 0;
    int tag_ = -1;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int runningActions_ = 0;
    std::uint64_t enteredFrame_ = 0;

private:
    static inline std::size_t liveCount_ = 0;
};

}  // namespace engine
