#include "game/overlay/setting_panel.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/ButtonPulse.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/SceneFactories.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/bridge/BridgeClass.h"

using namespace engine;

namespace {

const char* const kShareFile = "ScreenShot.png";

// Every button's face is one file for both states.
MenuItemImage* addButton(setting_panel* panel, Menu*& group, const std::string& groupName, const std::string& itemName,
                         const std::string& image, void (setting_panel::*action)(), int z) {
    RefPtr<MenuItemImage> item = MenuItemImage::create(image, image, [panel, action](Node*) { (panel->*action)(); });
    item->setName(itemName);
    item->setScale(DesignScale::xFactor(), DesignScale::yFactor());
    RefPtr<Menu> menu = Menu::createWithItem(item);
    menu->setName(groupName);
    menu->setPosition(panel->Setting_Pos);
    group = panel->addChild(menu, z);
    return item.get();
}

RefPtr<Sequence> pressBounce(std::vector<ActionPtr> then = {}) { return buttons::scalePulse(0.9f, 0.1f, std::move(then)); }
RefPtr<Sequence> settingsPulse() { return buttons::scalePulse(1.1f, 0.1f); }

constexpr int kFanJumpTag = 0xFA4;

// The fan's jumps all take 0.5 s, three hops of 15 points (Y factor), after their own delay.
// Position actions add up in this engine, so a group's earlier jump, still running when the fan
// turns round, is stopped first: the new one starts from where the group is now.
void fanJump(Node* group, float delay, Vec2 to) {
    group->stopActionByTag(kFanJumpTag);
    RefPtr<Sequence> jump =
        Sequence::create(DelayTime::create(delay), JumpTo::create(0.5f, to, 15.0f * DesignScale::yFactor(), 3));
    jump->setTag(kFanJumpTag);
    group->runAction(jump);
}

}  // namespace

RefPtr<setting_panel> setting_panel::create() {
    RefPtr<setting_panel> panel(new setting_panel());
    if (!panel->Layer::init()) return nullptr;
    panel->setName("setting_panel");

    if (how_open == 0) {  // a row along the top edge, going right
        panel->Setting_Pos = DesignScale::point(61, 968);
        panel->Fan_Pos1 = DesignScale::point(171, 968);
        panel->Fan_Pos2 = DesignScale::point(291, 968);
        panel->Fan_Pos3 = DesignScale::point(401, 968);
    } else {  // a column down the left edge
        panel->Setting_Pos = DesignScale::point(61, 958);
        panel->Fan_Pos1 = DesignScale::point(61, 848);
        panel->Fan_Pos2 = DesignScale::point(61, 738);
        panel->Fan_Pos3 = DesignScale::point(61, 628);
    }

    // The settings button is drawn over the three that rest beneath it: share, menu, sound.
    setting_panel* p = panel.get();
    p->Setting_Btn = addButton(p, p->Setting_Group, "Setting_Group", "Setting_Btn", "Btn_setting.png",
                               &setting_panel::settingAction, 100);
    p->Share_Btn = addButton(p, p->Share_Group, "Share_Group", "Share_Btn", "Btn_share.png",
                             &setting_panel::shareAction, 99);
    p->Menu_Btn = addButton(p, p->Menu_Group, "Menu_Group", "Menu_Btn", "Btn_Menu.png", &setting_panel::levelAction, 98);
    p->Sound_Btn = addButton(p, p->Sound_Group, "Sound_Group", "Sound_Btn",
                             isSound == 1 ? "Btn_sound_on.png" : "Btn_sound_off.png", &setting_panel::soundAction, 97);
    sounds::setVolumesFor(isSound);

    // Enabled although covered: the settings group, drawn above, takes a touch first.
    p->enableAllButton();
    skeleton::scheduleKeyBackOn(p);
    return panel;
}

void setting_panel::settingAction() {
    if (Setting_Btn->getNumberOfRunningActions() > 0) return;
    sounds::tapSound();
    disble_setting(0);
    if (!isSettingOpen) SettingON();
    else SettingOFF();
}

void setting_panel::SettingON() {
    isSettingOpen = true;
    disbleAllButton();
    Setting_Btn->stopAllActions();
    Setting_Btn->runAction(settingsPulse());
    fanJump(Menu_Group, 0.2f, Fan_Pos1);
    fanJump(Sound_Group, 0.7f, Fan_Pos2);
    fanJump(Share_Group, 1.2f, Fan_Pos3);
    // The last jump lands at 1.7 s: every button is in place before any is live.
    scheduleOnce("enable_setting", [this](float dt) { enable_setting(dt); }, 1.8f);
    scheduleOnce("enableAllButton", [this](float) { enableAllButton(); }, 1.8f);
}

void setting_panel::SettingOFF() {
    isSettingOpen = false;
    Setting_Btn->stopAllActions();
    // A turn of nothing: it keeps the settings button busy for 0.7 s against a second tap.
    Setting_Btn->runAction(Sequence::create(RotateBy::create(0.7f, 0.0f), CallFunc::create([this] { disbleAllButton(); })));
    Setting_Btn->runAction(settingsPulse());
    disbleAllButton();
    fanJump(Share_Group, 1.2f, Setting_Pos);
    fanJump(Menu_Group, 0.2f, Setting_Pos);
    fanJump(Sound_Group, 0.7f, Setting_Pos);
    // The fan buttons stay off while they rest under the settings button, also when the fan
    // closes before an opening has brought them to life.
    unschedule("enableAllButton");
    scheduleOnce("enable_setting", [this](float dt) { enable_setting(dt); }, 1.8f);
}

void setting_panel::soundAction() {
    // The new face is cut to the button's current size.
    const Size size = Sound_Btn->getContentSize();
    const Rect cut(0, 0, size.width, size.height);
    // Before the switch: switching off is heard, switching on is silent.
    sounds::tapSound();
    Sound_Btn->runAction(pressBounce());
    isSound = isSound == 0 ? 1 : 0;
    Sound_Btn->setNormalImage(Sprite::create(isSound == 1 ? "Btn_sound_on.png" : "Btn_sound_off.png", cut));
    sounds::setVolumesFor(isSound);
}

void setting_panel::shareAction() {
    sounds::tapSound();
    Share_Btn->runAction(pressBounce());

    // The window's size in points, each side truncated.
    const Size win = Director::instance().getWinSize();
    RefPtr<RenderTarget> capture = RenderTarget::create(int(win.width), int(win.height));
    callActivity(activityCalls_.hideTools);
    // The picture is the whole scene at full height, not squeezed above the banner. The squeeze
    // comes back before this frame is drawn, so the player never sees the scene under the banner.
    callActivity(activityCalls_.unsqueeze);
    if (capture) {
        capture->begin();
        setVisible(false);
        capture->draw(Director::instance().getRunningScene());
        capture->end();
        setVisible(true);
    }
    callActivity(activityCalls_.squeeze);
    // Written when the next frame is drawn; the engine keeps the image until then.
    if (capture) capture->saveToFile(kShareFile, true);
    const std::string path = FileUtils::instance().getWritablePath() + kShareFile;
    platformLogf(LogPriority::Debug, "setting_panel", "File path ::  %s", path.c_str());
    callActivity(activityCalls_.showTools);
    scheduleOnce("ShareDelay", [this](float) { ShareDelay(); }, 0.1f);
}

void setting_panel::ShareDelay() {
    // A picture that could not be saved is not handed to the host: the player is told why.
    const std::string why = RenderTarget::lastSaveError(kShareFile);
    if (!why.empty()) {
        platformLogf(LogPriority::Warn, "setting_panel", "Share failed: the picture could not be saved (%s)", why.c_str());
        messageBox("The picture could not be saved: " + why + ".", "Picture not saved");
        return;
    }
    BridgeClass::ShareMyImage();
}

void setting_panel::levelAction() {
    disbleAllButton();
    // Leaving already: a back key now would switch input off for a fade that the at-once
    // replacement below cancels, and input would stay off through the whole loading screen.
    setKeyboardEnabled(false);
    sounds::tapSound();
    Menu_Btn->runAction(pressBounce({CallFunc::create([this] { replace_level(); })}));
}

void setting_panel::replace_level() {
    // The activity may hold input off for a moment of its own (a page turn) and switch it on from
    // a timer that goes with it; replaced at once, no fade switches it on either. The loading
    // screen takes touches from its first frame.
    skeleton::touchEnable();
    Director::instance().replaceScene(scenes::adLoading());
}

void setting_panel::callActivity(const std::function<void()>& call) const {
    // Any other level only skips the calls: the capture, the file and the share still happen.
    if (call && isWhichLevel >= 1 && isWhichLevel <= kLevelCount) call();
}

void setting_panel::enableAllButton() {
    Sound_Group->setEnabled(true);
    Share_Group->setEnabled(true);
    Menu_Group->setEnabled(true);
}

void setting_panel::disbleAllButton() {
    Sound_Group->setEnabled(false);
    Share_Group->setEnabled(false);
    Menu_Group->setEnabled(false);
}

void setting_panel::enable_setting(float) { Setting_Group->setEnabled(true); }
void setting_panel::disble_setting(float) { Setting_Group->setEnabled(false); }

void setting_panel::KeyBackOn() { skeleton::keyBackOn(this); }

void setting_panel::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back) return;
    skeleton::touchDisable();
    setKeyboardEnabled(false);
    Director::instance().replaceSceneWithFade(scenes::adLoading(), 1.0f);
}

void setting_panel::OpenSetting_Pannal() {
    // As SettingON, but the settings group is left enabled throughout.
    if (!isSettingOpen) SettingON();
    Menu_Btn->runAction(RepeatForever::create(buttons::scalePulse(0.9f, 1.0f)));
}
