// Touch and key delivery: order, claiming, swallowing, the app-wide switch.
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

class Dispatch : public EngineFixture {
protected:
    // A node with a listener that logs "<name>:<phase>" and claims/swallows as told.
    Node* listen(const std::string& name, int z, bool claim, bool swallow, Node* parent = nullptr) {
        // The parent keeps the node alive after this returns, so the raw pointer handed back is
        // good only while the node stays in the tree.
        auto n = Node::create();
        n->setName(name);
        Node* raw = (parent ? parent : scene.get())->addChild(n, z);
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by copy because the listener outlives this call.
        // Only the began entry carries the touch id; moved and ended entries do not.
        l->onTouchBegan = [=, this](Touch* t, Event*) { log.push_back(name + ":began" + std::to_string(t->getId())); return claim; };
        l->onTouchMoved = [=, this](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [=, this](Touch*, Event*) { log.push_back(name + ":ended"); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, raw);
        return raw;
    }
    // A queued touch is delivered by the frame step, so each call spends one frame and the log is
    // complete when it returns.
    void touch(TouchPhase p, Vec2 design, int id = 0) {
        Director::instance().queueTouch(p, id, design);
        steps(1);
    }
    // Shared by all listeners of a test, so the order of its entries is the order of delivery.
    std::vector<std::string> log;
};

TEST_F(Dispatch, OfferedFromTheNodeDrawnLastAndSwallowingStopsTheOffer) {
    listen("back", 0, true, false);
    Node* mid = listen("mid", 1, false, false);
    listen("child-below", -1, true, false, mid);  // drawn before its parent
    listen("front", 5, true, true);
    touch(TouchPhase::Began, {10, 10});
    // Drawing order is back, child-below, mid, front, and the offer runs the other way. Front
    // claims and swallows, so the other three hear nothing, neither now nor when the touch ends.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began0"}));

    log.clear();
    touch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front:ended"}));
}

TEST_F(Dispatch, ClaimersReceiveMovesAndTheEndOthersDoNot) {
    listen("a", 0, true, false);
    listen("b", 1, false, false);
    Node* mid = listen("c", 2, true, false);
    listen("c-under", -1, true, false, mid);
    touch(TouchPhase::Began, {1, 1});
    // Nobody swallows, so all four are offered the touch. c-under has z -1 and is drawn just
    // before its parent c, hence it comes right after c here. b declines and is absent from the
    // moves and the end below.
    EXPECT_EQ(log, (std::vector<std::string>{"c:began0", "c-under:began0", "b:began0", "a:began0"}));
    log.clear();
    touch(TouchPhase::Moved, {2, 2});
    touch(TouchPhase::Ended, {2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"c:moved", "c-under:moved", "a:moved", "c:ended", "c-under:ended", "a:ended"}));
}

TEST_F(Dispatch, ANodeWhoseZOrderChangesIsOfferedTouchesAfterItsNewSiblings) {
    // Slices at z 9 and a mask at z 10, all swallowing: the frontmost one takes the touch.
    Node* first = listen("first", 9, true, true);
    listen("second", 9, true, true);
    listen("mask", 10, true, true);
    // Ends the touch as well, so that each call starts afresh with id 0. The first log entry names
    // the node that was offered the touch first.
    auto frontmost = [&] {
        log.clear();
        touch(TouchPhase::Began, {5, 5});
        touch(TouchPhase::Ended, {5, 5});
        return log.front();
    };
    EXPECT_EQ(frontmost(), "mask:began0");
    first->setLocalZOrder(10);  // now after the mask, as if added at 10 just now
    EXPECT_EQ(frontmost(), "first:began0");
    scene->reorderChild(first, 9);  // back at 9: after the second slice, below the mask
    EXPECT_EQ(frontmost(), "mask:began0");
    Node* mask = scene->getChildByName("mask");
    mask->setLocalZOrder(0);
    // With the mask at the bottom the two slices at 9 are compared: first wins because its return
    // to 9 put it after second. Had it got its old place back, second would be in front.
    EXPECT_EQ(frontmost(), "first:began0");
}

TEST_F(Dispatch, EachTouchIdIsDispatchedOnItsOwn) {
    listen("a", 0, true, true);
    touch(TouchPhase::Began, {1, 1}, 0);
    touch(TouchPhase::Began, {5, 5}, 1);
    // Ending touch 1 must leave the claim on touch 0 alone: the move that follows still reaches
    // the listener.
    touch(TouchPhase::Ended, {5, 5}, 1);
    touch(TouchPhase::Moved, {2, 2}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began0", "a:began1", "a:ended", "a:moved"}));
}

TEST_F(Dispatch, TheSwitchDropsEventsIncludingTheEndOfATouchThatBeganWhileOn) {
    listen("a", 0, true, true);
    touch(TouchPhase::Began, {1, 1});
    EventDispatcher::instance().setEnabled(false);
    touch(TouchPhase::Moved, {2, 2});
    touch(TouchPhase::Ended, {2, 2});
    touch(TouchPhase::Began, {3, 3});
    EventDispatcher::instance().setEnabled(true);
    touch(TouchPhase::Ended, {3, 3});  // its begin was dropped: nobody hears its end
    // The end at (3, 3) has the same id as the touch claimed at first, so a claim left over from
    // that one would show here as "a:ended".
    EXPECT_EQ(log, (std::vector<std::string>{"a:began0"}));
    touch(TouchPhase::Began, {4, 4});
    EXPECT_EQ(log.back(), "a:began0");
    // Only changes of the switch are traced.
    EventDispatcher::instance().setEnabled(true);
    int traced = 0;
    for (auto& e : Trace::instance().events())
        if (e["ev"] == "dispatch") ++traced;
    // One event for switching off and one for switching on; setting it to on again adds none.
    EXPECT_EQ(traced, 2);
}

TEST_F(Dispatch, ListenersLiveOnlyWhileTheirNodeRunsAndGoWithIt) {
    auto loose = Node::create();
    auto l = EventListenerTouchOneByOne::create();
    int began = 0;
    l->onTouchBegan = [&](Touch*, Event*) { ++began; return true; };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, loose.get());
    touch(TouchPhase::Began, {1, 1});
    touch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(began, 0);
    scene->addChild(loose);
    // Registered before the node entered: live now.
    touch(TouchPhase::Began, {1, 1});
    EXPECT_EQ(began, 1);
    // The node leaves mid-touch (and is destroyed): its end reaches nobody, nothing crashes.
    loose->removeFromParent();
    // The test's own reference goes too, so no node is left when the end arrives. The listener
    // object is still held by l, but the count below shows that its registration went with the
    // node.
    loose.reset();
    touch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(EventDispatcher::instance().touchListenerCount(), 0u);
}

class KeyLayer : public Layer {
public:
    std::vector<KeyCode> released;
    void onKeyReleased(KeyCode k, Event*) override { released.push_back(k); }
};

TEST_F(Dispatch, KeyReleasedReachesLayersWithKeyHandlingOn) {
    // Built by hand because the test needs its own subclass, so init() has to be called here
    // before the layer is used.
    auto layer = makeRef<KeyLayer>();
    layer->init();
    scene->addChild(layer);
    Director::instance().queueKey(KeyCode::Back, false);
    steps(1);
    EXPECT_TRUE(layer->released.empty());
    layer->setKeyboardEnabled(true);
    Director::instance().queueKey(KeyCode::Back, false);
    steps(1);
    EventDispatcher::instance().setEnabled(false);
    Director::instance().queueKey(KeyCode::Back, false);
    steps(1);
    // Of the three releases only the second counts: the first came before key handling was turned
    // on, the third while dispatch was off.
    EXPECT_EQ(layer->released, (std::vector<KeyCode>{KeyCode::Back}));
}

TEST_F(Dispatch, AHandlerMayTakeItsOwnNodeOutOfTheScene) {
    // The scene holds the only reference: the handler removes the node, then still uses it.
    struct Case { const char* phase; };
    for (const Case c : {Case{"began"}, Case{"moved"}, Case{"ended"}, Case{"key"}}) {
        SCOPED_TRACE(c.phase);
        // A string copy, so that the handlers compare the text and not two pointers, and can keep
        // it by value.
        const std::string phase = c.phase;
        auto fresh = makeRef<KeyLayer>();
        fresh->init();
        KeyLayer* layer = scene->addChild(fresh);
        fresh.reset();
        // The tag is written after the removal that drops the scene's reference, so this works
        // only if the layer is kept alive until the handler has returned.
        auto leave = [layer] {
            layer->removeFromParent();
            layer->setTag(7);
        };
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [=](Touch*, Event*) {
            if (phase == "began") leave();
            return true;
        };
        l->onTouchMoved = [=](Touch*, Event*) { if (phase == "moved") leave(); };
        l->onTouchEnded = [=](Touch*, Event*) { if (phase == "ended") leave(); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, layer);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [=](KeyCode, Event*) { if (phase == "key") leave(); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, layer);
        // The test lets go of its listeners as well. What keeps a handler alive while it removes
        // its own node must then come from the dispatcher's side.
        l.reset();
        keys.reset();

        // Every case gets the full series. In the "moved" case, for example, the layer is gone by
        // the time the end and the key arrive, and they must reach nobody.
        touch(TouchPhase::Began, {1, 1});
        touch(TouchPhase::Moved, {2, 2});
        touch(TouchPhase::Ended, {2, 2});
        Director::instance().queueKey(KeyCode::Back, false);
        steps(1);
        EXPECT_TRUE(scene->getChildren().empty());
        EXPECT_EQ(EventDispatcher::instance().touchListenerCount(), 0u);
    }
}

TEST_F(Dispatch, EachReportOfATouchSetsItsPreviousPointAndDelta) {
    auto l = EventListenerTouchOneByOne::create();
    Vec2 previous, delta;
    auto note = [&](Touch* t) { previous = t->getPreviousLocation(); delta = t->getDelta(); };
    // Returns true to claim the touch; otherwise the moves and the end would not be delivered and
    // the noted values would stay those of the begin.
    l->onTouchBegan = [&](Touch* t, Event*) { note(t); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { note(t); };
    l->onTouchEnded = [&](Touch* t, Event*) { note(t); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene.get());
    // The delta is the reported point less the previous one: (100, 160) after (100, 100) gives (0,
    // 60). A begin has no earlier point and uses its own. The cases are one continuous touch, so
    // their order matters.
    struct Case { TouchPhase phase; Vec2 at, previous, delta; };
    const std::vector<Case> cases = {
        {TouchPhase::Began, {100, 100}, {100, 100}, {0, 0}},
        {TouchPhase::Moved, {100, 160}, {100, 100}, {0, 60}},
        {TouchPhase::Moved, {100, 160}, {100, 160}, {0, 0}},  // held still
        {TouchPhase::Moved, {130, 160}, {100, 160}, {30, 0}},
        {TouchPhase::Ended, {130, 160}, {130, 160}, {0, 0}},  // lifted where it was
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        touch(cases[i].phase, cases[i].at);
        EXPECT_NEAR(previous.x, cases[i].previous.x, 1e-3);
        EXPECT_NEAR(previous.y, cases[i].previous.y, 1e-3);
        EXPECT_NEAR(delta.x, cases[i].delta.x, 1e-3);
        EXPECT_NEAR(delta.y, cases[i].delta.y, 1e-3);
    }
}
