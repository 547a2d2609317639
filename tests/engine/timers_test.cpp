// Keyed timers on the frame step.
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

class Timers : public EngineFixture {};

TEST_F(Timers, OneShotDelaysFireInTheFirstFrameThatReachesThem) {
    struct Case { float delay; int frame; };
    const std::vector<Case> cases = {{1.0f, 60}, {0.000001f, 1}, {2.0f, 120}, {5.0f, 300}, {0.1f, 6}, {1.0f / 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Node* n = add(Node::create());
        int firedAt = -1;
        const auto start = Director::instance().frameCount();
        n->scheduleOnce("t", [&](float) { firedAt = int(Director::instance().frameCount() - start); }, c.delay);
        steps(c.frame + 5);
        EXPECT_EQ(firedAt, c.frame);
        EXPECT_FALSE(n->isScheduled("t"));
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
    steps(29);
    EXPECT_EQ(fired, 0);
    steps(1);
    EXPECT_EQ(fired, 1);

    loose->scheduleOnce("t", [&](float) { ++fired; }, 0.5f);
    loose->schedule("every", [&](float) { ++fired; });
    loose->removeFromParent();
    EXPECT_FALSE(loose->isScheduled("t"));
    scene->addChild(loose);
    steps(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, ACallBackMayUnscheduleAndRemoveItsOwnNode) {
    Node* n = add(Node::create());
    int runs = 0;
    n->schedule("self", [&, n](float) {
        ++runs;
        n->unschedule("self");
        n->removeFromParent();
    });
    steps(3);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(scene->getChildren().empty());
}
