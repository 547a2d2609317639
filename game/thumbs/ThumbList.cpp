/*
 * Builds one category's column of thumbnail buttons and turns a tap on one into a new item image.
 * The tag set on each button while building carries category and item to the tap check, which
 * filters the event, settles the lock and hands back an index from 0. Toggling an item counts from
 * 1, because 0 means nothing is worn. No state is kept here: the lock is the badge's visibility,
 * and the choice is an int the caller owns.
 */
#include "game/thumbs/ThumbList.h"

#include <cstdio>

#include "engine/action/Action.h"
#include "engine/base/Random.h"
#include "engine/input/ScrollList.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignScale.h"
#include "game/app/Sounds.h"
#include "game/bridge/BridgeClass.h"
#include "game/overlay/Hand_Indication.h"

using namespace engine;

namespace thumbs {

namespace {

// The pattern must take exactly one int. Text beyond 127 characters is cut off by snprintf rather
// than overrunning the buffer.
std::string format(const char* pattern, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

std::string format(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

bool carriesBadge(int item) { return item == 3 || item == 6 || item == 9; }

}  // namespace

// Only the first kItems entries of both rows are filled; the remaining five slots are left as the
// caller had them.
ScrollList* buildList(Node* scene, const ListStyle& style, int category, Vec2 at, PushButton* (&buttons)[kRowCapacity],
                      Sprite* (&badges)[kRowCapacity], PushButton::TouchEventListener onClick) {
    const std::string row = "[" + std::to_string(category) + "]";
    RefPtr<ScrollList> created = ScrollList::create();
    ScrollList* list = scene->addChild(created);
    list->setName("Thumb_Scroll" + row);
    list->setDirection(ScrollList::Direction::Vertical);
    list->setBounceEnabled(true);
    list->setTouchEnabled(true);
    list->setVisible(false);
    list->setPosition(at);
    list->setScale(DesignScale::averageFactor());
    list->setScrollBarOpacity(0);

    for (int i = 0; i < kItems; ++i) {
        const std::string cell = row + "[" + std::to_string(i) + "]";
        RefPtr<PushButton> button = PushButton::create(format(style.thumbPattern, category + 1, i + 1));
        button->setName("Thumb_Btn" + cell);
        button->setEnabled(true);
        // Category 2, item 7 gives 27, which the tap check splits again with / 10 and % 10. This
        // holds only while a list has at most ten items.
        button->setTag(10 * category + i);
        button->addTouchEventListener(onClick);
        buttons[i] = list->addChild(button);

        RefPtr<Sprite> badge = Sprite::create("Ads_Logo.png");
        badge->setName("Ads_Logo" + cell);
        const Size face = buttons[i]->getContentSize();
        badge->setPosition(face.width / 2, face.height / 2);
        badges[i] = buttons[i]->addChild(badge);
        badges[i]->setVisible(carriesBadge(i));
    }

    // The list's window and content follow the first thumbnail's size; thumbnail 1 at the top.
    const Size first = buttons[0]->getContentSize();
    list->setContentSize({first.width + 100, style.listHeight});
    list->setInnerContainerSize({first.width, kItems * first.height});
    // y is the centre of the next thumbnail, counted from the bottom: with ten of height 100 it
    // starts at 950 and ends at 50.
    int y = int(kItems * first.height - first.height / 2);
    for (int i = 0; i < kItems; ++i) {
        const Size face = buttons[i]->getContentSize();
        buttons[i]->setPosition(face.width / 2, DesignScale::yFactor() * float(y));
        y = int(float(y) - face.height);
    }
    return list;
}

bool isLocked(const Sprite* badge) { return badge->isVisible(); }

void unlockWithAd(Sprite* badge) {
    if (BridgeClass::isAdShowing) {
        callAds();
        badge->setVisible(false);
    } else {
        messageBox("Check Your Internet Connection.😌", "Internet Connection");
    }
}

void callAds() {
    if (AdsPlugin::instance().isAvailable("rewarded")) BridgeClass::rewardAd();
    else BridgeClass::admobFullAd();
}

void maybePraise() {
    const std::uint32_t draw = sharedRandomEngine()();
    if ((draw & 3u) == 0) sounds::appriciation();
}

int freeItemTapped(const Node* sender, PushButton::TouchEventType type, int category, Sprite* const (&badges)[kRowCapacity]) {
    if (type != PushButton::TouchEventType::ENDED || !sender) return -1;
    const int tag = sender->getTag();
    // The sign needs its own test: -3 / 10 is 0 in C++, so a negative tag would pass as category 0
    // and then index the badges with -3.
    if (tag < 0 || tag / 10 != category) return -1;
    sounds::tapSound();
    const int item = tag % 10;
    // The tap that unlocks a thumbnail also returns -1, so putting the item on takes another tap.
    if (isLocked(badges[item])) {
        unlockWithAd(badges[item]);
        return -1;
    }
    maybePraise();
    return item;
}

void deselect(Sprite* tool, ScrollList* list, Vec2 home) {
    tool->stopAllActions();
    tool->setPosition(home);
    list->setVisible(false);
}

// Adds a jump without stopping one already running, so a tool needs deselect before it is selected
// again.
void startJump(Sprite* tool) { tool->runAction(RepeatForever::create(JumpBy::create(1.0f, {0, 0}, 10, 2))); }

void showList(ScrollList* list, bool attenuated) {
    list->scrollToBottom(3.0f, attenuated);
    list->setVisible(true);
}

void select(Sprite* tool, ScrollList* list) {
    startJump(tool);
    showList(list, false);
}

std::string itemImage(const char* pattern, int value) { return format(pattern, value); }

// With choice 4, tapping 4 gives 0 and tapping 7 gives 7. An index from freeItemTapped needs 1
// added first, or the first thumbnail would read as the bare look.
bool putOnOrOff(int& choice, int item, Sprite* itemSprite, const char* pattern) {
    const bool on = choice != item;
    choice = on ? item : 0;
    itemSprite->setTexture(itemImage(pattern, choice));
    return on;
}

// Each burst's layer indexes the caller's array unchecked; a layer that no longer exists is
// skipped.
void playItemBursts(const ItemBurst* bursts, int count, const engine::WeakRef<Hand_Indication>* layers) {
    for (int b = 0; b < count; ++b)
        if (Hand_Indication* effects = layers[bursts[b].layer].get())
            effects->Particle(DesignScale::point(bursts[b].at.x, bursts[b].at.y), 0.1f, false);
}

}  // namespace thumbs
