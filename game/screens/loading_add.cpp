#include "game/screens/loading_add.h"

#include "engine/action/Action.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "game/app/DesignScale.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/bridge/BridgeClass.h"
#include "game/screens/Level_Screen.h"

using namespace engine;

RefPtr<Scene> loading_add::createScene() { return skeleton::createSceneWith(RefPtr<loading_add>(new loading_add())); }

bool loading_add::init() {
    if (!Layer::init()) return false;
    setName("loading_add");
    const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();

    Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", "MS_BG.png", DesignScale::centrePoint());

    Title_Sprite = nodes::addMemberSprite(this, "Title_Sprite", "MS_Title.png", DesignScale::point(384, 900));

    RefPtr<Label> label = Label::createWithTTF("Loading Ads...", "BD_Cartoon_Shout_0.ttf", 50, Size::ZERO,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setName("Loading_Label");
    label->setPosition(DesignScale::point(390, 137));
    label->setScale(X, Y);
    label->setTextColor(Color4B{0, 0, 0, 255});
    Loading_Label = addChild(label, 20);

    Progress_Back = nodes::addMemberSprite(this, "Progress_Back", "Progress_back.png", DesignScale::point(384, 234), 2);

    // Grows horizontally from its left edge; its scale stays 1.
    RefPtr<ProgressBar> bar = ProgressBar::create(Sprite::create("Progress_bar.png"));
    bar->setName("Progress_Bar");
    bar->setType(ProgressBar::Type::Bar);
    bar->setPosition(DesignScale::point(384, 234));
    bar->setPercentage(0);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    Progress_Bar = addChild(bar, 3);
    Progress_Bar->runAction(ProgressTo::create(5.0f, 100));

    // Banner squeeze and the touch listener only: no back key, and the input switch is left
    // alone (a fade switches it on when it ends; the overlay's menu leaves it as it was).
    skeleton::startBannerScaling(this);
    skeleton::registerTouchListener(this);

    scheduleOnce("Full_Add", [this](float) { Full_Add(); }, 2.0f);
    scheduleOnce("ReplaceScene", [this](float) { ReplaceScene(); }, 5.0f);
    return true;
}

void loading_add::storeTouch(Touch* touch) { Touch_Pos = skeleton::touchPoint(this, touch); }

bool loading_add::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    return true;
}
void loading_add::onTouchMoved(Touch* touch, Event*) { storeTouch(touch); }
void loading_add::onTouchEnded(Touch* touch, Event*) { storeTouch(touch); }

// Key handling is never switched on here; the handler only exists to make that explicit.
void loading_add::onKeyReleased(KeyCode, Event*) {}

void loading_add::Full_Add() { BridgeClass::admobFullAd(); }
void loading_add::ReplaceScene() {
    // In the browser the levels' files may still be on their way: the screen stays, its bar
    // full, until they are in (the page shows their progress meanwhile).
    if (!FileUtils::instance().assetsReady()) {
        scheduleOnce("ReplaceScene", [this](float) { ReplaceScene(); }, 0.1f);
        return;
    }
    Director::instance().replaceSceneWithFade(Level_Screen::createScene(), 1.0f);
}
void loading_add::viewScale() { skeleton::viewScale(this); }
