// The art as a new player meets it in the default window (648 x 864, no banner): every label on
// screen is tall enough to read, every held tool works where its image shows its working end,
// and a disabled arrow looks off. Read from the dumps and the frame, with the facts the asset
// generator noted about its art (tests/support/ArtFacts.h).
#include "tests/support/SpaTestSupport.h"
#include "tests/support/ArtFacts.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"

#include <set>

using namespace gametest;
using testsupport::ArtBox;
using testsupport::factsOf;
using testsupport::ImageFacts;

namespace {

// Design points to pixels of the default window: 648 x 864 shows the 768 x 1024 design.
constexpr float kWindowPixelsPerPoint = 864.0f / 1024.0f;
constexpr float kLeastLabelPixels = 12;

engine::HarnessOptions defaultWindow() {
    engine::HarnessOptions o;
    o.frame = {648, 864};
    o.ads = engine::AdsMode::None;  // the window's default: no banner squeezes the scenes
    return o;
}

void walk(const Json& n, const std::function<void(const Json&)>& fn) {
    if (!n["visible"].get<bool>()) return;
    fn(n);
    for (const Json& c : n["children"]) walk(c, fn);
}

// Every label drawn in an image on screen, as "image: TEXT" with its height in window pixels.
struct SeenLabel {
    std::string where;
    float pixels;
};
std::vector<SeenLabel> labelsOn(const Snapshot& s) {
    std::vector<SeenLabel> out;
    walk(s.scene(), [&](const Json& n) {
        const ImageFacts* f = factsOf(n);
        if (!f || n["opacity"].get<int>() == 0) return;
        for (const auto& t : f->of("text")) {
            const ArtBox b = testsupport::screenBox(n, *f, t.box);
            if (b.x1 < 0 || b.x0 > 768 || b.y1 < 0 || b.y0 > 1024) continue;  // parked off screen
            out.push_back({n["name"].get<std::string>() + " (" + n["image"].get<std::string>() + "): " + t.text,
                           b.h() * kWindowPixelsPerPoint});
        }
    });
    return out;
}

}  // namespace

class ArtReadsTest : public SpaTest {
protected:
    std::set<std::string> checked;
    void expectLabelsReadable(const std::string& screen) {
        const auto labels = labelsOn(snap());
        EXPECT_FALSE(labels.empty()) << screen;
        for (const SeenLabel& l : labels) {
            checked.insert(l.where);
            EXPECT_GE(l.pixels, kLeastLabelPixels) << screen << ": " << l.where << " is " << l.pixels
                                                   << " pixels tall in the default window";
        }
    }
    void tapAt(Vec2 p, double settle) {
        h->tap(p);
        h->advance(settle);
    }
};

// Title, level selection, the spa's five pages with the overlay open, makeup's five pages and
// dress-up: every label a player sees, at least 12 pixels tall.
TEST_F(ArtReadsTest, EveryLabelOnScreenIsAtLeastTwelvePixelsTallInTheDefaultWindow) {
    startGame(defaultWindow());
    h->advanceTo(3.0);  // the title's buttons are in
    expectLabelsReadable("title");
    goToLevelSelection();
    for (int card = 0; card < 3; ++card) {
        expectLabelsReadable("level selection, card " + std::to_string(card + 1));
        tapOn("Next_Btn");
        h->advance(1.0);
    }
    openLevel(1, "SpaView");
    tapOn("Setting_Group");
    h->advance(1.5);  // the fan is out
    for (int page = 0; page <= 4; ++page) {
        expectLabelsReadable("spa page " + std::to_string(page));
        tapOn("Next_Arrow");
        h->advance(0.9);
    }
    h.reset();
    startGame(defaultWindow());
    goToLevelSelection();
    openLevel(2, "MackUpView");
    for (int page = 0; page <= 4; ++page) {
        expectLabelsReadable("makeup page " + std::to_string(page));
        tapOn("Next_Arrow");
        h->advance(0.9);
    }
    h.reset();
    startGame(defaultWindow());
    goToLevelSelection();
    openLevel(3, "DressUpView");
    expectLabelsReadable("dress-up");
    // The tools' and categories' names, the cards' words, the play button, the ad badges.
    EXPECT_GE(checked.size(), 40u);
}

// The five tools that act at a probe (soap, towel, pink brush, pimple tool, cotton stick,
// tweezers, shower): held over the face and moved, the probe lies inside the working end of the
// image as it is drawn.
TEST_F(SpaPlayTest, EveryHeldToolActsInsideTheWorkingEndItsImageShows) {
    struct Tool {
        int page;
        const char* icon;
        const char* inHand;
    };
    const Tool tools[] = {{0, "Panel_Soap", "Use_Soap"},
                          {0, "Panel_Shower1", "Use_Shower"},
                          {0, "Panel_Towel1", "Use_Towel"},
                          {1, "Panel_PinkMask", "Use_PinkStick"},
                          {1, "Panel_Shower2", "Use_Shower"},
                          {2, "Panel_PimpleRemover", "Use_PimpleRemover"},
                          {2, "Panel_Stick", "Use_Stick"},
                          {3, "Panel_Clipper", "Use_Clipper"}};
    const Vec2 face{414, 560};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.inHand);
        goToPage(t.page);
        // The towels and showers open only after the step before them; here they are opened at
        // once, since only where they act is looked at.
        for (engine::Sprite* s : {v->Panel_Towel1, v->Panel_Shower1, v->Panel_Shower2}) s->setOpacity(255);
        press(t.icon);
        moveFinger(face - Vec2{0, 80});
        moveFinger(face - Vec2{0, 76});
        const Snapshot s = snap();
        const Json& inHand = s.node(t.inHand);
        const ImageFacts* f = factsOf(inHand);
        ASSERT_NE(f, nullptr) << "no facts for " << inHand["image"];
        const auto working = f->first("working");
        ASSERT_TRUE(working.has_value()) << inHand["image"] << " notes no working end";
        const Vec2 probe = s.centre("Tool_Tip");
        float px, py;
        testsupport::imagePoint(inHand, *f, probe.x, probe.y, px, py);
        EXPECT_TRUE(working->contains(px, py))
            << "the probe lies at pixel (" << px << ", " << py << ") of " << inHand["image"].get<std::string>()
            << ", outside its working end [" << working->x0 << ", " << working->y0 << " .. " << working->x1 << ", "
            << working->y1 << "]";
        lift();
        h->advance(0.6);
    }
}

// The paging arrows at the spa's start: the next arrow enabled (255), the previous one disabled
// (150). Enabled, the arrow shows something dark to press; disabled, nothing dark is left of it.
TEST_F(ArtReadsTest, ADisabledArrowShowsNothingDarkAndAnEnabledOneDoes) {
    engine::HarnessOptions o = defaultWindow();
    o.frame = {768, 1024};  // one pixel a design point
    startGame(o);
    openLevel(1, "SpaView");
    const Snapshot s = snap();
    ASSERT_EQ(s.node("Pre_Arrow")["opacity"], 150);
    ASSERT_EQ(s.node("Next_Arrow")["opacity"], 255);
    const testsupport::TempFolder dir("arrows");
    const std::string file = dir.path("arrows.png");
    ASSERT_TRUE(h->shot(file));
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    auto darkest = [&](const Box& b) {
        int least = 255 * 3;
        for (int y = int(b.y) + 2; y < int(b.y + b.h) - 2; ++y)
            for (int x = int(b.x) + 2; x < int(b.x + b.w) - 2; ++x) {
                const testsupport::Rgba p = testsupport::pixelAt(shot, x, y);
                least = std::min(least, p.r + p.g + p.b);
            }
        return least / 3;
    };
    const int enabled = darkest(s.box("Next_Arrow")), disabled = darkest(s.box("Pre_Arrow"));
    cairo_surface_destroy(shot);
    EXPECT_LE(enabled, 90) << "the enabled arrow's darkest grey";
    EXPECT_GE(disabled, 120) << "the disabled arrow's darkest grey";
}
