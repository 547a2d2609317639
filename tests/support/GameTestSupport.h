// Drives the game the way a player does: the harness's headless clock, touches at design points
// read from the dump of what is on screen, drags of a node, the back key, the way into an
// activity; and reads back what the player and the platform saw (nodes, sounds, ad and host
// calls, log lines), from one dump per block of assertions and from the trace since a mark.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/AppShell.h"
#include "game/GameRegistration.h"
#include "game/app/Globals.h"
#include "tests/support/GameDriving.h"

namespace gametest {

using engine::Json;
using engine::Vec2;

using testsupport::Box;
using testsupport::boxOf;
using testsupport::findNode;

// One dump of what is on screen, asked many questions: take one per block of assertions
// instead of dumping the whole tree for every query.
class Snapshot {
public:
    explicit Snapshot(Json dump) : dump_(std::move(dump)) {}

    const Json& json() const { return dump_; }
    const Json& scene() const { return dump_.at("scene"); }
    const Json& globals() const { return dump_.at("globals"); }
    double t() const { return dump_.value("t", 0.0); }
    // The scene layer's name: which screen is on screen.
    std::string screen() const {
        const Json& s = scene();
        return s["children"].empty() ? std::string() : s["children"][0].value("name", "");
    }
    bool has(const std::string& name) const { return findNode(scene(), name) != nullptr; }
    // The scene layer's children in drawing order, each as "name@z".
    std::vector<std::string> layerChildren() const {
        std::vector<std::string> out;
        for (const Json& n : scene()["children"][0]["children"])
            out.push_back(n["name"].get<std::string>() + "@" + std::to_string(n["z"].get<int>()));
        return out;
    }
    // The node of that name; a failed expectation (and an empty object) when there is none.
    const Json& node(const std::string& name) const {
        const Json* n = findNode(scene(), name);
        EXPECT_NE(n, nullptr) << "no node " << name << " on screen";
        static const Json none = Json::object();
        return n ? *n : none;
    }
    Box box(const std::string& name) const { return boxOf(node(name)); }
    Vec2 centre(const std::string& name) const { return box(name).centre(); }

private:
    Json dump_;
};

// A place in the trace, to read what happened after it.
using TraceMark = size_t;

class GameTest : public ::testing::Test {
protected:
    void startGame(engine::HarnessOptions options = {}) { h = testsupport::startGame(std::move(options)); }
    void TearDown() override { h.reset(); }

    Snapshot snap() const { return Snapshot(h->dump()); }
    Json dump() const { return h->dump(); }
    Json scene() const { return snap().scene(); }
    Json globals() const { return snap().globals(); }
    std::string screen() const { return snap().screen(); }
    Json node(const std::string& name) const { return snap().node(name); }
    Box box(const std::string& name) const { return snap().box(name); }
    Vec2 centre(const std::string& name) const { return snap().centre(name); }
    void tapOn(const std::string& name) { h->tap(centre(name)); }
    // A finger put down on the centre of the node's box and moved along a line to `to` (design
    // points) over `seconds`; returns once it is lifted.
    void dragNode(const std::string& name, Vec2 to, double seconds) { h->drag(centre(name), to, seconds); }

    // The trace from here on: mark now, read what followed.
    TraceMark mark() const { return h->traceMark(); }
    // Every event recorded since `m`, in order, or only those of kind `ev`.
    std::vector<Json> traceSince(TraceMark m, const std::string& ev = "") const {
        return ev.empty() ? h->traceSince(m) : h->traceSince(m, ev);
    }

    // Events of one kind recorded since `from` (game seconds), or all of them.
    std::vector<Json> events(const std::string& ev, double from = -1) const {
        std::vector<Json> out;
        for (const Json& e : h->events(ev))
            if (e.value("t", 0.0) >= from - 1e-9) out.push_back(e);
        return out;
    }
    // Effects started since `from`, by file name.
    std::vector<std::string> effects(double from = -1) const {
        std::vector<std::string> out;
        for (const Json& e : events("sound", from))
            if (e.value("kind", "") == "effect") out.push_back(e.value("file", ""));
        return out;
    }
    int count(const std::vector<std::string>& v, const std::string& s) const {
        return int(std::count(v.begin(), v.end(), s));
    }
    // Scene events of one phase, as screen names.
    std::vector<std::string> scenes(const std::string& phase, double from = -1) const {
        std::vector<std::string> out;
        for (const Json& e : events("scene", from))
            if (e.value("phase", "") == phase) out.push_back(e.value("name", ""));
        return out;
    }
    int hostCalls(const std::string& method, double from = -1) const {
        int n = 0;
        for (const Json& e : events("host", from))
            if (e.value("method", "") == method) ++n;
        return n;
    }

    // From a fresh start, the way a player gets to level selection: play on the title once it
    // takes input, then the loading screen's five seconds and the fades. Returns the time at
    // which level selection started running.
    double goToLevelSelection() {
        testsupport::toLevelSelection(*h);
        EXPECT_EQ(screenRunning(), "Level_Screen");
        return h->now();
    }
    // From level selection (reached from the title first when it is not running yet), the way a
    // player opens a level: the arrows page to the card of `level`, a tap on it once it is at
    // rest, then the pulse and the fade. Returns the time at which the scene named `sceneName`
    // (the activity's class) became the running one.
    double enterActivity(int level, const std::string& sceneName) {
        if (screenRunning() != "Level_Screen") goToLevelSelection();
        EXPECT_TRUE(testsupport::toLevel(*h, level, sceneName)) << "level " << level << " did not open";
        EXPECT_EQ(screenRunning(), sceneName);
        return h->now();
    }
    // The level opened as enterActivity does, then on until it takes input (one second after
    // its set-up). Returns the time its set-up ran (the scene entered).
    double openLevel(int level, const std::string& sceneName) {
        enterActivity(level, sceneName);
        double entered = -1;
        for (const Json& e : events("scene"))
            if (e["name"] == sceneName && e["phase"] == "enter") entered = e["t"].get<double>();
        EXPECT_GE(entered, 0) << sceneName << " never entered";
        h->advanceTo(std::max(h->now(), entered + 1.05));
        return entered;
    }
    // A fresh start to level selection, then `before` (globals set as an earlier visit left
    // them), then the level opened as openLevel does; returns the time its set-up ran.
    double openLevelAfter(engine::HarnessOptions o, const std::function<void()>& before, int level,
                          const std::string& sceneName) {
        startGame(std::move(o));
        goToLevelSelection();
        before();
        return openLevel(level, sceneName);
    }
    // The layer of the running scene as the activity's class, or null.
    template <class View>
    View* runningView() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<View*>(s->getChildren()[0].get()) : nullptr;
    }
    // The screen whose scene last became the running one.
    std::string screenRunning() const {
        auto r = scenes("running");
        return r.empty() ? std::string() : r.back();
    }

    std::unique_ptr<engine::Harness> h;
};

}  // namespace gametest
