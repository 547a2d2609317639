// Drives the game the way a player does: the harness's headless clock, touches at design points
// read from the dump of what is on screen, the back key; and reads back what the player and the
// platform saw (nodes, sounds, ad and host calls, log lines).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "engine/runner/Harness.h"
#include "game/app/AppShell.h"
#include "game/app/Globals.h"

namespace gametest {

using engine::Json;
using engine::Vec2;

// The node of that name in a dumped tree (depth first), or null.
inline const Json* findNode(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (const Json& c : node["children"])
            if (const Json* hit = findNode(c, name)) return hit;
    return nullptr;
}

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

inline Box boxOf(const Json& node) {
    const Json& b = node.at("box");
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

class GameTest : public ::testing::Test {
protected:
    void startGame(engine::HarnessOptions options = {}) {
        // The desktop host provides its methods on the class the game was built to call.
        options.hostClass = AppActivityClassName;
        // As the program does: dumps show the game's globals, a fresh run resets them.
        engine::setGlobalsProvider(gameGlobalsJson);
        engine::setGlobalsReset(resetGameGlobals);
        h = std::make_unique<engine::Harness>(std::move(options));
        h->start(&Corvalis_NativeStart);
    }
    void TearDown() override { h.reset(); }

    Json dump() const { return h->dump(); }
    Json scene() const { return h->dump()["scene"]; }
    Json globals() const { return h->dump()["globals"]; }
    // The scene layer's name: which screen is on screen.
    std::string screen() const {
        const Json s = scene();
        return s["children"].empty() ? std::string() : s["children"][0].value("name", "");
    }
    Json node(const std::string& name) const {
        const Json s = scene();
        const Json* n = findNode(s, name);
        EXPECT_NE(n, nullptr) << "no node " << name << " on screen";
        return n ? *n : Json::object();
    }
    Box box(const std::string& name) const { return boxOf(node(name)); }
    Vec2 centre(const std::string& name) const { return box(name).centre(); }
    void tapOn(const std::string& name) { h->tap(centre(name)); }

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
        h->advanceTo(1.5);
        tapOn("Play_Btn");
        for (int i = 0; i < 60 * 10 && screenRunning() != "Level_Screen"; ++i) h->stepFrames(1);
        EXPECT_EQ(screenRunning(), "Level_Screen");
        return h->now();
    }
    // The screen whose scene last became the running one.
    std::string screenRunning() const {
        auto r = scenes("running");
        return r.empty() ? std::string() : r.back();
    }

    std::unique_ptr<engine::Harness> h;
};

}  // namespace gametest
