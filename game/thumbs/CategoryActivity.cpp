/*
 * Ends a level for either scene; needing no scene type, it is compiled once, not templated.
 */
#include "game/thumbs/CategoryActivity.h"

#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"

namespace thumbs {

void finishLevel(setting_panel* panel, Hand_Indication* stars) {
    if (panel) panel->OpenSetting_Pannal();
    if (stars) stars->Particle(kStarsAt, 0.1f, true);
}

}  // namespace thumbs
