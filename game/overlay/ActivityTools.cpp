#include "game/overlay/ActivityTools.h"

#include "game/spa/SpaView.h"
#include "game/makeup/MackUpView.h"
#include "game/dressup/DressUpView.h"

namespace {
ActivityToolOverride toolOverride = nullptr;
}

void setActivityToolOverride(ActivityToolOverride override) { toolOverride = override; }

// The activities join here as each one becomes part of the game, e.g.
// `case 1: return applyActivityTool(static_cast<SpaView*>(activity), tool);`.
void callActivityTool(int level, engine::Node* activity, ActivityTool tool) {
    if (!activity || level < 1 || level > 3) return;
    if (toolOverride) return toolOverride(level, activity, tool);
    switch (level) {
        case 1: return applyActivityTool(static_cast<SpaView*>(activity), tool);
        case 2: return applyActivityTool(static_cast<MackUpView*>(activity), tool);
        case 3: return applyActivityTool(static_cast<DressUpView*>(activity), tool);
        default: return;
    }
}
