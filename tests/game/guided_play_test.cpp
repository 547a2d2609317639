// Guided play over the whole game: the monkey playing only what the game's guide tells it goes
// from the title through level selection into each of the three levels and finishes each one —
// every category of makeup and dress-up used (their completion panel open), every step of the
// spa done — leaving each finished level through the overlay's menu for the next.
#include "tests/support/GameTestSupport.h"

#include <set>

#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/runner/GameHooks.h"
#include "engine/runner/Monkey.h"
#include "game/dressup/DressUpView.h"
#include "game/makeup/MackUpView.h"
#include "game/overlay/setting_panel.h"
#include "game/spa/SpaView.h"

using namespace gametest;

namespace {

class GuidedPlay : public GameTest {
protected:
    // What the player has seen done in the running level, looked at before every guided gesture.
    void look() {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        engine::Node* view = s && !s->getChildren().empty() ? s->getChildren()[0].get() : nullptr;
        if (view != visit) {
            visit = view;
            visitMark = h->traceMark();
        }
        if (auto* m = dynamic_cast<MackUpView*>(view)) {
            reached.insert("makeup");
            if (allUsed(m->Tool_Used) && MackUpSetting && MackUpSetting->isSettingOpen &&
                MackUpSetting->Menu_Btn->getNumberOfRunningActions() > 0)
                finished.insert("makeup");
        } else if (auto* d = dynamic_cast<DressUpView*>(view)) {
            reached.insert("dress-up");
            if (allUsed(d->Tool_Used) && DressUpSetting && DressUpSetting->isSettingOpen &&
                DressUpSetting->Menu_Btn->getNumberOfRunningActions() > 0)
                finished.insert("dress-up");
        } else if (auto* spa = dynamic_cast<SpaView*>(view)) {
            reached.insert("spa");
            if (spaDone(spa)) finished.insert("spa");
        }
    }
    template <int N>
    static bool allUsed(const int (&used)[N]) {
        for (int u : used)
            if (u == 0) return false;
        return true;
    }
    // Every blemish gone from the face, and the washes, the steam and the spray heard in this visit.
    bool spaDone(const SpaView* v) const {
        for (const engine::Sprite* p : v->Pimple)
            if (p->getOpacity() == 255 || p->getOpacity() == 250) return false;
        for (int i = 0; i < 6; ++i)
            if (v->EyeBroL[i]->getOpacity() == 255 || v->EyeBroR[i]->getOpacity() == 255) return false;
        std::set<std::string> heard;
        for (const Json& e : h->traceSince(visitMark, "sound")) heard.insert(e.value("file", ""));
        for (const char* step : {"towel RUB.mp3", "steam machine.mp3", "Spray.mp3"})
            if (!heard.count(step)) return false;
        return true;
    }

    const engine::Node* visit = nullptr;
    TraceMark visitMark = 0;
    std::set<std::string> reached, finished;
};

TEST_F(GuidedPlay, ReachesAndFinishesEachOfTheThreeLevels) {
    startGame();
    engine::GameManifest m = engine::gameManifest();
    ASSERT_TRUE(m.guide);
    const engine::PlayGuide guide = m.guide;
    m.guide = [this, guide](std::uint32_t pick) {
        look();
        return guide(pick);
    };
    engine::setGameManifest(m);
    engine::MonkeyOptions o;
    o.count = 1000;
    o.percent = {0, 0, 0, 0, 0, 0, 100};
    const engine::MonkeyReport r = engine::runMonkey(*h, o, 1, false);
    engine::setGameManifest({});
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(reached, (std::set<std::string>{"dress-up", "makeup", "spa"})) << r.summary;
    EXPECT_EQ(finished, (std::set<std::string>{"dress-up", "makeup", "spa"})) << r.summary;
}

}  // namespace
