// Timing and end states of actions, driven by the frame step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/action/Action.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

class Actions : public EngineFixture {};

TEST_F(Actions, StartedInOneFrameFirstAdvanceInTheNext) {
    Node* n = add(Node::create());
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    steps(1);
    EXPECT_NEAR(n->getPositionX(), 1, 1e-4);
    steps(58);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    steps(1);  // the 60th step of a 1.0 s action ends it, and the count drops in that step
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, EndStatesOfIntervalActions) {
    struct Case {
        const char* what;
        std::function<RefPtr<FiniteTimeAction>()> make;
        std::function<void(Node*)> check;
    };
    const std::vector<Case> cases = {
        {"move to", [] { return ActionPtr(MoveTo::create(0.5f, {405, 393})); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(405, 393)); }},
        {"scale to", [] { return ActionPtr(ScaleTo::create(0.2f, 0.9f, 0.8f)); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 0.9f); EXPECT_FLOAT_EQ(n->getScaleY(), 0.8f); }},
        {"rotate by", [] { return ActionPtr(RotateBy::create(10.0f, 720)); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 720); }},
        {"fade to", [] { return ActionPtr(FadeTo::create(0.3f, 0)); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"fade in 0 s", [] { return ActionPtr(FadeTo::create(0, 128)); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"jump by (0,0)", [] { return ActionPtr(JumpBy::create(1.0f, {0, 0}, 5, 3)); },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 0, 1e-4); EXPECT_NEAR(n->getPositionY(), 0, 1e-4); }},
        {"jump to", [] { return ActionPtr(JumpTo::create(0.5f, {171, 968}, 15, 3)); },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 171, 1e-3); EXPECT_NEAR(n->getPositionY(), 968, 1e-3); }},
        {"back-in move", [] { return ActionPtr(EaseBackIn::create(MoveTo::create(0.5f, {-1152, 512}))); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-1152, 512)); }},
        {"back-out move", [] { return ActionPtr(EaseBackOut::create(MoveTo::create(0.5f, {384, 900}))); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(384, 900)); }},
        {"back-in-out scale", [] { return ActionPtr(EaseBackInOut::create(ScaleTo::create(1.0f, 1.0f))); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = add(Node::create());
        auto a = c.make();
        n->runAction(a);
        steps(std::max(1, int(std::lround(a->getDuration() * 60))));  // a 0 s action ends in the next step
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        c.check(n);
    }
}

TEST_F(Actions, JumpReachesItsHeightHalfwayThroughEachJump) {
    Node* n = add(Node::create());
    n->setPosition(100, 200);
    n->runAction(JumpBy::create(1.0f, {0, 0}, 5, 3));
    steps(10);  // 1/6 s: the middle of the first of three jumps
    EXPECT_NEAR(n->getPositionY(), 205, 1e-3);
    steps(10);  // end of the first jump
    EXPECT_NEAR(n->getPositionY(), 200, 1e-3);
}

TEST_F(Actions, BackEasingsOvershootBetweenTheirEndPoints) {
    auto in = EaseBackIn::create(DelayTime::create(1));
    auto out = EaseBackOut::create(DelayTime::create(1));
    auto inOut = EaseBackInOut::create(DelayTime::create(1));
    for (EaseBase* e : std::initializer_list<EaseBase*>{in.get(), out.get(), inOut.get()}) {
        EXPECT_NEAR(e->ease(0), 0, 1e-9);
        EXPECT_NEAR(e->ease(1), 1, 1e-9);
    }
    EXPECT_LT(in->ease(0.3), 0);    // pulls back first
    EXPECT_GT(out->ease(0.7), 1);   // overshoots at the end
    EXPECT_LT(inOut->ease(0.15), 0);
    EXPECT_GT(inOut->ease(0.85), 1);
}

TEST_F(Actions, SequenceRunsInstantPartsWhenTheirTimeIsReached) {
    Node* n = add(Node::create());
    std::vector<std::pair<const char*, std::uint64_t>> calls;
    auto mark = [&](const char* what) {
        return CallFunc::create([&calls, what] { calls.emplace_back(what, Director::instance().frameCount()); });
    };
    // Pulse then two call-backs: both run in the step in which the pulse ends.
    n->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f), mark("a"), mark("b")));
    const auto start = Director::instance().frameCount();
    steps(23);
    EXPECT_TRUE(calls.empty());
    steps(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].second, start + 24);
    EXPECT_EQ(calls[1].second, start + 24);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // Instant parts only: all in the first step.
    calls.clear();
    n->runAction(Sequence::create(mark("c"), Place::create({3, 4}), mark("d")));
    steps(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
}

TEST_F(Actions, RepeatForeverCarriesOverflowIntoTheNextLoop) {
    Node* n = add(Node::create());
    int loops = 0;
    // A loop of 0.25 s: 15 steps. After 100 steps, 6 loops ended and 10 steps of the 7th ran.
    n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.25f, {15, 0}), CallFunc::create([&] { ++loops; }))));
    steps(100);
    EXPECT_EQ(loops, 6);
    EXPECT_NEAR(n->getPositionX(), 6 * 15 + 10, 1e-2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);

    // A step longer than a loop runs every loop it covers.
    Node* m = add(Node::create());
    int fast = 0;
    m->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] { ++fast; }))));
    Director::instance().step(0.1f);
    EXPECT_EQ(fast, 10);
}

TEST_F(Actions, ConcurrentMoveAndJumpAddUp) {
    Node* n = add(Node::create());
    n->setPosition(1100, 83);
    n->runAction(Sequence::create(DelayTime::create(1.0f), EaseBackInOut::create(MoveTo::create(1.0f, {561, 83}))));
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.5f), JumpBy::create(1, {0, 0}, 5, 3), DelayTime::create(1.0f))));
    steps(150);
    EXPECT_NEAR(n->getPositionX(), 561, 1e-2);
    EXPECT_NEAR(n->getPositionY(), 83, 1e-2);
}

TEST_F(Actions, StoppingRemovesAtOnceAndACallBackMayRemoveItsNode) {
    Node* n = add(Node::create());
    n->runAction(MoveBy::create(1, {10, 0}));
    n->runAction(RotateBy::create(1, 90));
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    steps(5);
    EXPECT_EQ(n->getPositionX(), 0);

    // A sequence whose call-back removes (and so destroys) the node it runs on.
    Node* doomed = add(Node::create());
    bool after = false;
    doomed->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                       CallFunc::create([&] { after = true; })));
    steps(10);
    EXPECT_EQ(scene->getChildren().size(), 1u);
    EXPECT_FALSE(after);  // the rest of a removed node's sequence does not run
    EXPECT_EQ(ActionManager::instance().size(), 0u);
}

TEST_F(Actions, ActionsOfANodeOutsideTheRunningTreeWaitUntilItEnters) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {30, 0}));
    steps(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    steps(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 30);
    // A node that leaves is cleaned up: its actions are dropped.
    loose->runAction(MoveBy::create(0.5f, {30, 0}));
    loose->removeFromParent();
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, WhatWasSetUpBeforeANodeEntersStartsInTheStepItEnters) {
    // The node enters in frame 5 from each part of the step; its action and timer count from
    // frame 6 on, as if started in frame 5.
    enum class From { Input, Action, Timer };
    for (From from : {From::Input, From::Action, From::Timer}) {
        SCOPED_TRACE(int(from));
        scene->removeAllChildren();
        RefPtr<Node> loose = Node::create();
        const auto start = Director::instance().frameCount();
        auto enter = [this, loose] { scene->addChild(loose.get()); };
        if (from == From::Input) {
            auto l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [enter](Touch*, Event*) { enter(); return false; };
            Node* host = add(Node::create());
            EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, host);
        } else if (from == From::Action) {
            add(Node::create())->runAction(Sequence::create(DelayTime::create(5 * enginetest::kDt), CallFunc::create(enter)));
        } else {
            add(Node::create())->scheduleOnce("enter", [enter](float) { enter(); }, 5 * enginetest::kDt);
        }
        loose->runAction(MoveBy::create(1.0f, {60, 0}));
        std::uint64_t firedAt = 0;
        loose->scheduleOnce("t", [&](float) { firedAt = Director::instance().frameCount() - start; }, 1.0f);
        steps(4);
        if (from == From::Input) Director::instance().queueTouch(TouchPhase::Began, 0, {1, 1});
        steps(1);
        ASSERT_TRUE(loose->isRunning());
        EXPECT_FLOAT_EQ(loose->getPositionX(), 0);
        steps(1);
        EXPECT_NEAR(loose->getPositionX(), 1, 1e-4);
        steps(60);
        EXPECT_EQ(firedAt, 65u);
    }
}

// A sprite jumping in place far outside the window and then put at a point in it jumps at that
// point: the move it was given is not lost to rounding at the far coordinates.
TEST_F(Actions, AJumpFarAwayFollowsANodePutBackInTheWindow) {
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "jump" : "move");
        Node* n = add(Node::create());
        n->setPosition({100000000.0f, 100000000.0f});
        if (jump) n->runAction(RepeatForever::create(JumpBy::create(1.0f, {0, 0}, 5, 2)));
        else n->runAction(MoveBy::create(10.0f, {0, -30}));
        steps(7);
        n->setPosition({340, 523});
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 60; ++i) {
            steps(1);
            EXPECT_FLOAT_EQ(n->getPositionX(), 340);
            lowest = std::min(lowest, n->getPositionY());
            highest = std::max(highest, n->getPositionY());
        }
        if (jump) {
            // Where it was put, less the height of the jump it was in at that moment.
            EXPECT_GE(lowest, 523 - 5.01f);
            EXPECT_LE(highest, 523 + 5.01f);
            EXPECT_GT(highest - lowest, 4.9f);
        } else {
            // 3 points a second: from where it was put on, 60 steps later 3 points further down.
            EXPECT_NEAR(highest, 523 - 0.05f, 0.01f);
            EXPECT_NEAR(lowest, 520, 0.01f);
        }
        n->removeFromParent();
    }
}
