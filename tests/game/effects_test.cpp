// The effect layer: the item burst with its sound 0.1 s after the call, the silent falling
// stars, the newest emitter of a kind restarted by every pending call-back, emitters that leave
// once they show nothing, and the globals that name the layers reading null once their
// activity is gone.
#include "tests/support/GameTestSupport.h"

#include <map>

#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/app/DesignScale.h"
#include "game/overlay/Hand_Indication.h"
#include "game/screens/Level_Screen.h"
#include "tests/support/GameDriving.h"

using namespace gametest;

namespace {

// Stands in for an activity: a scene layer with two effect layers at drawing order 100,
// published as the spa and makeup publish theirs; the back key leads to level selection.
class Effects_Stage : public engine::Layer {
public:
    bool init() override {
        if (!engine::Layer::init()) return false;
        setName("Effects_Stage");
        SV_Indication = addChild(Hand_Indication::create(), 100);
        MV_Indication[1] = addChild(Hand_Indication::create(), 100);
        setKeyboardEnabled(true);
        return true;
    }
    void onKeyReleased(engine::KeyCode key, engine::Event*) override {
        if (key == engine::KeyCode::Back) engine::Director::instance().replaceSceneWithFade(Level_Screen::createScene());
    }
};

engine::RefPtr<engine::Scene> effectsStage(int) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<Effects_Stage> stage(new Effects_Stage());
    if (stage->init()) scene->addChild(stage);
    return scene;
}

struct Kind {
    bool stars;
    const char* member;
    const char* file;      // the emitter's description
    const char* sound;     // played with the start, or null
};

const Kind kBurst{false, "Tool_Particle", "toolComplete.plist", "tool_particle.mp3"};
const Kind kStars{true, "Star_Particle", "fallingstar.plist", nullptr};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.member; }

}  // namespace

class EffectsTest : public GameTest {
protected:
    void SetUp() override {
        startGame();
        testsupport::standInActivities(&effectsStage);
        enterActivity(1, "Effects_Stage");
    }
    // The dumped effect layer: 0 the one in SV_Indication, 1 the one in MV_Indication[1].
    static const Json& effectLayer(const Snapshot& s, int which) {
        return s.node("Effects_Stage")["children"][which];
    }
    // The emitters of one kind on that layer, in drawing order.
    static std::vector<Json> emitters(const Snapshot& s, const Kind& k, int which = 0) {
        std::vector<Json> out;
        for (const Json& c : effectLayer(s, which)["children"])
            if (c["name"] == k.member) out.push_back(c);
        return out;
    }
    static Vec2 at(float x, float y) { return DesignScale::point(x, y); }
    std::vector<Json> soundsOf(TraceMark m, const std::string& file) const {
        std::vector<Json> out;
        for (const Json& e : traceSince(m, "sound"))
            if (e["file"] == file) out.push_back(e);
        return out;
    }
};

TEST_F(EffectsTest, LayersAreBuiltAndPublishedAsTheActivitiesDo) {
    const Snapshot s = snap();
    for (int which : {0, 1}) {
        const Json& layer = effectLayer(s, which);
        EXPECT_EQ(layer["name"], "Hand_Indication");
        EXPECT_EQ(layer["type"], "Layer");
        EXPECT_EQ(layer["z"], 100);
        EXPECT_TRUE(layer["children"].empty());
    }
    EXPECT_EQ(s.globals()["SV_Indication"], "Hand_Indication");
    EXPECT_EQ(s.globals()["MV_Indication"], Json::array({nullptr, "Hand_Indication"}));
}

class EffectKinds : public EffectsTest, public ::testing::WithParamInterface<Kind> {};

// The emitter waits stopped where it was put, at the mean factor, drawing order 0; 0.1 s after
// the call it starts from the beginning, and the item burst's sound plays in that same frame.
TEST_P(EffectKinds, StartTenthOfASecondAfterTheCallWithTheirSound) {
    const Kind k = GetParam();
    const TraceMark m = mark();
    const double called = h->now();
    SV_Indication->Particle(at(300, 400), 0.1f, k.stars);
    {
        const Snapshot s = snap();
        const auto waiting = emitters(s, k);
        ASSERT_EQ(waiting.size(), 1u);
        const Json& e = waiting[0];
        EXPECT_EQ(e["type"], "ParticleEmitter");
        EXPECT_EQ(e["active"], false);
        EXPECT_EQ(e["particles"], 0);
        EXPECT_FLOAT_EQ(e["x"].get<float>(), 300);
        EXPECT_FLOAT_EQ(e["y"].get<float>(), 400);
        EXPECT_FLOAT_EQ(e["sx"].get<float>(), DesignScale::averageFactor());
        EXPECT_FLOAT_EQ(e["sy"].get<float>(), DesignScale::averageFactor());
        EXPECT_EQ(e["z"], 0);
    }
    for (int frame = 1; frame < 6; ++frame) {
        h->stepFrames(1);
        const Json e = emitters(snap(), k).at(0);
        EXPECT_EQ(e["active"], false) << "frame " << frame;
        EXPECT_EQ(e["particles"], 0) << "frame " << frame;
    }
    h->stepFrames(1);
    EXPECT_NEAR(h->now() - called, 0.1, 1e-9);
    EXPECT_EQ(emitters(snap(), k).at(0)["active"], true);
    if (k.sound) {
        const auto played = traceSince(m, "sound");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0]["kind"], "effect");
        EXPECT_EQ(played[0]["file"], k.sound);
        EXPECT_EQ(played[0]["loop"], false);
        EXPECT_NEAR(played[0]["t"].get<double>(), called + 0.1, 1e-3);
        EXPECT_GT(emitters(snap(), k).at(0)["particles"], 0) << "particles appear with the sound";
    }
    h->advance(0.2);
    EXPECT_GT(emitters(snap(), k).at(0)["particles"], 0);
    h->advance(2.0);
    if (!k.sound) {
        EXPECT_TRUE(traceSince(m, "sound").empty()) << "the falling stars are silent";
    }
    EXPECT_TRUE(traceSince(m, "error").empty()) << "both descriptions load";
}

// Two calls of one kind within the delay: the newer emitter is the only one ever started, both
// call-backs restart it (the burst's sound plays twice), and the older one, which can never be
// started any more, leaves the layer in the next frame.
TEST_P(EffectKinds, TwoCallsWithinTheDelayStartOnlyTheNewerTwice) {
    const Kind k = GetParam();
    const TraceMark m = mark();
    const double called = h->now();
    SV_Indication->Particle(at(200, 300), 0.1f, k.stars);
    h->stepFrames(3);
    SV_Indication->Particle(at(500, 600), 0.1f, k.stars);
    EXPECT_EQ(emitters(snap(), k).size(), 2u) << "both wait until the next frame";
    std::vector<double> restarts;
    int lastCount = 0;
    bool wasActive = false;
    for (int frame = 1; frame <= 30; ++frame) {
        h->stepFrames(1);
        const auto now = emitters(snap(), k);
        ASSERT_EQ(now.size(), 1u) << "frame " << frame << ": the older one is gone";
        const Json& e = now[0];
        EXPECT_FLOAT_EQ(e["x"].get<float>(), 500) << "the newer one stays";
        // A restart clears the particles and emits again from time 0.
        const bool active = e["active"].get<bool>();
        const int count = e["particles"].get<int>();
        if (active && (!wasActive || count < lastCount)) restarts.push_back(h->now() - called);
        wasActive = active;
        lastCount = count;
    }
    if (k.sound) {
        const auto played = soundsOf(m, k.sound);
        ASSERT_EQ(played.size(), 2u);
        EXPECT_NEAR(played[0]["t"].get<double>() - called, 0.1, 1e-3);
        EXPECT_NEAR(played[1]["t"].get<double>() - called, 0.15, 1e-3);
    } else {
        EXPECT_TRUE(traceSince(m, "sound").empty());
    }
    ASSERT_EQ(restarts.size(), 2u);
    EXPECT_NEAR(restarts[0], 0.1, 1e-6);
    EXPECT_NEAR(restarts[1], 0.15, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectKinds, ::testing::Values(kBurst, kStars),
                         [](const auto& info) { return std::string(info.param.member); });

// A burst replaced while it plays is not cut short: it stays until its last particle has died,
// never restarted by the newer call's call-back, and then leaves; the newest one stays for good.
TEST_F(EffectsTest, AReplacedBurstPlaysOutInFullThenLeaves) {
    SV_Indication->Particle(at(200, 300), 0.1f, false);
    h->advance(0.3);  // playing since 0.2 s
    SV_Indication->Particle(at(500, 600), 0.1f, false);
    const double replaced = h->now();
    double gone = -1;
    int peak = 0;
    for (int frame = 0; frame < 120 && gone < 0; ++frame) {
        h->stepFrames(1);
        bool older = false;
        for (const Json& e : emitters(snap(), kBurst)) {
            if (e["x"].get<float>() != 200) continue;
            older = true;
            EXPECT_EQ(e["active"], false) << "never restarted";
            EXPECT_GT(e["particles"], 0) << "shows particles until it leaves";
            peak = std::max(peak, e["particles"].get<int>());
        }
        if (!older) gone = h->now() - replaced;
    }
    EXPECT_GT(peak, 0);
    // Lives of 0.6 to 1.2 s after 0.15 s of emission that began 0.2 s before the replacement.
    EXPECT_GT(gone, 0.5);
    EXPECT_LT(gone, 1.2);
    h->advance(3.0);
    const auto left = emitters(snap(), kBurst);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FLOAT_EQ(left[0]["x"].get<float>(), 500);
    EXPECT_EQ(left[0]["particles"], 0) << "finished, and still the member's";
    EXPECT_EQ(SV_Indication->Tool_Particle->getPosition().x, 500);
}

// A long visit: fifty taps' worth of bursts on both layers and falling stars every 2.5 s. The layers
// never hold more than the effects still showing plus the newest of each kind, and every burst
// played in full: its sound, a start 0.1 s after its call, particles for at least the shortest
// life after its emission.
TEST_F(EffectsTest, ALongVisitKeepsTheLayersSmallAndEveryBurstWhole) {
    const TraceMark m = mark();
    struct Seen {
        double called = 0, firstParticles = -1, lastParticles = -1;
    };
    std::map<int, Seen> bursts;  // by x, one place per call
    size_t mostChildren = 0;
    int nextCall = 0;
    double nextAt = h->now();
    const double end = nextAt + 50 * 0.5 + 10.0;  // the last stars have fallen
    while (h->now() < end) {
        if (nextCall < 50 && h->now() >= nextAt - 1e-9) {
            const int x = 100 + nextCall * 10;
            bursts[x].called = h->now();
            Hand_Indication* layer = nextCall % 2 ? MV_Indication[1] : SV_Indication;
            layer->Particle(at(float(x), 500), 0.1f, false);
            if (nextCall % 5 == 0) layer->Particle(at(384, 1024), 0.1f, true);
            ++nextCall;
            nextAt += 0.5;
        }
        h->stepFrames(1);
        const Snapshot s = snap();
        for (int which : {0, 1}) {
            mostChildren = std::max(mostChildren, effectLayer(s, which)["children"].size());
            for (const Json& e : emitters(s, kBurst, which)) {
                Seen& b = bursts[int(e["x"].get<float>())];
                if (e["particles"].get<int>() == 0) continue;
                if (b.firstParticles < 0) b.firstParticles = h->now() - b.called;
                b.lastParticles = h->now() - b.called;
            }
        }
    }
    EXPECT_EQ(soundsOf(m, "tool_particle.mp3").size(), 50u);
    ASSERT_EQ(bursts.size(), 50u);
    for (const auto& [x, b] : bursts) {
        EXPECT_NEAR(b.firstParticles, 0.1, 1e-6) << "burst at " << x;
        EXPECT_GT(b.lastParticles, 0.1 + 0.15 + 0.55) << "burst at " << x;
    }
    // Each layer: a burst every second lasting under 1.5 s, stars of at most 10 s every 5 s.
    EXPECT_LE(mostChildren, 5u);
    const Snapshot s = snap();
    for (int which : {0, 1}) {
        const auto& kids = effectLayer(s, which)["children"];
        ASSERT_EQ(kids.size(), 2u) << "only the newest of each kind once all is over";
        for (const Json& e : kids) EXPECT_EQ(e["particles"], 0);
    }
}

// Leaving the activity destroys its layers; the globals that named them then read null, in the
// dump and for the game, and a guarded call through them does nothing.
TEST_F(EffectsTest, GlobalsReadNullOnceTheirActivityIsGone) {
    Hand_Indication* spa = SV_Indication;
    ASSERT_NE(spa, nullptr);
    h->advance(2.0);
    spa->Particle(at(300, 400), 0.1f, false);  // still pending when the scene is left
    h->back();
    h->stepFrames(1);
    EXPECT_EQ(SV_Indication.get(), spa) << "the outgoing scene lives through the fade";
    for (int i = 0; i < 120 && screenRunning() != "Level_Screen"; ++i) h->stepFrames(1);
    ASSERT_EQ(screenRunning(), "Level_Screen");
    h->stepFrames(2);
    EXPECT_EQ(SV_Indication.get(), nullptr);
    EXPECT_EQ(MV_Indication[1].get(), nullptr);
    EXPECT_EQ(MV_Indication[0].get(), nullptr);
    const Json g = globals();
    EXPECT_EQ(g["SV_Indication"], nullptr);
    EXPECT_EQ(g["MV_Indication"], Json::array({nullptr, nullptr}));
    EXPECT_EQ(g["DV_Indication"], Json::array({nullptr, nullptr}));
    EXPECT_EQ(g["MackUpSetting"], nullptr);
    EXPECT_EQ(g["DressUpSetting"], nullptr);
    if (SV_Indication) SV_Indication->Particle(at(1, 1), 0.1f, false);
    const TraceMark m = mark();
    h->advance(0.5);
    EXPECT_TRUE(soundsOf(m, "tool_particle.mp3").empty()) << "the pending burst went with its layer";

    // The next visit publishes its own layers again.
    enterActivity(1, "Effects_Stage");
    EXPECT_NE(SV_Indication.get(), nullptr);
    EXPECT_EQ(globals()["SV_Indication"], "Hand_Indication");
}
