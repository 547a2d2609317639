// The title screen: the first scene after start-up and the one level selection returns to.
// Building it starts a new game (level 1, every look choice cleared). The bride and the title
// slide in; play leads to the ad-loading screen, the speaker switches all sound, the star opens
// the rate prompt, more-apps the store page; the back key opens the host's exit prompt.
#pragma once

#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ParticleEmitter;
}

class Main_Screen : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void Replace_Scene();
    void MoreAppCall();
    void Tap_Sound();
    void Tital_Sound();
    void Touch_Enable();
    void Touch_Disable();
    void KeyBackOn();
    void viewScale();

    engine::Sprite* Bg_Sprite = nullptr;
    engine::Sprite* Char_Sprite = nullptr;
    // Its opacity doubles as a busy flag: 255 idle, 250 while its tap animation runs.
    engine::Sprite* Title_Sprite = nullptr;
    engine::Sprite* Play_Btn = nullptr;
    engine::Sprite* Sound_Btn = nullptr;
    engine::Sprite* Rate_Btn = nullptr;
    engine::Sprite* MoreApp_Btn = nullptr;
    engine::ParticleEmitter* Starlight_Emitter = nullptr;
    engine::ParticleEmitter* Burst_Emitter = nullptr;
    engine::Vec2 Touch_Pos;

protected:
    Main_Screen() = default;

private:
    void storeTouch(engine::Touch* touch);
    void pulseThen(engine::Sprite* sprite, std::vector<engine::ActionPtr> then);
};
