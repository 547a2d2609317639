// Pages side by side on one horizontal line with one page in view: the level cards of level
// selection, and the five tool pages of the spa and makeup panels. A page turn slides the page
// in view out to one side and its neighbour in from the other. Which page is in view is the
// screen's own number (`isWhichLevel`, `Layer_No`); the screen keeps it, the strip only places
// and slides the pages for it.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace pages {

struct PageStrip {
    int first = 0, last = 0;    // page numbers, both included
    engine::Vec2 waitingLeft;   // where the pages before the one in view wait (all at one point)
    engine::Vec2 inView;
    engine::Vec2 waitingRight;  // where the pages after it wait
    float slideSeconds = 0;
    bool backInEasing = false;  // the level cards ease back-in; the tool pages move evenly
    // Opacity of a dimmed arrow (an enabled one is at kArrowEnabled, see PageArrows.h).
    std::uint8_t arrowDimmed = 0;
};

// The spa's and makeup's tool pages: five plain layers, pages 0 to 4, waiting at raw (−768, 0)
// and (768, 0), in view at (0, 0), sliding evenly in 0.7 s; their arrows dim to 150.
PageStrip toolPageStrip();

inline bool hasPage(const PageStrip& strip, int page) { return page >= strip.first && page <= strip.last; }

// Where page `index` rests while page `current` is in view.
engine::Vec2 restingPlace(const PageStrip& strip, int index, int current);

// Slides `page` to `to` in the strip's time and easing. A slide still running on the page is
// replaced rather than added to: moves stack, and the page would come to rest in the wrong place.
void slidePage(const PageStrip& strip, engine::Node* page, engine::Vec2 to);

// After the screen's page number moved by `step` (+1 next, −1 previous) to `current`: the page
// it left slides out (to the left going forward, to the right going back) and page `current`
// slides into view. Nothing moves when either page is outside the strip. `pages` is indexed by
// page number (the level cards from 1, the tool pages from 0).
template <class P>
void bringIntoView(const PageStrip& strip, P* const* pages, int current, int step) {
    const int left = current - step;
    if (!hasPage(strip, current) || !hasPage(strip, left)) return;
    slidePage(strip, pages[left], step > 0 ? strip.waitingLeft : strip.waitingRight);
    slidePage(strip, pages[current], strip.inView);
}

// A page (or card) at rest: no slide, nor any other action, runs on it.
bool isAtRest(const engine::Node* page);

}  // namespace pages
