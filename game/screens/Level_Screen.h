// Level selection: a strip of three level cards with one in view, two arrows that page through
// them, a home button. Tapping the card in view opens its level. The page is the shared
// isWhichLevel, so the screen opens on the level last played or chosen.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/Globals.h"

namespace engine {
class ParticleEmitter;
}

class Level_Screen : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void Replace_Home();
    void Replace_PlayArea();
    void Tap_Sound();
    void Touch_Enable();
    void Touch_Disable();
    void KeyBackOn();
    void viewScale();

    engine::Sprite* Bg_Sprite = nullptr;
    engine::Sprite* Rays_Sprite = nullptr;
    engine::Sprite* Home_Btn = nullptr;
    // Index 1 to kLevelCount (index 0 unused), as the levels are numbered.
    engine::Sprite* Level_Card[kLevelCount + 1] = {};
    // An arrow is enabled at opacity 255 and dimmed at 180: the opacity is its only state.
    engine::Sprite* Next_Btn = nullptr;
    engine::Sprite* Pre_Btn = nullptr;
    engine::ParticleEmitter* Burst_Emitter = nullptr;
    engine::Vec2 Touch_Pos;

protected:
    Level_Screen() = default;

private:
    void storeTouch(engine::Touch* touch);
    // One page turn by `step` (+1 next, −1 previous) after a tap on `arrow`.
    void turnPage(engine::Sprite* arrow, int step);
};

// The scene of a level's activity, or null for a level outside 1 to kLevelCount: the factory the
// game's registration hands over (scenes::activity).
engine::RefPtr<engine::Scene> createActivityScene(int level);
