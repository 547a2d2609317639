// The art fits the layout: on every page of the spa, every category of makeup and dress-up, and at
// both ends of each thumbnail list, whatever a player sees lies inside the window with a margin,
// and the thumbnails a list shows lie inside the frame of the panel behind it. Read from dumps.
#include "DressUpTestSupport.h"
#include "SpaTestSupport.h"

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
    const Rect box = rectOf(n);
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

// The thumbnails the list shows (what of them lies in the list's window) inside its panel's frame.
void expectThumbnailsInsideThePanel(const Snapshot& s, int c, const std::string& where) {
    const Rect panel = rectOf(s.node("Side_Panel"));
    const Rect window = rectOf(s.node(list(c)));
    int shown = 0;
    for (int i = 0; i < 10; ++i) {
        const Rect part = rectOf(s.node(thumb(c, i))).intersect(window);
        if (part.empty()) continue;
        ++shown;
        EXPECT_TRUE(part.inside(panel, kPanelRim)) << where << ": " << thumb(c, i) << " shows at " << part.text()
                                                   << ", outside the frame of the panel " << panel.text();
    }
    EXPECT_GE(shown, 4) << where;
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

TEST_F(SpaPlayTest, EveryPageOfTheSpaFitsTheWindow) {
    for (int p = 0; p <= 4; ++p) {
        goToPage(p);
        expectInsideTheWindow(snap(), "spa page " + std::to_string(p));
    }
}
