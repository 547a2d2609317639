// Level 3, dress-up: the bride once more, full length, wearing the makeup chosen in level 2 (the
// look globals); at the left four category icons on a panel (bangles, dress, hairstyle, shoes),
// the selected one jumping; at the right the thumbnail list of the selected category. Touching an
// icon selects its category; tapping a thumbnail puts its item on or takes it off; badged
// thumbnails ask for an ad first; using all four categories finishes the last level with the
// completion panel and the falling stars.
//
// The categories and the character stack are data (DressUpCategories.h), played by the shared
// category activity (game/thumbs/CategoryActivity.h), as makeup's.
#pragma once

#include "engine/input/PushButton.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/thumbs/ThumbList.h"

class DressUpView : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    // The layer after its set-up, or null when the layer cannot be initialised.
    static engine::RefPtr<DressUpView> create();
    bool init() override;

    // Category switching on touch began; moves and ends only store the point.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // A thumbnail's touch event; the tap that uses the last category calls Level_Done.
    virtual void onButtonClick(engine::Node* sender, engine::PushButton::TouchEventType type);
    // The completion panel and the falling stars, once all four categories were used.
    void Level_Done();

    // Around the overlay's screen capture (dress-up hides its panels, icons and lists).
    void Hide_Tool(), Show_Tool(), Scale_Full(), Scale_View();
    // The scene skeleton's operations and the ad request, each calling its shared function
    // (CATEGORY_ACTIVITY_SKELETON). The back key is heard from two seconds on and does nothing
    // here: the overlay's own listener leaves the level.
    void Tap_Sound(), appriciation(), Touch_Enable(), Touch_Disable(), KeyBackOn(), viewScale(), CallAds();
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    int Tool_No = 0;
    int Tool_Used[4] = {};
    engine::Sprite* Bg_Sprite = nullptr;
    engine::Layer* Char_Layer = nullptr;
    // The character's images: the body, the eye white and the eyebrows, then the item images (the
    // makeup chosen before; in dress-up the clothes and jewellery too), one per category.
    engine::Sprite *Char_Body = nullptr, *Eye_White = nullptr, *Eye_Brow = nullptr;
    engine::Sprite *Eyeball_Use = nullptr, *Eyelash_Use = nullptr, *Eyeshadow_Use = nullptr, *Blash_Use = nullptr,
                   *Lips_Use = nullptr, *Earing_Use = nullptr, *Naclash_Use = nullptr, *Hair_Use = nullptr, *Tika_Use = nullptr,
                   *Nath_Use = nullptr, *Dress_Use = nullptr, *Shose_Use = nullptr, *Breslate_Use = nullptr;
    engine::Sprite* Left_Panel = nullptr;
    engine::Vec2 Tool_Pos[15];
    engine::Sprite* Panal_Tool[4] = {};
    engine::Sprite* Side_Panel = nullptr;
    engine::Vec2 Scroll_Pos[15];
    engine::ScrollList* Thumb_Scroll[4] = {};
    engine::PushButton* Thumb_Btn[4][thumbs::kRowCapacity] = {};
    engine::Sprite* Ads_Logo[4][thumbs::kRowCapacity] = {};
    engine::Vec2 Touch_Pos;

protected:
    DressUpView() = default;

private:
    // The icons' backdrop and the four icons at their homes, the first one jumping.
    void buildIcons();
};
