// Weak references: a non-owning pointer that reads null once its object is destroyed, used like
// a plain pointer.
#include "tests/support/EngineFixture.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

using namespace engine;
using namespace enginetest;

namespace {

// Reads a weak reference to its parent while it is being destroyed with it.
struct Watcher : Node {
    static RefPtr<Watcher> make(WeakRef<Node>* watched, bool* sawNull) {
        RefPtr<Watcher> w(new Watcher());
        w->watched = watched;
        w->sawNull = sawNull;
        return w;
    }
    ~Watcher() override { *sawNull = watched->get() == nullptr; }
    WeakRef<Node>* watched = nullptr;
    bool* sawNull = nullptr;
};

}  // namespace

class WeakRefs : public EngineFixture {};

TEST_F(WeakRefs, ReadNullOnceTheLastOwnerLetsGoAndNotBefore) {
    RefPtr<Node> owner = Node::create();
    Node* raw = owner.get();
    WeakRef<Node> weak = raw;  // assigned from a plain pointer, as the game's globals are
    WeakRef<Node> copy = weak;
    WeakRef<Node> assigned;
    assigned = copy;
    EXPECT_EQ(weak.get(), raw);
    EXPECT_TRUE(weak);
    EXPECT_EQ(weak->referenceCount(), 1) << "a weak reference owns nothing";

    scene->addChild(owner);
    owner.reset();
    EXPECT_EQ(weak.get(), raw) << "the scene still owns it";
    raw->removeFromParent();
    for (const WeakRef<Node>* w : {&weak, &copy, &assigned}) {
        EXPECT_EQ(w->get(), nullptr);
        EXPECT_FALSE(*w);
        EXPECT_TRUE(*w == nullptr);
    }
}

TEST_F(WeakRefs, FollowReassignmentAndClearing) {
    RefPtr<Node> a = Node::create(), b = Node::create();
    WeakRef<Node> ref = a.get();
    ref = b.get();
    a.reset();
    EXPECT_EQ(ref.get(), b.get()) << "the old object's end does not concern it";
    ref = nullptr;
    EXPECT_EQ(ref.get(), nullptr);
    WeakRef<Node> again = b.get();
    b.reset();
    EXPECT_EQ(again.get(), nullptr);
    WeakRef<Node>& self = again;
    again = self;  // self-assignment keeps it sound
    EXPECT_EQ(again.get(), nullptr);
}

// The flag drops before any destructor runs: a child destroyed with its parent already sees the
// parent's weak references null, never a half-destroyed parent.
TEST_F(WeakRefs, AreNullWhileTheObjectsMembersAreDestroyed) {
    WeakRef<Node> parentRef;
    bool sawNull = false;
    {
        RefPtr<Node> parent = Node::create();
        parentRef = parent.get();
        parent->addChild(Watcher::make(&parentRef, &sawNull));
        scene->addChild(parent);
    }
    scene->removeAllChildren();
    EXPECT_TRUE(sawNull);
    EXPECT_EQ(parentRef.get(), nullptr);
}

// The weak references of a whole scene go null with it when it is replaced.
TEST_F(WeakRefs, GoNullWhenTheirSceneIsReplaced) {
    WeakRef<Node> deep;
    {
        RefPtr<Node> layer = Node::create(), leaf = Node::create();
        layer->addChild(leaf);
        scene->addChild(layer);
        deep = leaf.get();
    }
    steps(1);
    ASSERT_NE(deep.get(), nullptr);
    Director::instance().replaceScene(Scene::create());
    scene.reset();
    steps(2);
    EXPECT_EQ(deep.get(), nullptr);
}
