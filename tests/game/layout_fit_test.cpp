// The art fits the layout: on every page of the spa, every category of makeup and dress-up, and at
// both ends of each thumbnail list, whatever a player sees lies inside the window with a margin,
// and the cards a list shows lie inside the face of the panel behind it, their column centred in
// it, the first card whole below its top rim; the category tiles stand evenly in their panels.
// Read from dumps, with what the asset generator noted about its art (the cards, faces and tiles
// inside their images).
#include "tests/support/DressUpTestSupport.h"
#include "tests/support/SpaTestSupport.h"
#include "game/makeup/MackUpCategories.h"
#include "tests/support/ArtFacts.h"

#include <algorithm>
#include <sstream>

using namespace gametest;

namespace {

constexpr float kMargin = 4;    // design points between what is seen and the window's edge
constexpr float kPanelRim = 3;  // the white rim round the face of the panel behind a list

struct Rect {
    float x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Rect intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool inside(const Rect& o, float inset) const {
        const float e = 0.01f;  // float rounding of the dump's boxes
        return x0 >= o.x0 + inset - e && y0 >= o.y0 + inset - e && x1 <= o.x1 - inset + e && y1 <= o.y1 - inset + e;
    }
    std::string text() const {
        std::ostringstream s;
        s.precision(7);
        s << "[" << x0 << ", " << y0 << " .. " << x1 << ", " << y1 << "]";
        return s.str();
    }
};

Rect rectOf(const Json& n) {
    const Box b = boxOf(n);
    return {b.x, b.y, b.x + b.w, b.y + b.h};
}

// The part of a node's image that shows something of the given kind (a card, a panel's face, a
// tile), on screen; the node's box when its image notes none.
Rect artOf(const Json& n, const std::string& kind) {
    const testsupport::ImageFacts* f = testsupport::factsOf(n);
    if (!f || !f->first(kind)) return rectOf(n);
    const testsupport::ArtBox b = testsupport::screenBox(n, *f, *f->first(kind));
    return {b.x0, b.y0, b.x1, b.y1};
}
// What a player sees of a node: its card, face or tile where its image is one, else its box.
Rect seenOf(const Json& n) {
    const testsupport::ImageFacts* f = testsupport::factsOf(n);
    if (f)
        for (const char* kind : {"card", "face", "tile"})
            if (f->first(kind)) return artOf(n, kind);
    return rectOf(n);
}

const Rect kWindow{0, 0, 768, 1024};

// Whatever a player can see of the scene, with the part of it the player sees (clipped by the
// lists it lies in). Left out: hidden or transparent nodes, containers (they draw nothing of
// their own), pictures that lie wholly outside the window (pages and tools parked off screen),
// and the full-window layers (backgrounds, and the character parts drawn in the window's space).
struct Seen {
    std::string name;
    Rect box;
};
void collectSeen(const Json& n, Rect clip, std::vector<Seen>& out) {
    if (!n["visible"].get<bool>()) return;
    const std::string type = n["type"];
    const Rect box = seenOf(n);
    const bool draws = !n["image"].is_null() || type == "Label";
    if (draws && n["opacity"].get<int>() > 0) {
        const Rect part = box.intersect(clip);
        const bool fullWindow = box.x0 <= 0.5f && box.y0 <= 0.5f && box.x1 >= 767.5f && box.y1 >= 1023.5f;
        if (!part.empty() && !part.intersect(kWindow).empty() && !fullWindow) out.push_back({n["name"], part});
    }
    if (type == "ScrollList") clip = clip.intersect(box);
    for (const Json& c : n["children"]) collectSeen(c, clip, out);
}

std::vector<Seen> seenOn(const Snapshot& s) {
    std::vector<Seen> out;
    collectSeen(s.scene(), {-1e9f, -1e9f, 1e9f, 1e9f}, out);
    return out;
}

void expectInsideTheWindow(const Snapshot& s, const std::string& where) {
    const std::vector<Seen> seen = seenOn(s);
    EXPECT_GT(seen.size(), 5u) << where;
    for (const Seen& e : seen)
        EXPECT_TRUE(e.box.inside(kWindow, kMargin)) << where << ": " << e.name << " at " << e.box.text()
                                                    << " is not inside the window with a margin of " << kMargin;
}

// The cards the list shows (what of them lies in the list's window) inside its panel's face, their
// column centred in it within 4 points.
void expectThumbnailsInsideThePanel(const Snapshot& s, int c, const std::string& where) {
    const Rect panel = artOf(s.node("Side_Panel"), "face");
    const Rect window = rectOf(s.node(list(c)));
    int shown = 0;
    for (int i = 0; i < 10; ++i) {
        const Rect card = artOf(s.node(thumb(c, i)), "card");
        const Rect part = card.intersect(window);
        if (part.empty()) continue;
        ++shown;
        EXPECT_TRUE(part.inside(panel, kPanelRim)) << where << ": " << thumb(c, i) << " shows at " << part.text()
                                                   << ", outside the face of the panel " << panel.text();
        EXPECT_NEAR((card.x0 + card.x1) / 2, (panel.x0 + panel.x1) / 2, 4.0f)
            << where << ": " << thumb(c, i) << " at " << card.text() << " off the centre of the panel " << panel.text();
    }
    EXPECT_GE(shown, 4) << where;
}

// At the top end the first card stands whole inside the list's window, below the panel's top rim.
void expectFirstCardWhole(const Snapshot& s, int c) {
    const Rect panel = artOf(s.node("Side_Panel"), "face");
    const Rect window = rectOf(s.node(list(c)));
    const Rect first = artOf(s.node(thumb(c, 0)), "card");
    EXPECT_TRUE(first.intersect(window).inside(first, -0.5f)) << thumb(c, 0) << " at " << first.text()
                                                            << " is cut by the list's window " << window.text();
    EXPECT_LE(first.y1, panel.y1 - kPanelRim + 0.01f) << thumb(c, 0) << " reaches over the panel's top rim";
}

// The tiles of a column or row stand evenly: equal gaps between them within `slack` points.
void expectEvenGaps(std::vector<float> starts, std::vector<float> ends, float slack, const std::string& what) {
    ASSERT_EQ(starts.size(), ends.size());
    std::vector<float> gaps;
    for (size_t i = 0; i + 1 < starts.size(); ++i) gaps.push_back(starts[i + 1] - ends[i]);
    const auto [lo, hi] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*hi - *lo, slack) << what << ": gaps from " << *lo << " to " << *hi;
}

}  // namespace

class LayoutFitTest : public DressUpTest {
protected:
    // The list of category `c` at the end where thumbnail 1 shows (the top), as a player drags
    // it there: the content pulled down until it bounces back to its end.
    void scrollToTop(int c) {
        for (int i = 0; i < 3; ++i) {
            const Box w = box(list(c));
            const float x = w.x + 30;
            h->drag({x, w.y + w.h * 0.95f}, {x, w.y + w.h * 0.2f}, 0.15);
        }
        h->advance(2.0);  // the fling and the bounce settle
    }
    // The list at each end: where it stands when its category is chosen (the bottom), then the top.
    template <class Check>
    void atBothEnds(int c, Check check) {
        const Snapshot bottom = snap();
        ASSERT_EQ(bottom.node(list(c))["visible"], true);
        const Box w = bottom.box(list(c)), last = bottom.box(thumb(c, 9));
        EXPECT_NEAR(last.y, w.y, 1.0) << "the list stands at its bottom end";
        check(bottom, "at the bottom end");
        scrollToTop(c);
        const Snapshot top = snap();
        const Box w2 = top.box(list(c)), first = top.box(thumb(c, 0));
        EXPECT_NEAR(first.y + first.h, w2.y + w2.h, 1.0) << "the list stands at its top end";
        check(top, "at the top end");
        expectFirstCardWhole(top, c);
    }
};

TEST_F(LayoutFitTest, MakeupAndDressUpFitTheWindowAndTheirListsFitTheirPanelAtBothEnds) {
    engine::HarnessOptions o;
    o.ads = engine::AdsMode::None;  // the desktop's window: nothing squeezes the scene
    openMakeup(o);
    for (int c : {0, 7, 1, 2, 3, 4, 5, 6, 8, 9}) {
        SCOPED_TRACE("makeup category " + std::to_string(c));
        chooseCategory(c);
        atBothEnds(c, [&](const Snapshot& s, const std::string& end) {
            expectInsideTheWindow(s, end);
            expectThumbnailsInsideThePanel(s, c, end);
        });
    }
    h.reset();

    openDressUp(o);
    for (int c : {0, 1, 2, 3}) {
        SCOPED_TRACE("dress-up category " + std::to_string(c));
        chooseIcon(c);
        h->advance(1.0);  // the icon's jump comes to rest between its loops only; boxes hold anyway
        atBothEnds(c, [&](const Snapshot& s, const std::string& end) {
            expectInsideTheWindow(s, end);
            expectThumbnailsInsideThePanel(s, c, end);
        });
    }
}

// Makeup's tiles: on every page the pair stands at one height, the same on every page, inside the
// panel's face and an equal way in from the arrows. Dress-up's four tiles: evenly spaced down the
// left panel, inside its face. Taken at the tools' homes (the selected one jumps).
TEST_F(LayoutFitTest, CategoryTilesStandEvenlyInTheirPanels) {
    engine::HarnessOptions o;
    o.ads = engine::AdsMode::None;
    openMakeup(o);
    // A tile where its tool stands at home (the node's box moved back by the jump).
    auto tileAtHome = [](const Snapshot& s, const std::string& name, Vec2 home) {
        const Json& n = s.node(name);
        Rect r = artOf(n, "tile");
        const float dx = home.x - n["x"].get<float>(), dy = home.y - n["y"].get<float>();
        return Rect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
    };
    std::vector<Rect> tiles;
    for (int page = 0; page <= 4; ++page) {
        if (page > 0) pressArrow(+1);
        const Snapshot s = snap();
        const Rect panel = artOf(s.node("Penal_Bg"), "face");
        const Rect pre = rectOf(s.node("Pre_Arrow")), next = rectOf(s.node("Next_Arrow"));
        std::vector<Rect> pair;
        for (int c = 0; c < 10; ++c)
            if (kPageOf[c] == page)
                pair.push_back(tileAtHome(s, tool(c), {makeup::kCategoryTable[c].toolAt.x, makeup::kCategoryTable[c].toolAt.y}));
        ASSERT_EQ(pair.size(), 2u);
        if (pair[0].x0 > pair[1].x0) std::swap(pair[0], pair[1]);
        for (const Rect& t : pair) {
            EXPECT_TRUE(t.inside(panel, 6)) << "page " << page << ": tile " << t.text() << " in the panel " << panel.text();
            tiles.push_back(t);
        }
        EXPECT_NEAR(pair[0].x0 - pre.x1, next.x0 - pair[1].x1, 4.0f) << "page " << page << ": in from the arrows";
    }
    for (const Rect& t : tiles) {
        EXPECT_NEAR(t.y0, tiles[0].y0, 0.5f) << t.text();
        EXPECT_NEAR(t.y1, tiles[0].y1, 0.5f) << t.text();
    }
    h.reset();

    openDressUp(o);
    const Snapshot s = snap();
    const Rect left = artOf(s.node("Left_Panel"), "face");
    std::vector<float> tops, bottoms;  // down the column: tile 0 at the top
    for (int c = 0; c < 4; ++c) {
        const Rect t = tileAtHome(s, tool(c), kIconAt[c]);
        EXPECT_TRUE(t.inside(left, 6)) << tool(c) << " at " << t.text() << " in the panel " << left.text();
        tops.push_back(-t.y1);
        bottoms.push_back(-t.y0);
    }
    expectEvenGaps(tops, bottoms, 1.0f, "dress-up's tiles");
}

TEST_F(SpaPlayTest, EveryPageOfTheSpaFitsTheWindow) {
    for (int p = 0; p <= 4; ++p) {
        goToPage(p);
        expectInsideTheWindow(snap(), "spa page " + std::to_string(p));
    }
}
