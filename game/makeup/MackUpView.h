// Level 2, makeup: the bride built from stacked images, one per makeup category, each showing the
// player's current choice (the look globals); a bottom tool panel of five pages with two category
// tools each and two arrows that turn them; at the right the thumbnail list of the selected
// category. Tapping a thumbnail puts its item on or takes it off; badged thumbnails ask for an ad
// first; a tool of the page on screen selects its category; using all ten categories finishes
// the level with the completion panel and the falling stars.
//
// The categories are data (MackUpCategories.h) played by the shared category activity
// (game/thumbs/CategoryActivity.h: lists, selection, items, completion); the pages and arrows are
// the shared tool pages (game/pages/).
#pragma once

#include "engine/input/PushButton.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/thumbs/ThumbList.h"

class MackUpView : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    // The layer after its set-up, or null when the layer cannot be initialised.
    static engine::RefPtr<MackUpView> create();

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onButtonClick(engine::Node* sender, engine::PushButton::TouchEventType type);

    bool init() override;
    // The back key is heard from two seconds on and does nothing here: the overlay's own
    // listener leaves the level.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Pages of the tool panel: the tools of page `Layer_No` at 255, the rest at 250; the turns
    // after `Layer_No` moved by one.
    void Selected_Layar_Manage();
    void Next_Layer();
    void Previous_Layer();
    // Opens the completion panel once every category has been used.
    void Done_View();

    // Around the overlay's screen capture (makeup hides its panel, pages, arrows and lists).
    void Hide_Tool(), Show_Tool(), Scale_Full(), Scale_View();
    // The scene skeleton's operations and the ad request, each calling its shared function
    // (CATEGORY_ACTIVITY_SKELETON).
    void Tap_Sound(), appriciation(), Touch_Enable(), Touch_Disable(), KeyBackOn(), viewScale(), CallAds();

    engine::Sprite* Bg_Sprite = nullptr;
    int Layer_No = 0;
    int Tool_No = 0;
    int Tool_Used[10] = {};
    engine::Layer* Char_Layer = nullptr;
    // The character's images: the body, the eye white and the eyebrows, then the item images (the
    // makeup chosen before; in dress-up the clothes and jewellery too), one per category.
    engine::Sprite *Char_Body = nullptr, *Eye_White = nullptr, *Eye_Brow = nullptr;
    engine::Sprite *Eyeball_Use = nullptr, *Eyelash_Use = nullptr, *Eyeshadow_Use = nullptr, *Blash_Use = nullptr,
                   *Lips_Use = nullptr, *Earing_Use = nullptr, *Neclash_Use = nullptr, *Hair_Use = nullptr,
                   *Tika_Use = nullptr, *Nuth_Use = nullptr;
    engine::Sprite* Penal_Bg = nullptr;
    engine::Sprite* Next_Arrow = nullptr;
    engine::Sprite* Pre_Arrow = nullptr;
    engine::Layer* Tool_Layer[5] = {};
    engine::Sprite* Panal_Tool[10] = {};
    engine::Vec2 Scroll_Pos[20];
    engine::Sprite* Side_Panel = nullptr;
    engine::ScrollList* Thumb_Scroll[10] = {};
    engine::PushButton* Thumb_Btn[10][thumbs::kRowCapacity] = {};
    engine::Sprite* Ads_Logo[10][thumbs::kRowCapacity] = {};
    engine::Vec2 Touch_Pos;
    engine::Vec2 Touch_World;

protected:
    MackUpView() = default;

private:
    // The tool panel: its backdrop, the arrows, the pages and the tools on them.
    void buildToolPanel();
    // One accepted arrow press: `step` +1 next, −1 previous.
    void turnPage(engine::Sprite* arrow, int step);
};
