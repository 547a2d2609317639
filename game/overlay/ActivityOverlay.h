// What every activity lays over itself while it is built: the overlay panel at drawing order 100,
// laid out by `how_open` (a row along the top for 0, a column at the left for 1), and its effect
// layers at 100, published in the activity's globals. Written once for the three activities.
#pragma once

#include "engine/base/Ref.h"
#include "game/overlay/ActivityCalls.h"

namespace engine {
class Node;
}
class setting_panel;
class Hand_Indication;

// Sets `how_open` (the panel reads it while it is built), builds the panel, hands it the
// activity's four calls and adds it to `activity` at 100; null when it cannot be built.
setting_panel* addOverlayPanel(engine::Node* activity, int howOpen, ActivityCalls calls);

// Builds `count` effect layers, adds each to `activity` at 100 and stores it in `slots`; with a
// `name`, layer k is named "name[k]". False when one cannot be built.
bool addEffectLayers(engine::Node* activity, engine::WeakRef<Hand_Indication>* slots, int count,
                     const char* name = nullptr);
