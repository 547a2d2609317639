// The press animation of the navigation screens' buttons and level cards.
#pragma once

#include <vector>

#include "engine/action/Action.h"

namespace buttons {

// Down to 90 % of the design scale in 0.2 s and back in 0.2 s, followed by the given
// call-backs. While it runs the button counts as busy (it runs an action).
engine::RefPtr<engine::Sequence> pulse(std::vector<engine::ActionPtr> then = {});

}  // namespace buttons
