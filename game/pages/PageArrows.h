// The two arrows that turn the pages of a strip (PageStrip.h): their enabled and dimmed state,
// which tap they take, and their press animations. An arrow's opacity is the only record of its
// state: kArrowEnabled when it can turn a page, the strip's `arrowDimmed` at the end of the strip.
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "game/pages/PageStrip.h"

namespace engine {
class Sprite;
}

namespace pages {

inline constexpr std::uint8_t kArrowEnabled = 255;

// The arrows for page `current` in view: the previous arrow dimmed on the first page, the next
// arrow on the last, each enabled otherwise.
void showArrowsFor(const PageStrip& strip, engine::Sprite* previous, engine::Sprite* next, int current);

// An arrow takes a tap at `point` (in its parent's space) only while it is enabled and at rest
// (not sliding in, not in its press animation), and only when the page it turns to exists. A tap
// it refuses goes on to whatever lies beneath.
bool arrowTakesTap(const PageStrip& strip, const engine::Sprite* arrow, engine::Vec2 point, int current, int step);

// The tool arrows' press, 0.7 s: down to 0.9 × the arrow's resting scale (`restX`, `restY`) in
// 0.2 s, a turn by `firstTurn` degrees and back in 0.2 s each with back-out easing, up to the
// resting scale in 0.1 s with back-out easing. The next arrow turns +45 first, the previous one
// −45. While it runs the arrow refuses taps (arrowTakesTap).
engine::RefPtr<engine::Sequence> toolArrowPress(float restX, float restY, float firstTurn);

// The tool arrows' input lock around a page turn: input off at once and the layer's
// `Touch_Enable` once after 0.8 s, longer than the 0.7 s slide.
inline constexpr float kPageTurnLockSeconds = 0.8f;
template <class L>
void lockInputForPageTurn(L* layer) {
    layer->Touch_Disable();
    layer->scheduleOnce("Touch_Enable", [layer](float) { layer->Touch_Enable(); }, kPageTurnLockSeconds);
}

}  // namespace pages
