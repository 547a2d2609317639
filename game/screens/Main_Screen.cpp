/*
 * Builds the title screen, starts a fresh game on the shared globals, and turns taps into sound
 * changes, host calls or the move to the next screen. While building, each moving sprite gets its
 * entrance and its idle loop as separate actions that run side by side. A touch is stored in
 * Touch_Pos first and then tested against the sprites, and the work that has to wait for a
 * button's pulse is passed to pulseThen as callbacks. Play, rate and more-apps switch input off
 * during their pulse, while the title uses its own opacity as a lock.
 */
#include "game/screens/Main_Screen.h"

#include "engine/platform/Ads.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/app/ButtonPulse.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/bridge/BridgeClass.h"
#include "game/screens/loading_add.h"

using namespace engine;

namespace {

// The idle loop: wait, a jump on the spot (1 s, 5 points high, 3 jumps), wait, forever.
RefPtr<RepeatForever> idleLoop(float before, float after) {
    // One round lasts before + 1 + after seconds, and the two waits meet between rounds: with 1
    // and 2 the round is 4 s and the sprite rests for 3 s between jumps. The jump has no
    // displacement, so repeating it does not make the sprite drift.
    return RepeatForever::create(Sequence::create(DelayTime::create(before),
                                                  JumpBy::create(1.0f, Vec2(0, 0), 5.0f, 3),
                                                  DelayTime::create(after)));
}

}  // namespace

// The constructor is protected, so outside code gets this screen through here.
RefPtr<Scene> Main_Screen::createScene() { return skeleton::createSceneWith(RefPtr<Main_Screen>(new Main_Screen())); }


bool Main_Screen::init() {
    // Leaves before the globals are touched, so a failed build does not wipe the current game.
    if (!Layer::init()) return false;
    setName("Main_Screen");

    // A new game: level 1 and the bare look.
    isWhichLevel = 1;
    EyeBall = EyeLash = EyeShadow = Blush = Lips = Earing = Neclash = Hair = Tika = Nath = 0;
    Dress = Shose = Breslat = 0;

    const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();
    auto at = [](float x, float y) { return DesignScale::point(x, y); };

    Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", "MS_BG.png", DesignScale::centrePoint());

    Char_Sprite = nodes::addMemberSprite(this, "Char_Sprite", "MS_character.png", at(-500, 393));
    Char_Sprite->runAction(MoveTo::create(3.0f, at(405, 393)));

    Title_Sprite = nodes::addMemberSprite(this, "Title_Sprite", "MS_Title.png", at(384, 1500));
    Title_Sprite->runAction(EaseBackOut::create(MoveTo::create(0.5f, at(384, 900))));
    // Runs beside the slide, whose 0.5 s end before the first jump starts at 1 s, so the two do
    // not move the title at the same time.
    Title_Sprite->runAction(idleLoop(1.0f, 2.0f));

    Play_Btn = nodes::addMemberSprite(this, "Play_Btn", "MS_Play_Button.png", at(371, 113));
    // Starts at zero size and reaches the window's scale, not 1, after 1.5 s: a wait of 0.5 s and
    // 1 s of growth.
    Play_Btn->setScale(0 * X, 0 * Y);
    Play_Btn->runAction(Sequence::create(DelayTime::create(0.5f), EaseBackInOut::create(ScaleTo::create(1.0f, X, Y))));
    Play_Btn->runAction(idleLoop(1.0f, 1.5f));

    Sound_Btn = nodes::addMemberSprite(this, "Sound_Btn", "Speaker_On.png", at(1100, 83));
    Sound_Btn->runAction(Sequence::create(DelayTime::create(1.0f), EaseBackInOut::create(MoveTo::create(1.0f, at(561, 83)))));
    Sound_Btn->runAction(idleLoop(1.5f, 1.0f));
    // isSound is not reset with the look choices, so a player who returns here muted must see the
    // matching picture.
    if (isSound == 0) Sound_Btn->setTexture("Speaker_OFF.png");

    Rate_Btn = nodes::addMemberSprite(this, "Rate_Btn", "MS_star.png", at(-500, 83));
    Rate_Btn->runAction(Sequence::create(DelayTime::create(1.5f), EaseBackInOut::create(MoveTo::create(1.0f, at(179, 83)))));
    Rate_Btn->runAction(idleLoop(2.0f, 2.0f));

    MoreApp_Btn = nodes::addMemberSprite(this, "MoreApp_Btn", "Btn_more_app.png", at(-500, 967));
    MoreApp_Btn->runAction(
        Sequence::create(DelayTime::create(1.5f), EaseBackInOut::create(MoveTo::create(1.0f, at(45, 967)))));
    MoreApp_Btn->runAction(idleLoop(2.0f, 2.0f));

    RefPtr<ParticleEmitter> starlight = ParticleEmitter::create("starlight.plist");
    starlight->setName("Starlight_Emitter");
    starlight->setPosition(at(384, 892));
    starlight->setScale(DesignScale::averageFactor());
    Starlight_Emitter = addChild(starlight, 10);

    Burst_Emitter = nodes::addBurstEmitter(this);

    Tital_Sound();
    BridgeClass::scaleAfterAd();
    skeleton::finishSetUp(this);
    return true;
}

void Main_Screen::pulseThen(Sprite* sprite, std::vector<ActionPtr> then) { sprite->runAction(buttons::pulse(std::move(then))); }

void Main_Screen::storeTouch(Touch* touch) { Touch_Pos = skeleton::touchPoint(this, touch); }

// The first match wins, so where boxes overlap the order of the branches decides. The boxes are
// read at the moment of the tap and follow sprites that are still sliding in.
bool Main_Screen::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    auto hit = [this](const Node* n) { return n->getBoundingBox().containsPoint(Touch_Pos); };

    if (hit(Play_Btn)) {
        Tap_Sound();
        sounds::playEffect("tool_particle.mp3");
        Burst_Emitter->setPosition(Play_Btn->getPosition());
        Burst_Emitter->resetSystem();
        // Input stays off until the fade to the next screen ends: no second transition.
        Touch_Disable();
        pulseThen(Play_Btn, {CallFunc::create([this] { Replace_Scene(); })});
    } else if (hit(Sound_Btn)) {
        Tap_Sound();
        // The tap sound above starts under the old setting. A value other than 1 turns into 1.
        isSound = isSound == 1 ? 0 : 1;
        sounds::setVolumesFor(isSound);
        Sound_Btn->setTexture(isSound == 1 ? "Speaker_On.png" : "Speaker_OFF.png");
    } else if (hit(Rate_Btn)) {
        RatePlugin::instance().show(true);
        Tap_Sound();
        Touch_Disable();
        pulseThen(Rate_Btn, {CallFunc::create([this] { Touch_Enable(); })});
    } else if (hit(MoreApp_Btn)) {
        Tap_Sound();
        Touch_Disable();
        // Input is back on before the store call is made, so it does not depend on what that call
        // does.
        pulseThen(MoreApp_Btn, {CallFunc::create([this] { Touch_Enable(); }), CallFunc::create([this] { MoreAppCall(); })});
    } else if (hit(Title_Sprite) && Title_Sprite->getOpacity() == 255) {
        // Busy for the pulse and 3 s more: the title voice is not restarted over itself.
        Title_Sprite->setOpacity(250);
        Tital_Sound();
        // Input stays on here, so the other buttons still work while further taps on the title are
        // ignored.
        pulseThen(Title_Sprite, {DelayTime::create(3.0f), CallFunc::create([this] { Title_Sprite->setOpacity(255); })});
    }
    // Claims the touch even when nothing was hit, so its moves and end still arrive and keep
    // Touch_Pos current.
    return true;
}

void Main_Screen::onTouchMoved(Touch* touch, Event*) { storeTouch(touch); }
void Main_Screen::onTouchEnded(Touch* touch, Event*) { storeTouch(touch); }

void Main_Screen::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) BridgeClass::exitGame();
}

// Called at the end of the play button's pulse, so the next screen is built then and not at the
// tap.
void Main_Screen::Replace_Scene() { Director::instance().replaceSceneWithFade(loading_add::createScene(), 1.0f); }
void Main_Screen::MoreAppCall() { BridgeClass::MoreGame(); }
void Main_Screen::Tap_Sound() { sounds::tapSound(); }
void Main_Screen::Tital_Sound() { sounds::playEffect("Corvalis.mp3"); }
void Main_Screen::Touch_Enable() { skeleton::touchEnable(); }
void Main_Screen::Touch_Disable() { skeleton::touchDisable(); }
void Main_Screen::KeyBackOn() { skeleton::keyBackOn(this); }
void Main_Screen::viewScale() { skeleton::viewScale(this); }
