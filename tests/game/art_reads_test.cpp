// The art as a new player meets it in the default window (648 x 864, no banner): every label on
// screen is tall enough to read, every held tool works where its image shows its working end,
// and a disabled arrow looks off. Read from the dumps and the frame, with the facts the asset
// generator noted about its art (tests/support/ArtFacts.h).
#include "tests/support/SpaTestSupport.h"
#include "tests/support/ArtFacts.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"
#include "engine/scene/ParticleEmitter.h"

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

namespace {

// An image of the asset pack, loaded for a look at its pixels (y down, as the facts give them).
struct PackImage {
    cairo_surface_t* s;
    explicit PackImage(const std::string& name)
        : s(cairo_image_surface_create_from_png((std::string(CORVALIS_ASSET_DIR) + "/" + name).c_str())) {}
    ~PackImage() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    testsupport::Rgba at(int x, int y) const { return testsupport::pixelAt(s, x, height() - 1 - y); }
    // Pixels in the box that are near white and mostly opaque: cotton, foam.
    int whiteIn(const ArtBox& b) const {
        int n = 0;
        for (int y = std::max(0, int(b.y0)); y < std::min(height(), int(b.y1)); ++y)
            for (int x = std::max(0, int(b.x0)); x < std::min(width(), int(b.x1)); ++x) {
                const testsupport::Rgba p = at(x, y);
                n += p.a > 200 && p.r > 245 && p.g > 240 && p.b > 240;
            }
        return n;
    }
};

}  // namespace

// The bride's bare face shows skin on her cheeks, no flush: in the spa a pink patch left on a
// clean face reads as a blemish no tool takes away, and in makeup as blush never chosen. Looked
// at in makeup's bare face, the same face art the spa shows, with nothing worn on the cheeks.
TEST_F(ArtReadsTest, TheBareFaceShowsNoPinkPatchOnTheCheeks) {
    engine::HarnessOptions o = defaultWindow();
    o.frame = {768, 1024};  // one pixel a design point
    startGame(o);
    openLevel(2, "MackUpView");
    const testsupport::TempFolder dir("cheeks");
    const std::string file = dir.path("face.png");
    ASSERT_TRUE(h->shot(file));
    cairo_surface_t* shot = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    // Redness (red over green) at the middle of each cheek against the mean of the skin 55 points
    // to either side: the skin's own shading is smooth there, a flush is a bump.
    auto redness = [&](int x, int y) {
        const testsupport::Rgba p = testsupport::pixelAt(shot, x, y);
        return p.r - p.g;
    };
    for (int cx : {316, 500}) {
        SCOPED_TRACE(cx);
        const int y = 476;
        const double around = (redness(cx - 55, y) + redness(cx + 55, y)) / 2.0;
        EXPECT_LE(redness(cx, y) - around, 4) << "the cheek at x " << cx << " is pinker than the skin beside it";
    }
    cairo_surface_destroy(shot);
}

// Steam, mist and water come out of what each image shows as its nozzle or head and go toward
// the face: held still over the face, every live particle lies near the emitter, the steam above
// its nozzle, the mist out to the left where the bottle's nozzle points, the water below the
// shower's head.
TEST_F(SpaPlayTest, SteamMistAndWaterComeOutOfTheNozzleOntoTheFace) {
    struct Stream {
        int page;
        const char* icon;
        engine::ParticleEmitter* emitter;
        float reach;                   // design points from the emitter
        Vec2 way;                      // the direction every particle lies in from the emitter
    };
    const Stream streams[] = {{0, "Panel_Shower1", v->Shower_Particle, 160, {0, -1}},
                              {4, "Panel_Steamer", v->Steam_Particle, 90, {0, 1}},
                              {4, "Panel_Spray", v->Spray_Particle, 150, {-1, 0}}};
    for (const Stream& s : streams) {
        SCOPED_TRACE(s.icon);
        goToPage(s.page);
        for (engine::Sprite* p : {v->Panel_Shower1}) p->setOpacity(255);  // only the water is looked at
        press(s.icon);
        moveFinger({414, 470});
        moveFinger({414, 472});
        h->advance(1.5);
        const Vec2 from = at(s.emitter);
        const std::vector<Vec2> ps = s.emitter->getParticlePositions();
        ASSERT_GT(ps.size(), 10u);
        int far = 0, astray = 0;
        for (Vec2 p : ps) {
            const Vec2 d = p - from;
            far += d.length() > s.reach;
            astray += d.x * s.way.x + d.y * s.way.y < -12;  // behind the nozzle
        }
        EXPECT_EQ(far, 0) << far << " of " << ps.size() << " particles lie further than " << s.reach
                          << " points from the nozzle";
        EXPECT_EQ(astray, 0) << astray << " of " << ps.size() << " particles lie behind the nozzle";
        lift();
        h->advance(0.6);
    }
}

// What the player reads of the panel's art: the cotton stick has cotton on its working end only;
// the props beside the tools stand faded, nothing in them as solid as a tool; the ad badge sits
// low on its card and leaves the top of the picture in view.
TEST(ArtLooks, TheStickShowsItsWorkingEndThePropsStandFadedTheBadgeLeavesThePictureInView) {
    const auto& facts = testsupport::artFacts();
    {
        SCOPED_TRACE("SV_Panalusse.png");
        PackImage stick("SV_Panalusse.png");
        ASSERT_TRUE(stick.ok());
        const auto working = facts.at("SV_Panalusse.png").first("working");
        ASSERT_TRUE(working.has_value());
        // The same box at the other end: mirrored through the image's centre.
        const ArtBox other{stick.width() - working->x1, stick.height() - working->y1, stick.width() - working->x0,
                           stick.height() - working->y0};
        EXPECT_GE(stick.whiteIn(*working), 150) << "cotton on the working end";
        EXPECT_LE(stick.whiteIn(other), 15) << "the other end is bare";
    }
    for (const char* prop : {"SV_ShopCream.png", "SV_Bloodbottle.png"}) {
        SCOPED_TRACE(prop);
        PackImage img(prop);
        ASSERT_TRUE(img.ok());
        int most = 0, lowest = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const int a = img.at(x, y).a; a > 0) {
                    most = std::max(most, a);
                    lowest = std::max(lowest, y);
                }
        EXPECT_LE(most, 160) << "a prop stands faded";
        EXPECT_LE(lowest, img.height() * 0.7) << "a prop stands small at the top of its image, on the panel's rim";
    }
    const auto badge = facts.at("Ads_Logo.png").first("shape");
    ASSERT_TRUE(badge.has_value());
    EXPECT_GE(badge->y0, 84 * 0.55) << "the badge covers the top of its card";
}
