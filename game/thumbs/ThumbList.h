// The thumbnail lists of makeup and dress-up, written once for both scenes: per item category a
// vertical scroll list of ten thumbnails at the right of the screen, built from the scene's
// category table; ad badges that lock some thumbnails until an ad was shown; the category
// selection (the selected category's tool or icon jumps and its list shows); and putting an item
// on the bride or taking it off through the category's global look choice.
//
// The two scenes differ only by data: the thumbnail file pattern and the list's height
// (ListStyle), and their own category tables.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/PushButton.h"
#include "game/app/DesignScale.h"

namespace engine {
class Node;
class Sprite;
class ScrollList;
}  // namespace engine

class Hand_Indication;

namespace thumbs {

inline constexpr int kItems = 10;        // thumbnails in every list
inline constexpr int kRowCapacity = 15;  // size of a row of `Thumb_Btn` and `Ads_Logo`

// What tells one scene's lists from the other's.
struct ListStyle {
    const char* thumbPattern;  // thumbnail file, formatted with (category + 1, item + 1)
    float listHeight;          // the list's own height, unscaled (its width is the thumbnail's + 100)
};

// Builds the list of `category` at `at` (already mapped to the screen) and adds it to `scene`:
// vertical, bounce and touch on, invisible, at the average factor, no scroll bar. Ten push
// buttons tagged 10 × category + item with `onClick` as their listener, stacked from the top
// after the first thumbnail's size, stored in `buttons`; on each a badge "Ads_Logo.png" at its
// centre, stored in `badges`, shown on the 4th, 7th and 10th thumbnail. Returns the list; the
// scene keeps it in `Thumb_Scroll`.
engine::ScrollList* buildList(engine::Node* scene, const ListStyle& style, int category, engine::Vec2 at,
                              engine::PushButton* (&buttons)[kRowCapacity], engine::Sprite* (&badges)[kRowCapacity],
                              engine::PushButton::TouchEventListener onClick);

// Every category's list of a scene that keeps them in `Scroll_Pos`, `Thumb_Scroll`, `Thumb_Btn`
// and `Ads_Logo` (makeup and dress-up), at its table's `listAt` design points, each thumbnail
// calling the scene's `onButtonClick`.
template <class View, class Category>
void buildCategoryLists(View* view, const ListStyle& style, const Category* table, int count) {
    for (int c = 0; c < count; ++c) view->Scroll_Pos[c] = DesignScale::point(table[c].listAt.x, table[c].listAt.y);
    for (int c = 0; c < count; ++c)
        view->Thumb_Scroll[c] =
            buildList(view, style, c, view->Scroll_Pos[c], view->Thumb_Btn[c], view->Ads_Logo[c],
                      [view](engine::Node* sender, engine::PushButton::TouchEventType type) { view->onButtonClick(sender, type); });
}

// A thumbnail is locked while its badge shows; an unlock lasts for this visit of the scene.
bool isLocked(const engine::Sprite* badge);
// A tap on a locked thumbnail: with the banner's ad available, `callAds` and the badge hidden;
// otherwise the message box "Check Your Internet Connection.😌" titled "Internet Connection".
void unlockWithAd(engine::Sprite* badge);

// The ad that unlocks a thumbnail: a rewarded ad when one is available, else the full-screen ad.
// Nothing waits for it to end.
void callAds();

// One tap on a free thumbnail in four, from the two lowest bits of a 32-bit draw of the shared
// random engine, plays a praise voice.
void maybePraise();

// The common steps of a thumbnail's touch event in a scene whose selected category is
// `category`: only the end of a tap counts, and only from a thumbnail of that category's row (a
// thumbnail held while another finger switched category lifts on a list that is no longer the
// player's choice); then the tap sound, the ad lock (`badges` is the category's row) and the
// praise. Returns the item (0..9) to put on or take off, or -1 when the tap ends here.
int freeItemTapped(const engine::Node* sender, engine::PushButton::TouchEventType type, int category,
                   engine::Sprite* const (&badges)[kRowCapacity]);

// Category selection. `deselect` stops the jump of the category's tool and puts it back at
// `home`, so an interrupted jump leaves no offset however often the player switches, and hides
// its list. `startJump` is the selected tool's endless jump (1 s in place, height 10, 2 jumps);
// `showList` shows the list scrolling to its bottom in 3 s; `select` does both, without
// attenuation.
void deselect(engine::Sprite* tool, engine::ScrollList* list, engine::Vec2 home);
void startJump(engine::Sprite* tool);
void showList(engine::ScrollList* list, bool attenuated);
void select(engine::Sprite* tool, engine::ScrollList* list);

// The item image of a category: its file pattern formatted with `value` (0 is the bare look).
std::string itemImage(const char* pattern, int value);
// Thumbnail `item` (1..10) tapped: when the category's `choice` already holds it, the item comes
// off (choice 0); otherwise it goes on (choice `item`). The item sprite shows the new choice.
// Returns true when the item was put on, so that the scene runs its bursts.
bool putOnOrOff(int& choice, int item, engine::Sprite* itemSprite, const char* pattern);

// A burst that greets a new item: on effect layer `layer` of the scene's pair, at a design point.
struct ItemBurst {
    int layer;
    engine::Vec2 at;
};

// The item bursts of a category, each on its effect layer (0.1 s later, with their sound).
void playItemBursts(const ItemBurst* bursts, int count, const engine::WeakRef<Hand_Indication>* layers);

}  // namespace thumbs
