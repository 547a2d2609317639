// The ad-loading interlude before level selection: the title art, "Loading Ads..." and a bar
// that fills in five seconds. Two seconds in it asks for the full-screen ad; after five it
// replaces itself with level selection. Touches are only recorded; the back key is not heard,
// and the input switch is left as it was found.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class ProgressBar;
}

class loading_add : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void Full_Add();
    void ReplaceScene();
    void viewScale();

    engine::Sprite* Bg_Sprite = nullptr;
    engine::Sprite* Title_Sprite = nullptr;
    engine::Label* Loading_Label = nullptr;
    engine::Sprite* Progress_Back = nullptr;
    engine::ProgressBar* Progress_Bar = nullptr;
    engine::Vec2 Touch_Pos;

protected:
    loading_add() = default;

private:
    void storeTouch(engine::Touch* touch);
};
