// Guided play for the runner's monkey (--pct-guided): the next step of the screen on screen, as a
// player would play it, as one finger's gesture in design points. On the title the play button;
// on level selection a card, now and then after a page turn; in the spa the tool the next step
// needs, dragged over its area (the chains of pages 0 and 1 in order, then the slices, pimples,
// masks, hairs, strip, steamer and spray), the arrow when the page in view has nothing left; in
// makeup and dress-up an unused category's tool, then one of its thumbnails. A level whose work is
// all done (every category used; every step of the spa) is left through the overlay: its fan
// opened, then the menu button, so that guided play goes on through the other levels.
#pragma once

#include <cstdint>

#include "engine/base/GameManifest.h"

// The gesture for the screen on screen now; none while a fade runs, while input is off or a page
// slides (a player waits), and on the loading screen.
// `pick` chooses among a player's options (which level, which thumbnail).
engine::GuideGesture Play_Guide(std::uint32_t pick);
