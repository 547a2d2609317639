// The category activity that makeup and dress-up both are, written once: the bride built from
// stacked images, each item image following the player's choice in its category (the look
// globals); a tool or icon per category, the selected one jumping; per category a list of
// thumbnails (ThumbList.h); a tap that puts an item on or takes it off; and the level finished
// once every category was used.
//
// A scene is its category table and its character stack (data, one row a category or an image)
// plus the members its own Part names: `Tool_No`, `Tool_Used`, `Panal_Tool`, `Scroll_Pos`,
// `Thumb_Scroll`, `Thumb_Btn`, `Ads_Logo`, `Char_Layer`. What differs stays in the scene: where
// its tools stand (makeup's pages and arrows, dress-up's icons), when a touch switches category,
// and what the level's end latches.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/PushButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignScale.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/overlay/ActivityOverlay.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"
#include "game/thumbs/ThumbList.h"

namespace thumbs {

// One category of a scene `View`: the look choice it writes, its item image on the bride, its
// tool (makeup: on tool page `page`) or icon, where that and its list stand, and the bursts that
// greet a new item.
template <class View>
struct CategoryRow {
    const char* name;                    // in plain words, for a reader of the table
    int* global;                         // the look choice it writes (0 nothing, 1..10)
    engine::Sprite* View::*itemSprite;   // its image on the bride
    const char* itemPattern;             // item image, formatted with the choice
    const char* toolImage;               // its tool or icon
    engine::Vec2 toolAt, listAt;         // design points
    ItemBurst bursts[2];
    int burstCount;
    int page = 0;                        // the tool page its tool sits on (makeup)
};

// One image of the character stack: a fixed image, or an item image formatted with a look
// choice plus `fileOffset`.
template <class View>
struct StackImage {
    engine::Sprite* View::*member;
    const char* memberName;
    const char* image;  // the file, or the item's pattern when `global` is set
    const int* global;  // null for a fixed image
    int fileOffset;     // added to the choice: dress-up's eyelash files start one higher
    engine::Vec2 at;    // design point
};

// The file a stack image shows for the globals as they are now.
template <class View>
std::string stackImageFile(const StackImage<View>& s) {
    return s.global ? itemImage(s.image, *s.global + s.fileOffset) : std::string(s.image);
}

// A touch in the scene layer's own space, into `Touch_Pos`: the tool and icon tests compare it
// with the children's boxes.
template <class View>
void storeTouch(View* view, const engine::Touch* touch) {
    view->Touch_Pos = skeleton::touchPoint(view, touch);
}

// `Char_Layer`, a plain layer added to the scene, holding the stack's images in their order
// (later ones drawn over earlier ones), each at its natural size at its design point.
template <class View, std::size_t N>
void buildCharacter(View* view, const StackImage<View> (&stack)[N]) {
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    layer->setName("Char_Layer");
    view->Char_Layer = view->addChild(layer);
    for (const StackImage<View>& s : stack)
        view->*s.member = nodes::addMemberSprite(view->Char_Layer, s.memberName, stackImageFile(s),
                                                 DesignScale::point(s.at.x, s.at.y));
}

// What tells one scene's set-up from the other's, besides its tables and its tools.
struct Scenery {
    int howOpen;              // the overlay's buttons: 0 a row at the top, 1 a column at the left
    const char* effectsName;  // the effect layers' name ("MV_Indication")
    const char* background;   // `Bg_Sprite`
    engine::Vec2 backgroundAt;
    const char* sidePanel;    // `Side_Panel`, the lists' backdrop
    engine::Vec2 sidePanelAt;
    ListStyle lists;
};

// The set-up both scenes share, in its order: the overlay panel into `panel` and the two effect
// layers into `effects` (published in the globals), the background, the character, the scene's
// own tools (`buildTools`), the lists' backdrop and the lists, and the selected category's list
// shown scrolling down. False when the overlay or the effects cannot be made.
template <class View, std::size_t N, std::size_t M, class BuildTools>
bool buildActivity(View* view, const Scenery& s, engine::WeakRef<setting_panel>& panel,
                   engine::WeakRef<Hand_Indication> (&effects)[2], const CategoryRow<View> (&table)[N],
                   const StackImage<View> (&stack)[M], BuildTools buildTools) {
    panel = addOverlayPanel(view, s.howOpen, callsOf(view));
    if (!panel || !addEffectLayers(view, effects, 2, s.effectsName)) return false;
    view->Bg_Sprite = nodes::addMemberSprite(view, "Bg_Sprite", s.background, DesignScale::point(s.backgroundAt.x, s.backgroundAt.y));
    buildCharacter(view, stack);
    buildTools();
    view->Side_Panel = nodes::addMemberSprite(view, "Side_Panel", s.sidePanel, DesignScale::point(s.sidePanelAt.x, s.sidePanelAt.y));
    buildCategoryLists(view, s.lists, table, int(N));
    showList(view->Thumb_Scroll[view->Tool_No], true);
    return true;
}

// Category `c` becomes the selected one: the old one's tool stops jumping and goes back to
// `oldHome`, its list hides; the new one's tool jumps and its list shows.
template <class View>
void switchCategory(View* view, int c, engine::Vec2 oldHome) {
    deselect(view->Panal_Tool[view->Tool_No], view->Thumb_Scroll[view->Tool_No], oldHome);
    view->Tool_No = c;
    select(view->Panal_Tool[c], view->Thumb_Scroll[c]);
}

// A thumbnail's touch event (`onButtonClick`): the common steps of `freeItemTapped`, then the
// category counts as used, its item goes on or comes off, and a new item is greeted by the
// category's bursts on `effects` (the scene's pair of effect layers). Returns true when an item
// went on or came off, so that the scene checks its completion.
template <class View>
bool tapItem(View* view, const CategoryRow<View>* table, const engine::Node* sender,
             engine::PushButton::TouchEventType type, const engine::WeakRef<Hand_Indication>* effects) {
    // The row is the selected category's: a thumbnail of another row ends here.
    const int c = view->Tool_No;
    const int item = freeItemTapped(sender, type, c, view->Ads_Logo[c]);
    if (item < 0) return false;
    const CategoryRow<View>& cat = table[c];
    if (view->Tool_Used[c] == 0) view->Tool_Used[c] = 1;
    if (putOnOrOff(*cat.global, item + 1, view->*cat.itemSprite, cat.itemPattern))
        playItemBursts(cat.bursts, cat.burstCount, effects);
    return true;
}

// Every category used once and the level not finished yet: every flag is exactly 1 (a finished
// level latches a flag at 3, so this holds once a visit).
template <std::size_t N>
bool allUsedOnce(const int (&used)[N]) {
    for (int u : used)
        if (u != 1) return false;
    return true;
}

// The falling stars at the level's end, unscaled.
inline constexpr engine::Vec2 kStarsAt{384, 1024};

// The level's end: the overlay's completion panel opens (`OpenSetting_Pannal`) and the falling
// stars start on the first effect layer. Either may be gone already; then that part is left out.
void finishLevel(setting_panel* panel, Hand_Indication* stars);

}  // namespace thumbs

// The operations that makeup and dress-up declare alike, defined once for scene class `View`:
// creation, the scene skeleton's (app/SceneSkeleton.h), the back key that does nothing (the
// overlay's own listener leaves the level) and the ad request of a locked thumbnail. Written in
// the scene's set-up file.
#define CATEGORY_ACTIVITY_SKELETON(View)                                                 \
    engine::RefPtr<engine::Scene> View::createScene() {                                  \
        return skeleton::createSceneWith(engine::RefPtr<View>(new View()));              \
    }                                                                                    \
    engine::RefPtr<View> View::create() {                                                \
        return skeleton::createLayerWith(engine::RefPtr<View>(new View()));              \
    }                                                                                    \
    void View::onKeyReleased(engine::KeyCode, engine::Event*) {}                         \
    void View::Tap_Sound() { sounds::tapSound(); }                                       \
    void View::appriciation() { sounds::appriciation(); }                                \
    void View::Touch_Enable() { skeleton::touchEnable(); }                               \
    void View::Touch_Disable() { skeleton::touchDisable(); }                             \
    void View::KeyBackOn() { skeleton::keyBackOn(this); }                                \
    void View::viewScale() { skeleton::viewScale(this); }                                \
    void View::CallAds() { thumbs::callAds(); }
