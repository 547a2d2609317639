/*
 * Each builder makes its node, attaches it to the activity as a child and gives back only a plain
 * pointer or a weak slot, so the activity holds the node.
 */
#include "game/overlay/ActivityOverlay.h"

#include <string>

#include "game/app/Globals.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"

using namespace engine;

setting_panel* addOverlayPanel(Node* activity, int howOpen, ActivityCalls calls) {
    how_open = howOpen;
    RefPtr<setting_panel> panel = setting_panel::create();
    if (!panel) return nullptr;
    panel->setActivityCalls(std::move(calls));
    return activity->addChild(panel, 100);
}

bool addEffectLayers(Node* activity, WeakRef<Hand_Indication>* slots, int count, const char* name) {
    for (int k = 0; k < count; ++k) {
        RefPtr<Hand_Indication> effects = Hand_Indication::create();
        // A failure at k = 1 returns with layer 0 already attached and slots[0] set.
        if (!effects) return false;
        if (name) effects->setName(std::string(name) + "[" + std::to_string(k) + "]");
        slots[k] = activity->addChild(effects, 100);
    }
    return true;
}
