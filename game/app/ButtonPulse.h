// Button animations: a scale to a fraction of the design scale and back. The navigation screens'
// press is the 0.2 s pulse below; the overlay's press bounce, settings pulse and menu pulse are
// the same shape with their own factor and length.
#pragma once

#include <vector>

#include "engine/action/Action.h"

namespace buttons {

// Down to 90 % of the design scale in 0.2 s and back in 0.2 s, followed by the given
// call-backs. While it runs the button counts as busy (it runs an action).
engine::RefPtr<engine::Sequence> pulse(std::vector<engine::ActionPtr> then = {});

// To `factor` times the design scale in `seconds`, back to the design scale in `seconds`, then
// the given call-backs.
engine::RefPtr<engine::Sequence> scalePulse(float factor, float seconds, std::vector<engine::ActionPtr> then = {});

}  // namespace buttons
