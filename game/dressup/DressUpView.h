// Level 3, dress-up: the bride once more, full length, wearing the makeup chosen in level 2 (the
// look globals); at the left four category icons on a panel (bangles, dress, hairstyle, shoes),
// the selected one jumping; at the right the thumbnail list of the selected category. Touching an
// icon selects its category; tapping a thumbnail puts its item on or takes it off; badged
// thumbnails ask for an ad first; using all four categories finishes the last level with the
// completion panel and the falling stars.
//
// The categories and the character stack are data (DressUpCategories.h); the lists are the shared
// ones (game/thumbs/), built as makeup's.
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

    // The completion panel and the falling stars, once all four categories were used.
    void Level_Done();
    void CallAds();

    void Tap_Sound();
    void appriciation();
    void Touch_Enable();
    void Touch_Disable();
    void KeyBackOn();
    void viewScale();

    int Tool_No = 0;
    int Tool_Used[4] = {};
    engine::Sprite* Bg_Sprite = nullptr;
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
    engine::Sprite* Naclash_Use = nullptr;
    engine::Sprite* Hair_Use = nullptr;
    engine::Sprite* Tika_Use = nullptr;
    engine::Sprite* Nath_Use = nullptr;
    engine::Sprite* Dress_Use = nullptr;
    engine::Sprite* Shose_Use = nullptr;
    engine::Sprite* Breslate_Use = nullptr;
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
    // Set-up, in its order.
    void buildCharacter();
    void buildIcons();
    void buildLists();
    // A touch in the layer's own space, into Touch_Pos.
    void storeTouch(engine::Touch* touch);
    // Category `c` becomes the selected one.
    void selectCategory(int c);
    // The item bursts of category `c` on the two effect layers.
    void itemBursts(int c);
};
