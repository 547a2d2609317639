// The overlay every activity lays over itself at drawing order 100: a settings button in one
// corner that fans out three buttons (menu, sound, share) with jumps and gathers them back. Sound
// switches all audio, share captures the scene without the overlay and hands it to the host,
// menu leaves for the ad-loading screen at once, the back key does the same through a fade.
// `OpenSetting_Pannal` opens the fan by itself when a level is finished and makes the menu
// button pulse.
//
// The share flow reaches the activity beneath through the four calls the activity hands the panel
// when it adds it (ActivityCalls.h); the panel knows no activity class.
#pragma once

#include "engine/scene/Scene.h"
#include "game/overlay/ActivityCalls.h"

namespace engine {
class Menu;
class MenuItemImage;
}  // namespace engine

class setting_panel : public engine::Layer {
public:
    // Builds the panel: the four points from `how_open`, the four buttons (settings over share,
    // menu and sound), the volumes from `isSound`, the back key after 2.0 s. Null when the
    // layer cannot be initialised.
    static engine::RefPtr<setting_panel> create();

    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    void settingAction();   // settings tapped: open or close the fan unless it still moves
    void SettingON();       // fan out to Fan_Pos1..3 at 0.2, 0.7, 1.2 s; buttons live again at 1.8 s
    void SettingOFF();      // gather back to Setting_Pos; the fan buttons stay disabled
    void soundAction();     // switch all sound; the tap sound plays before the switch
    void shareAction();     // capture the scene without the overlay into "ScreenShot.png"
    void ShareDelay();      // 0.1 s later: hand the image to the host
    void levelAction();     // menu tapped: bounce, then replace_level
    void replace_level();   // the ad-loading screen at once, without a fade
    void enableAllButton();
    void disbleAllButton();
    void enable_setting(float);
    void disble_setting(float);
    void KeyBackOn();
    // The level is finished: open the fan (unless open) and pulse the menu button for good.
    void OpenSetting_Pannal();

    // The activity beneath: its Hide_Tool, Show_Tool, Scale_Full and Scale_View, which the share
    // flow calls while `isWhichLevel` names an activity (1 to 3).
    void setActivityCalls(ActivityCalls calls) { activityCalls_ = std::move(calls); }
    const ActivityCalls& activityCalls() const { return activityCalls_; }

    engine::Vec2 Setting_Pos, Fan_Pos1, Fan_Pos2, Fan_Pos3;
    engine::MenuItemImage* Setting_Btn = nullptr;
    engine::Menu* Setting_Group = nullptr;
    engine::Menu* Menu_Group = nullptr;
    engine::MenuItemImage* Menu_Btn = nullptr;
    engine::Menu* Sound_Group = nullptr;
    engine::MenuItemImage* Sound_Btn = nullptr;
    engine::Menu* Share_Group = nullptr;
    engine::MenuItemImage* Share_Btn = nullptr;
    bool isSettingOpen = false;

protected:
    setting_panel() = default;

private:
    // One of the activity's calls, skipped when it handed none or `isWhichLevel` names no activity.
    void callActivity(const std::function<void()>& call) const;

    ActivityCalls activityCalls_;
};
