#include "game/screens/Level_Screen.h"

#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/SceneSkeleton.h"
#include "game/screens/Main_Screen.h"

using namespace engine;

namespace {

constexpr std::uint8_t kArrowEnabled = 255;
constexpr std::uint8_t kArrowDimmed = 180;
constexpr int kPageMoveTag = 1;

Vec2 centreCard() { return DesignScale::point(384, 512); }
Vec2 waitingLeft() { return DesignScale::point(-1152, 512); }
Vec2 waitingRight() { return DesignScale::point(1152, 512); }

// The card of the current level in view; lower levels wait on the left, higher on the right.
Vec2 cardPosition(int index) {
    if (index < isWhichLevel) return waitingLeft();
    if (index > isWhichLevel) return waitingRight();
    return centreCard();
}

}  // namespace

// The activities open from here as each one becomes part of the game; until then a card's tap
// stays on level selection.
RefPtr<Scene> createActivityScene(int level) {
    switch (level) {
        case 1:  // SpaView::createScene()
        case 2:  // MackUpView::createScene()
        case 3:  // DressUpView::createScene()
        default: return nullptr;
    }
}

RefPtr<Scene> Level_Screen::createScene() { return skeleton::createSceneWith(RefPtr<Level_Screen>(new Level_Screen())); }


bool Level_Screen::init() {
    if (!Layer::init()) return false;
    setName("Level_Screen");
    auto at = [](float x, float y) { return DesignScale::point(x, y); };

    Bg_Sprite = skeleton::addMemberSprite(this, "Bg_Sprite", "LS_bg.png", DesignScale::centrePoint());

    Rays_Sprite = skeleton::addMemberSprite(this, "Rays_Sprite", "LS_Rays.png", DesignScale::centrePoint());
    Rays_Sprite->runAction(RepeatForever::create(RotateBy::create(10.0f, 720.0f)));

    Home_Btn = skeleton::addMemberSprite(this, "Home_Btn", "Btn_Home.png", at(51, 965));

    for (int i = 1; i <= 3; ++i) {
        const std::string index = std::to_string(i);
        Level_Card[i] = skeleton::addMemberSprite(this, "Level_Card[" + index + "]", "LS_Level_" + index + ".png", centreCard());
        Level_Card[i]->setPosition(cardPosition(i));
    }

    Next_Btn = skeleton::addMemberSprite(this, "Next_Btn", "LS_Next.png", at(1000, 476));
    Next_Btn->runAction(EaseBackInOut::create(MoveTo::create(1.0f, at(717, 476))));

    Pre_Btn = skeleton::addMemberSprite(this, "Pre_Btn", "LS_Pre.png", at(-100, 476));
    Pre_Btn->runAction(EaseBackInOut::create(MoveTo::create(1.0f, at(52, 476))));

    if (isWhichLevel > 2) Next_Btn->setOpacity(kArrowDimmed);
    if (isWhichLevel < 2) Pre_Btn->setOpacity(kArrowDimmed);

    Burst_Emitter = skeleton::addBurstEmitter(this);

    skeleton::finishSetUp(this);
    return true;
}

void Level_Screen::storeTouch(Touch* touch) { Touch_Pos = skeleton::touchPoint(this, touch); }

void Level_Screen::moveCard(int level, Vec2 to) {
    Sprite* card = Level_Card[level];
    // A card still sliding from the previous page turn would add that slide's remainder to
    // this one (moves stack) and come to rest in the wrong place: the new move replaces it.
    card->stopActionByTag(kPageMoveTag);
    RefPtr<Action> move = EaseBackIn::create(MoveTo::create(0.5f, to));
    move->setTag(kPageMoveTag);
    card->runAction(move);
}

void Level_Screen::turnPage(Sprite* arrow, Sprite* other, int step) {
    Tap_Sound();
    other->setOpacity(kArrowEnabled);
    arrow->runAction(skeleton::pulse());
    moveCard(isWhichLevel, step > 0 ? waitingLeft() : waitingRight());
    isWhichLevel += step;
    moveCard(isWhichLevel, centreCard());
    if (step > 0 && isWhichLevel > 2) Next_Btn->setOpacity(kArrowDimmed);
    if (step < 0 && isWhichLevel < 2) Pre_Btn->setOpacity(kArrowDimmed);
}

bool Level_Screen::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    auto hit = [this](const Node* n) { return n->getBoundingBox().containsPoint(Touch_Pos); };
    // An arrow answers only while enabled and at rest (not sliding in, not pulsing), and only
    // when the page it turns to exists.
    auto ready = [&](const Sprite* arrow, int step) {
        const int to = isWhichLevel + step;
        return hit(arrow) && arrow->getOpacity() == kArrowEnabled && arrow->getNumberOfRunningActions() == 0 &&
               isWhichLevel >= 1 && isWhichLevel <= 3 && to >= 1 && to <= 3;
    };

    if (hit(Home_Btn)) {
        Tap_Sound();
        Touch_Disable();
        Home_Btn->runAction(skeleton::pulse({CallFunc::create([this] { Touch_Enable(); }),
                                             CallFunc::create([this] { Replace_Home(); })}));
        return true;
    }
    if (ready(Next_Btn, +1)) {
        turnPage(Next_Btn, Pre_Btn, +1);
        return true;
    }
    if (ready(Pre_Btn, -1)) {
        turnPage(Pre_Btn, Next_Btn, -1);
        return true;
    }
    // Only the card in view takes a tap, once it is at rest: during a page turn the cards swing
    // under the arrows (the back-in ease overshoots), and a tap the pulsing arrow refused must
    // not choose a card that is on its way out or not yet in.
    if (isWhichLevel < 1 || isWhichLevel > 3) return true;
    Sprite* card = Level_Card[isWhichLevel];
    if (hit(card) && card->getNumberOfRunningActions() == 0) {
        Tap_Sound();
        Touch_Disable();
        skeleton::playEffect("tool_particle.mp3");
        Burst_Emitter->setPosition(card->getPosition());
        Burst_Emitter->resetSystem();
        card->runAction(skeleton::pulse({CallFunc::create([this] { Replace_PlayArea(); })}));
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
    if (isWhichLevel < 1 || isWhichLevel > 3) return;
    RefPtr<Scene> activity = createActivityScene(isWhichLevel);
    if (!activity) {
        // This level's activity is not part of the game yet: stay here, with input back.
        Touch_Enable();
        return;
    }
    Director::instance().replaceSceneWithFade(activity, 1.0f);
}

void Level_Screen::Tap_Sound() { skeleton::tapSound(); }
void Level_Screen::Touch_Enable() { skeleton::touchEnable(); }
void Level_Screen::Touch_Disable() { skeleton::touchDisable(); }
void Level_Screen::KeyBackOn() { skeleton::keyBackOn(this); }
void Level_Screen::viewScale() { skeleton::viewScale(this); }
