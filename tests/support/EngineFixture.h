// A fresh engine per test (the one engine reset, before and after): one running scene, frame
// steps of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/graphics/Texture.h"
#include "engine/runner/EngineReset.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

inline constexpr float kDt = 1.0f / 60;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetEngine();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        engine::resetEngine();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().step(kDt);
    }
    template <class T>
    T* add(const engine::RefPtr<T>& n, int z = 0) { return scene->addChild(n, z); }

    engine::RefPtr<engine::Scene> scene;
};

}  // namespace enginetest
