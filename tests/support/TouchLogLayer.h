// A full-frame layer that claims every touch and keeps a log of it (phase, id, design and view
// point, frame), and counts the back key: what the engine delivered, for tests of the harness,
// the window and the runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

struct SeenTouch {
    std::string phase;  // "began", "moved", "ended", "cancelled"
    int id;
    engine::Vec2 design, view;
    std::uint64_t frame;
};

class TouchLogLayer : public engine::Layer {
public:
    static engine::RefPtr<TouchLogLayer> create() {
        engine::RefPtr<TouchLogLayer> l(new TouchLogLayer());
        l->init();
        return l;
    }
    bool init() override {
        engine::Layer::init();
        setName("TouchLog");
        auto l = engine::EventListenerTouchOneByOne::create();
        auto note = [this](const char* phase, engine::Touch* t) {
            seen.push_back({phase, t->getId(), t->getLocation(), t->getLocationInView(),
                            engine::Director::instance().frameCount()});
        };
        l->onTouchBegan = [note](engine::Touch* t, engine::Event*) {
            note("began", t);
            return true;
        };
        l->onTouchMoved = [note](engine::Touch* t, engine::Event*) { note("moved", t); };
        l->onTouchEnded = [note](engine::Touch* t, engine::Event*) { note("ended", t); };
        l->onTouchCancelled = [note](engine::Touch* t, engine::Event*) { note("cancelled", t); };
        engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, this);
        setKeyboardEnabled(true);
        return true;
    }
    void onKeyReleased(engine::KeyCode k, engine::Event*) override {
        if (k == engine::KeyCode::Back) backFrames.push_back(engine::Director::instance().frameCount());
    }

    std::vector<SeenTouch> seen;
    std::vector<std::uint64_t> backFrames;  // the frame of each back key
};

// A scene holding only a touch log, for runScene.
inline engine::RefPtr<engine::Scene> touchLogScene(TouchLogLayer** log) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    *log = scene->addChild(TouchLogLayer::create());
    return scene;
}

}  // namespace testsupport
