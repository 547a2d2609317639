// Leaving an activity through the overlay's menu, which replaces it at once (no fade to switch
// input back on), while the activity holds input off for something of its own: the loading screen
// that follows still takes touches.
#include <gtest/gtest.h>

#include "tests/support/MakeupTestSupport.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using gametest::MakeupTest;

// A page turn locks input for 0.8 s and would switch it on again from a timer of the activity;
// tapped in the frames around the menu's call-back (0.2 s after its tap), the activity is gone
// before the timer fires. (In the call-back's frame input used to stay off for the whole loading
// screen, 6 s, found by the monkey.)
TEST_F(MakeupTest, APageTurnAsTheMenuLeavesDoesNotLeaveInputOff) {
    for (int frame : {11, 12, 13}) {
        SCOPED_TRACE("arrow " + std::to_string(frame) + " frames after the menu tap");
        openMakeup();
        tapOn("Setting_Btn");
        h->advance(1.9);
        tapOn("Menu_Btn");
        h->stepFrames(1);
        const double tapped = h->now();
        h->advanceTo(tapped + (frame - 1.5) / 60.0);
        tapOn("Next_Arrow");
        h->advanceTo(tapped + 1.0);
        EXPECT_EQ(screen(), "loading_add");
        EXPECT_TRUE(engine::EventDispatcher::instance().isEnabled());
        TearDown();
        SetUp();
    }
}

}  // namespace
