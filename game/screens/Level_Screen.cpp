#include "game/screens/Level_Screen.h"

#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/app/ButtonPulse.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneFactories.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/dressup/DressUpView.h"
#include "game/makeup/MackUpView.h"
#include "game/pages/PageArrows.h"
#include "game/pages/PageStrip.h"
#include "game/screens/Main_Screen.h"
#include "game/spa/SpaView.h"

using namespace engine;

namespace {

// The cards of levels 1 to kLevelCount: the current level's card in view at (384, 512), lower levels
// waiting on the left, higher ones on the right; a page turn slides them in 0.5 s with back-in
// easing. A dimmed arrow is at opacity 180.
pages::PageStrip cardStrip() {
    return {.first = 1,
            .last = kLevelCount,
            .waitingLeft = DesignScale::point(-1152, 512),
            .inView = DesignScale::point(384, 512),
            .waitingRight = DesignScale::point(1152, 512),
            .slideSeconds = 0.5f,
            .backInEasing = true,
            .arrowDimmed = 180};
}

}  // namespace

// A new level is its case here.
RefPtr<Scene> createActivityScene(int level) {
    switch (level) {
        case 1: return SpaView::createScene();
        case 2: return MackUpView::createScene();
        case 3: return DressUpView::createScene();
        default: return nullptr;
    }
}

RefPtr<Scene> Level_Screen::createScene() { return skeleton::createSceneWith(RefPtr<Level_Screen>(new Level_Screen())); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    setName("Level_Screen");
    auto at = [](float x, float y) { return DesignScale::point(x, y); };

    Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", "LS_bg.png", DesignScale::centrePoint());

    Rays_Sprite = nodes::addMemberSprite(this, "Rays_Sprite", "LS_Rays.png", DesignScale::centrePoint());
    Rays_Sprite->runAction(RepeatForever::create(RotateBy::create(10.0f, 720.0f)));

    Home_Btn = nodes::addMemberSprite(this, "Home_Btn", "Btn_Home.png", at(51, 965));

    const pages::PageStrip strip = cardStrip();
    for (int i = 1; i <= kLevelCount; ++i) {
        const std::string index = std::to_string(i);
        Level_Card[i] = nodes::addMemberSprite(this, "Level_Card[" + index + "]", "LS_Level_" + index + ".png", strip.inView);
        Level_Card[i]->setPosition(pages::restingPlace(strip, i, isWhichLevel));
    }

    Next_Btn = nodes::addMemberSprite(this, "Next_Btn", "LS_Next.png", at(1000, 476));
    Next_Btn->runAction(EaseBackInOut::create(MoveTo::create(1.0f, at(717, 476))));

    Pre_Btn = nodes::addMemberSprite(this, "Pre_Btn", "LS_Pre.png", at(-100, 476));
    Pre_Btn->runAction(EaseBackInOut::create(MoveTo::create(1.0f, at(52, 476))));

    pages::showArrowsFor(strip, Pre_Btn, Next_Btn, isWhichLevel);

    Burst_Emitter = nodes::addBurstEmitter(this);

    skeleton::finishSetUp(this);
    return true;
}

void Level_Screen::storeTouch(Touch* touch) { Touch_Pos = skeleton::touchPoint(this, touch); }

void Level_Screen::turnPage(Sprite* arrow, int step) {
    Tap_Sound();
    arrow->runAction(buttons::pulse());
    isWhichLevel += step;
    const pages::PageStrip strip = cardStrip();
    pages::bringIntoView(strip, Level_Card, isWhichLevel, step);
    pages::showArrowsFor(strip, Pre_Btn, Next_Btn, isWhichLevel);
}

bool Level_Screen::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    auto hit = [this](const Node* n) { return n->getBoundingBox().containsPoint(Touch_Pos); };
    const pages::PageStrip strip = cardStrip();

    if (hit(Home_Btn)) {
        Tap_Sound();
        Touch_Disable();
        Home_Btn->runAction(buttons::pulse({CallFunc::create([this] { Touch_Enable(); }),
                                            CallFunc::create([this] { Replace_Home(); })}));
        return true;
    }
    if (pages::arrowTakesTap(strip, Next_Btn, Touch_Pos, isWhichLevel, +1)) {
        turnPage(Next_Btn, +1);
        return true;
    }
    if (pages::arrowTakesTap(strip, Pre_Btn, Touch_Pos, isWhichLevel, -1)) {
        turnPage(Pre_Btn, -1);
        return true;
    }
    // Only the card in view takes a tap, once it is at rest: during a page turn the cards swing
    // under the arrows (the back-in ease overshoots), and a tap the pulsing arrow refused must
    // not choose a card that is on its way out or not yet in.
    if (!pages::hasPage(strip, isWhichLevel)) return true;
    Sprite* card = Level_Card[isWhichLevel];
    if (hit(card) && pages::isAtRest(card)) {
        Tap_Sound();
        Touch_Disable();
        sounds::playEffect("tool_particle.mp3");
        Burst_Emitter->setPosition(card->getPosition());
        Burst_Emitter->resetSystem();
        card->runAction(buttons::pulse({CallFunc::create([this] { Replace_PlayArea(); })}));
    }
    return true;
}

void Level_Screen::onTouchMoved(Touch* touch, Event*) { storeTouch(touch); }
void Level_Screen::onTouchEnded(Touch* touch, Event*) { storeTouch(touch); }

void Level_Screen::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back) return;
    Touch_Disable();
    setKeyboardEnabled(false);
    Replace_Home();
}

void Level_Screen::Replace_Home() { Director::instance().replaceSceneWithFade(Main_Screen::createScene(), 1.0f); }

void Level_Screen::Replace_PlayArea() {
    if (!pages::hasPage(cardStrip(), isWhichLevel)) return;
    RefPtr<Scene> activity = scenes::activity(isWhichLevel);
    if (!activity) {
        // No scene for this level: stay here, with input back.
        Touch_Enable();
        return;
    }
    Director::instance().replaceSceneWithFade(activity, 1.0f);
}

void Level_Screen::Tap_Sound() { sounds::tapSound(); }
void Level_Screen::Touch_Enable() { skeleton::touchEnable(); }
void Level_Screen::Touch_Disable() { skeleton::touchDisable(); }
void Level_Screen::KeyBackOn() { skeleton::keyBackOn(this); }
void Level_Screen::viewScale() { skeleton::viewScale(this); }
