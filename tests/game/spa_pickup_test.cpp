// Touches beginning on the spa: the arrows paging the tools with their press and input lock,
// icons that can and cannot be picked, the mask prepared under a snapshot of the face; and the
// touches that do not hold the tool: a second finger, the touch ends of an idle hand, the scene
// left with a tool's loop playing.
#include "tests/support/SpaTestSupport.h"
#include "engine/scene/RenderTarget.h"

#include <cairo.h>

#include <cstdio>
#include <tuple>

using namespace gametest;

namespace {
std::vector<bool> dispatchChanges(const std::vector<Json>& events) {
    std::vector<bool> out;
    for (const Json& e : events) out.push_back(e["enabled"].get<bool>());
    return out;
}
}  // namespace

TEST_F(SpaPlayTest, TheNextArrowPagesOnceLocksInputAndStopsAtTheLastPage) {
    const double t0 = h->now();
    tapOn("Next_Arrow");
    h->stepFrames(1);
    EXPECT_EQ(v->Layer_No, 1);
    EXPECT_EQ(v->Pre_Arrow->getOpacity(), 255);
    EXPECT_EQ(count(effects(t0), "tap button.mp3"), 1);
    EXPECT_EQ(dispatchChanges(events("dispatch", t0)), (std::vector<bool>{false}));
    // A second tap inside the 0.7 s press (input back at 0.8 s would let it through otherwise).
    h->advance(0.3);
    EXPECT_NEAR(v->Next_Arrow->getScaleX(), 0.9f, 1e-3) << "pressed down";
    tapOn("Next_Arrow");
    h->advance(0.55);
    EXPECT_EQ(dispatchChanges(events("dispatch", t0)), (std::vector<bool>{false, true}));
    EXPECT_EQ(v->Layer_No, 1) << "one page per press";
    EXPECT_NEAR(v->Next_Arrow->getScaleX(), 1.0f, 1e-3);
    EXPECT_NEAR(v->Next_Arrow->getRotation(), 0.0f, 1e-3);
    EXPECT_EQ(placeOf(node("Tool_Layer[1]")), (Vec2{0, 0}));

    goToPage(4);
    EXPECT_EQ(v->Next_Arrow->getOpacity(), 150);
    tapOn("Next_Arrow");
    h->advance(0.9);
    EXPECT_EQ(v->Layer_No, 4) << "no page after the last";
    goToPage(0);
    EXPECT_EQ(v->Pre_Arrow->getOpacity(), 150);
    EXPECT_EQ(v->Next_Arrow->getOpacity(), 255);
}

TEST_F(SpaPlayTest, TowelsAndShowersCannotBePickedBeforeTheirStep) {
    for (int page : {0, 1}) {
        goToPage(page);
        for (const char* icon : {"Panel_Towel1", "Panel_Shower1", "Panel_Towel2", "Panel_Shower2"}) {
            if ((page == 0) != (std::string(icon).back() == '1')) continue;
            const double t0 = h->now();
            press(icon);
            EXPECT_FALSE(v->isToolPicked) << icon;
            EXPECT_EQ(count(effects(t0), "tap button.mp3"), 0) << icon;
            lift();
        }
    }
}

// A finished mask is not prepared again on the same page visit; after a page turn it is: the
// face is drawn into the snapshot that covers the fresh mask, and shows again the next frame.
TEST_F(SpaPlayTest, TheSoapPreparesAFreshMaskOnlyAfterAPageTurn) {
    soapTheFace();
    ASSERT_EQ(v->Face_Mask->getOpacity(), 254);
    goToPage(1);
    goToPage(0);
    EXPECT_FALSE(v->Face_Mask->isVisible());
    EXPECT_EQ(v->Face_Snapshot->readPixel(384, 600).a, 0);
    press("Panel_Soap");
    EXPECT_TRUE(v->Face_Mask->isVisible());
    EXPECT_EQ(v->Face_Mask->getOpacity(), 255);
    EXPECT_EQ(v->Rub_Count, 0);
    EXPECT_GT(v->Face_Snapshot->readPixel(384, 600).a, 0) << "the face is in the snapshot";
    h->stepFrames(1);
    EXPECT_TRUE(v->Char_Layer->isVisible());
    EXPECT_EQ(v->Char_Layer->getScaleY(), 1.0f);
    lift();
}

// With a tool in hand a second finger neither drags it nor lets it go; it still turns pages.
TEST_F(SpaPlayTest, OnlyTheFingerThatPickedTheToolDragsAndReleasesIt) {
    goToPage(4);
    const double t0 = h->now();
    press("Panel_Steamer");
    ASSERT_EQ(v->Tool_No, 15);
    unsigned loop = 0;
    for (const Json& e : events("sound", t0))
        if (e["file"] == "steam machine.mp3") loop = e["id"].get<unsigned>();
    moveFinger({400, 600});
    const Vec2 held = at(v->Use_Steamer);

    h->down({600, 800}, 1);
    h->stepFrames(1);
    h->move({650, 850}, 1);
    h->stepFrames(1);
    EXPECT_EQ(at(v->Use_Steamer), held) << "the second finger does not drag it";
    h->up({650, 850}, 1);
    h->stepFrames(1);
    EXPECT_TRUE(v->isToolPicked) << "nor does its lift let go";
    EXPECT_TRUE(events("stop", t0).empty()) << "and the loop plays on";

    h->tap(centre("Pre_Arrow"), 1);
    h->stepFrames(1);
    EXPECT_EQ(v->Layer_No, 3) << "the second finger still turns the page";
    h->advance(0.9);

    moveFinger({420, 620});
    EXPECT_NE(at(v->Use_Steamer), held) << "the first finger still drags it";
    lift();
    EXPECT_FALSE(v->isToolPicked);
    const std::vector<Json> stops = events("stop", t0);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], loop);
}

// A touch that ends with no tool in hand stops nothing: the id of a sound long finished (or
// another sound's, were ids reused) is left alone.
TEST_F(SpaPlayTest, TouchEndsWithoutAToolStopNoSound) {
    goToPage(2);
    press("Panel_PimpleRemover");
    lift();
    h->advance(0.5);
    const double t0 = h->now();
    for (int i = 0; i < 3; ++i) {
        h->tap({400, 800});
        h->advance(0.2);
    }
    EXPECT_TRUE(events("stop", t0).empty());
}

// Held while the scene is left, a tool's loop (whose lift input never delivered) is stopped.
TEST_F(SpaPlayTest, LeavingTheSpaStopsTheLoopOfAToolStillHeld) {
    h->advance(1.0);  // the back key is heard from 2.0 s after the set-up
    goToPage(4);
    const double t0 = h->now();
    press("Panel_Spray");
    unsigned loop = 0;
    for (const Json& e : events("sound", t0))
        if (e["file"] == "Spray.mp3") loop = e["id"].get<unsigned>();
    ASSERT_NE(loop, 0u);
    h->back();
    h->stepFrames(2);
    lift();  // during the fade: lost
    for (int i = 0; i < 60 * 3 && screenRunning() == "SpaView"; ++i) h->stepFrames(1);
    ASSERT_NE(screenRunning(), "SpaView");
    h->advance(0.5);
    int stopped = 0;
    for (const Json& e : events("stop", t0)) stopped += e["id"] == loop;
    EXPECT_EQ(stopped, 1);
}

// The pink-mask brush put down flies back beside its jar while the panel's brush fades in. Picked
// up again from the jar as soon as input is back, before it has landed, it is in the hand alone:
// the panel's brush stays away until it is put down again.
TEST_F(SpaPlayTest, ThePinkMaskPickedAgainWhileItsBrushFliesBackShowsTheBrushOnce) {
    goToPage(1);
    press("Panel_PinkMask");
    ASSERT_EQ(v->Tool_No, 4);
    moveFinger(finger + Vec2{0, 200});
    lift();
    for (int f = 0; f < 30 && !engine::EventDispatcher::instance().isEnabled(); ++f) h->stepFrames(1);
    ASSERT_TRUE(engine::EventDispatcher::instance().isEnabled());
    ASSERT_GT(v->Panel_PinkStick->getNumberOfRunningActions(), 0) << "the panel's brush is still on its way back";

    press("Panel_PinkMask");
    ASSERT_EQ(v->Tool_No, 4);
    for (double wait : {0.1, 0.5}) {
        h->advance(wait);
        const Snapshot s = snap();
        EXPECT_EQ(s.node("Use_PinkStick")["opacity"], 255) << "in the hand, " << wait << " s on";
        EXPECT_EQ(s.node("Panel_PinkStick")["opacity"], 0) << "not on the panel as well, " << wait << " s on";
    }
    lift();
    h->advance(0.5);
    EXPECT_EQ(v->Panel_PinkStick->getOpacity(), 255);
    EXPECT_EQ(v->Use_PinkStick->getOpacity(), 0);
}

namespace {
// A shot of the frame as shown, read back as pixels (ARGB, one word a pixel).
struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};
Frame frameOf(engine::Harness& h, const std::string& path) {
    Frame f;
    if (!h.shot(path)) return f;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        f.w = cairo_image_surface_get_width(s);
        f.h = cairo_image_surface_get_height(s);
        for (int y = 0; y < f.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
            f.px.insert(f.px.end(), row, row + f.w);
        }
    }
    cairo_surface_destroy(s);
    std::remove(path.c_str());
    return f;
}
}  // namespace

// Picking up the soap lays the foam mask under a snapshot of the face: nothing seems to change
// until the soap rubs. The foam lies exactly over the face, so no rim of it shows round the
// cheeks and the chin: the frame with the mask is the frame without it, pixel for pixel. The
// pink mask is laid the same way.
TEST_F(SpaPlayTest, PickingUpTheSoapOrThePinkMaskShowsNoMaskBeforeAnyRubbing) {
    const std::string file = ::testing::TempDir() + "mask-frame.png";
    for (const auto& [page, icon, tool] : {std::tuple{0, "Panel_Soap", 1}, std::tuple{1, "Panel_PinkMask", 4}}) {
        SCOPED_TRACE(icon);
        goToPage(page);
        press(icon);
        ASSERT_EQ(v->Tool_No, tool);
        h->stepFrames(2);  // the face is back under its snapshot
        ASSERT_TRUE(v->Face_Mask->isVisible());
        ASSERT_EQ(v->Face_Mask->getOpacity(), 255);
        const Frame shown = frameOf(*h, file);
        v->Face_Mask->setVisible(false);
        const Frame bare = frameOf(*h, file);
        v->Face_Mask->setVisible(true);
        ASSERT_EQ(shown.px.size(), bare.px.size());
        ASSERT_FALSE(shown.px.empty());
        int changed = 0;
        std::string first;
        for (int y = 0; y < shown.h; ++y)
            for (int x = 0; x < shown.w; ++x) {
                const std::uint32_t a = shown.at(x, y), b = bare.at(x, y);
                int d = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                if (d > 2 && !changed++) first = std::to_string(x) + "," + std::to_string(y);
            }
        EXPECT_EQ(changed, 0) << "frame pixels where the mask shows before any rubbing, the first at " << first;
        lift();
        h->advance(1.0);  // the tool flies back
    }
}

// A tool in the hand whose lift was lost while input was off: the next touch carries it on (the
// tool follows that finger) and its lift puts the tool down, after which a tool is picked again.
TEST_F(SpaPlayTest, AToolWhoseLiftWasLostGoesOnWithTheNextTouch) {
    press("Panel_Soap");
    ASSERT_TRUE(v->isToolPicked);
    moveFinger(finger + Vec2{0, 150});
    engine::EventDispatcher::instance().setEnabled(false);
    lift();  // lost
    engine::EventDispatcher::instance().setEnabled(true);
    h->stepFrames(5);
    ASSERT_TRUE(v->isToolPicked) << "nothing told the spa the finger went";

    press(Vec2{300, 500});
    moveFinger({310, 510});
    const Vec2 soap = at(v->Use_Soap);
    moveFinger({360, 590});
    EXPECT_NEAR(at(v->Use_Soap).x - soap.x, 50, 0.01) << "the soap follows the new finger";
    EXPECT_NEAR(at(v->Use_Soap).y - soap.y, 80, 0.01);
    lift();
    EXPECT_FALSE(v->isToolPicked);
    for (int f = 0; f < 120 && !(engine::EventDispatcher::instance().isEnabled() && v->Panel_Soap->isVisible() &&
                                  v->Panel_Soap->getNumberOfRunningActions() == 0);
         ++f)
        h->stepFrames(1);
    press("Panel_Soap");
    EXPECT_TRUE(v->isToolPicked) << "the tool is picked again after it was put down";
    EXPECT_EQ(v->Tool_No, 1);
}
