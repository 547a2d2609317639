// Keyed timers on the frame step.
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "engine/action/Action.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;
using enginetest::EngineFixture;

// Checks when keyed timers on a node fire, by counting frame steps rather than reading a clock.
// Each test hangs nodes in the fixture's scene, schedules call-backs that write to local
// variables, advances the director with steps() and compares what was recorded. Those locals are
// captured by reference, so a timer has to fire or be dropped before its test's scope ends.
class Timers : public EngineFixture {};

TEST_F(Timers, OneShotDelaysFireInTheFirstFrameThatReachesThem) {
    struct Case { float delay; int frame; };
    // Delays become frames at 60 a second: 0.1 s is due in frame 6. A delay shorter than a frame,
    // such as 0.000001 s, still waits for frame 1.
    const std::vector<Case> cases = {{1.0f, 60}, {0.000001f, 1}, {2.0f, 120}, {5.0f, 300}, {0.1f, 6}, {1.0f / 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Node* n = add(Node::create());
        int firedAt = -1;
        const auto start = Director::instance().frameCount();
        n->scheduleOnce("t", [&](float) { firedAt = int(Director::instance().frameCount() - start); }, c.delay);
        // Five frames beyond the due one, so that a late firing shows up as a wrong frame number
        // instead of -1.
        steps(c.frame + 5);
        EXPECT_EQ(firedAt, c.frame);
        EXPECT_FALSE(n->isScheduled("t"));
    }
}

// A timer set from inside a frame (an action's call-back, another timer, a touch handler)
// counts from the next frame on, like one set between frames: a frame's worth of delay fires in
// the very next frame, neither in the frame that set it nor a frame late.
TEST_F(Timers, ATimerScheduledDuringAFrameCountsFromTheNextFrame) {
    struct Delay { float seconds; int frames; };
    const std::vector<Delay> delays = {{1.0f / 60, 1}, {0.000001f, 1}, {2.0f / 60, 2}, {0.5f, 30}};
    struct From {
        const char* what;
        std::function<void(Node*, std::function<void()>)> at;  // runs the call-back during frame 3
    };
    const std::vector<From> froms = {
        {"an action call-back",
         [](Node* n, std::function<void()> fn) {
             n->runAction(Sequence::create(DelayTime::create(3.0f / 60), CallFunc::create(std::move(fn))));
         }},
        {"another timer", [](Node* n, std::function<void()> fn) {
             n->scheduleOnce("outer", [fn](float) { fn(); }, 3.0f / 60);
         }},
        {"a touch handler", [](Node* n, std::function<void()> fn) {
             auto l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [fn](Touch*, Event*) { fn(); return true; };
             EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, n);
             // Two empty frames pass here, and the queued touch is then handled by the caller's
             // next step, which is frame 3 as in the other two cases.
             Director::instance().step(enginetest::kDt);
             Director::instance().step(enginetest::kDt);
             Director::instance().queueTouch(TouchPhase::Began, 0, {1, 1});
         }},
    };
    for (const From& from : froms) {
        for (const Delay& d : delays) {
            SCOPED_TRACE(testing::Message() << from.what << ", " << d.seconds << " s");
            Node* n = add(Node::create());
            const auto start = Director::instance().frameCount();
            std::uint64_t setIn = 0, firedIn = 0;
            from.at(n, [&, n] {
                setIn = Director::instance().frameCount();
                n->scheduleOnce("t", [&](float) { firedIn = Director::instance().frameCount(); }, d.seconds);
            });
            // Starts from the frames `at` has already run: 0 for the action and the timer, 2 for
            // the touch. Each case thus ends d.frames + 10 frames after start; with 0.5 s that is
            // frame 40, and the timer is due in frame 33.
            for (int i = int(Director::instance().frameCount() - start); i < d.frames + 10; ++i) steps(1);
            ASSERT_EQ(setIn, start + 3);
            EXPECT_EQ(firedIn, setIn + d.frames);
            n->removeFromParent();
        }
    }
}

TEST_F(Timers, EveryFrameTimersRunInOrderOfRegistrationAndCanBeReplaced) {
    Node* a = add(Node::create());
    Node* b = add(Node::create());
    std::vector<char> order;
    b->schedule("u", [&](float) { order.push_back('b'); });
    a->schedule("u", [&](float) { order.push_back('a'); });
    steps(1);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
    b->schedule("u", [&](float) { order.push_back('B'); });  // same key: replaces, now registered last
    order.clear();
    steps(1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'B'}));
    a->unschedule("u");
    order.clear();
    // One 'B' per frame; a leftover of the replaced call-back would add a 'b'.
    steps(2);
    EXPECT_EQ(order, (std::vector<char>{'B', 'B'}));
}

TEST_F(Timers, PausedWhileTheNodeIsNotRunningAndDroppedWhenItLeaves) {
    auto loose = Node::create();
    int fired = 0;
    loose->scheduleOnce("t", [&](float) { ++fired; }, 0.5f);
    steps(60);
    EXPECT_EQ(fired, 0);  // not in the tree: no time counted
    scene->addChild(loose);
    // 0.5 s is 30 frames, counted from entering the scene: 29 are too few, the next one fires.
    steps(29);
    EXPECT_EQ(fired, 0);
    steps(1);
    EXPECT_EQ(fired, 1);

    loose->scheduleOnce("t", [&](float) { ++fired; }, 0.5f);
    loose->schedule("every", [&](float) { ++fired; });
    // `loose` still owns the node, so the same object can be added again below.
    loose->removeFromParent();
    EXPECT_FALSE(loose->isScheduled("t"));
    scene->addChild(loose);
    // Long enough for both: a surviving "t" would add 1 to the count and "every" one per frame.
    steps(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, ACallBackMayUnscheduleAndRemoveItsOwnNode) {
    Node* n = add(Node::create());
    int runs = 0;
    n->schedule("self", [&, n](float) {
        ++runs;
        // Unscheduling comes first because n is a plain pointer, and leaving the parent may end
        // the node's life.
        n->unschedule("self");
        n->removeFromParent();
    });
    steps(3);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(scene->getChildren().empty());
}
