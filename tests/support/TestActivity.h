// A small activity of the tests' own, for the overlay until the real activities exist (and for
// whatever later needs an activity-shaped scene). It follows the scene skeleton, sets `how_open`
// and `isWhichLevel` as an activity would, and carries a `setting_panel` at 100. Its tool is a
// sprite that Hide_Tool hides; a marker sprite may sit where the settings button rests, so a
// capture shows whether the overlay was left out.
//
// Installed (once the session has started: its reset takes the stand-in away again), it is the
// scene level selection opens for every level, and it hands its overlay panel its four calls as
// the activities do; each Hide_Tool / Show_Tool / Scale_Full / Scale_View call is
// recorded in calls() and logged (tag "TestActivity"), so the trace shows it among the rest.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/overlay/ActivityOverlay.h"
#include "game/overlay/setting_panel.h"
#include "game/screens/Level_Screen.h"
#include "tests/support/GameDriving.h"

namespace gametest {

class TestActivity : public engine::Layer {
public:
    struct Config {
        int how_open = 1;
        int level = 1;                          // isWhichLevel, as the activity sees it
        std::string background = "MS_BG.png";  // at the centre point
        std::string marker;                     // at the settings button's resting place, when given
        std::string tool = "Btn_Home.png";      // the tool Hide_Tool hides
        engine::Vec2 toolAt{384, 300};
    };

    static Config& config() {
        static Config c;
        return c;
    }
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // Every activity level opens this scene; the share flow calls into it.
    static void install(Config c) {
        config() = std::move(c);
        calls().clear();
        testsupport::standInActivities([](int) { return createScene(); });
    }

    static engine::RefPtr<engine::Scene> createScene() {
        return skeleton::createSceneWith(engine::RefPtr<TestActivity>(new TestActivity()));
    }
    // The activity on screen (the incoming one during a fade), or null.
    static TestActivity* onScreen() {
        engine::Scene* s = engine::Director::instance().getSceneOnScreen();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<TestActivity*>(s->getChildren()[0].get());
    }

    bool init() override {
        if (!Layer::init()) return false;
        setName("TestActivity");
        const Config& c = config();
        isWhichLevel = c.level;
        Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", c.background, DesignScale::centrePoint());
        if (!c.marker.empty()) {
            // Where the settings button rests in either layout.
            const engine::Vec2 at = c.how_open == 0 ? DesignScale::point(61, 968) : DesignScale::point(61, 958);
            Marker_Sprite = nodes::addMemberSprite(this, "Marker_Sprite", c.marker, at, 1);
        }
        Tool_Sprite = nodes::addMemberSprite(this, "Tool_Sprite", c.tool, c.toolAt, 2);
        Setting_Panel = addOverlayPanel(this, c.how_open, callsOf(this));
        if (!Setting_Panel) return false;
        skeleton::finishSetUp(this);
        return true;
    }

    virtual bool onTouchBegan(engine::Touch*, engine::Event*) { return false; }
    virtual void onTouchMoved(engine::Touch*, engine::Event*) {}
    virtual void onTouchEnded(engine::Touch*, engine::Event*) {}
    void Touch_Enable() { skeleton::touchEnable(); }
    void Touch_Disable() { skeleton::touchDisable(); }
    void KeyBackOn() { skeleton::keyBackOn(this); }
    void viewScale() { skeleton::viewScale(this); }

    void Hide_Tool() {
        record("Hide_Tool");
        Tool_Sprite->setVisible(false);
    }
    void Show_Tool() {
        record("Show_Tool");
        Tool_Sprite->setVisible(true);
    }
    void Scale_Full() {
        record("Scale_Full");
        skeleton::scaleFull(this);
    }
    void Scale_View() {
        record("Scale_View");
        skeleton::scaleView(this);
    }

    engine::Sprite* Bg_Sprite = nullptr;
    engine::Sprite* Marker_Sprite = nullptr;
    engine::Sprite* Tool_Sprite = nullptr;
    setting_panel* Setting_Panel = nullptr;

protected:
    TestActivity() = default;

private:
    static void record(const std::string& call) {
        calls().push_back(call);
        engine::platformLog(engine::LogPriority::Debug, "TestActivity", call);
    }
};

}  // namespace gametest
