// Level 2, makeup: the bride built from stacked images, one per makeup category, each showing the
// player's current choice (the look globals); a bottom tool panel of five pages with two category
// tools each and two arrows that turn them; at the right the thumbnail list of the selected
// category. Tapping a thumbnail puts its item on or takes it off; badged thumbnails ask for an ad
// first; a tool of the page on screen selects its category; using all ten categories finishes
// the level with the completion panel and the falling stars.
//
// The categories are data (MackUpCategories.h); the lists are the shared ones (game/thumbs/), the
// pages and arrows the shared tool pages (game/pages/).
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

    // Around the overlay's screen capture.
    void Hide_Tool();
    void Show_Tool();
    void Scale_Full();
    void Scale_View();

    // Pages of the tool panel: the tools of page `Layer_No` at 255, the rest at 250; the turns
    // after `Layer_No` moved by one.
    void Selected_Layar_Manage();
    void Next_Layer();
    void Previous_Layer();
    // Opens the completion panel once every category has been used.
    void Done_View();
    void CallAds();

    void Tap_Sound();
    void appriciation();
    void Touch_Enable();
    void Touch_Disable();
    void KeyBackOn();
    void viewScale();

    engine::Sprite* Bg_Sprite = nullptr;
    int Layer_No = 0;
    int Tool_No = 0;
    int Tool_Used[10] = {};
    engine::Layer* Char_Layer = nullptr;
    engine::Sprite* Char_Body = nullptr;
    engine::Sprite* Eye_White = nullptr;
    engine::Sprite* Eye_Brow = nullptr;
    engine::Sprite* Eyeball_Use = nullptr;
    engine::Sprite* Eyelash_Use = nullptr;
    engine::Sprite* Eyeshadow_Use = nullptr;
    engine::Sprite* Blash_Use = nullptr;
    engine::Sprite* Lips_Use = nullptr;
    engine::Sprite* Earing_Use = nullptr;
    engine::Sprite* Neclash_Use = nullptr;
    engine::Sprite* Hair_Use = nullptr;
    engine::Sprite* Tika_Use = nullptr;
    engine::Sprite* Nuth_Use = nullptr;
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
    // Set-up, in its order.
    void buildCharacter();
    void buildToolPanel();
    void buildLists();
    // A touch in the layer's own space, into Touch_Pos.
    void storeTouch(engine::Touch* touch);
    // One accepted arrow press: `step` +1 next, −1 previous.
    void turnPage(engine::Sprite* arrow, int step);
    // Category `c` becomes the selected one.
    void selectCategory(int c);
    // The item bursts of category `c` on the two effect layers.
    void itemBursts(int c);
};
