/*
 * Keeps one process-wide set of factory pointers and answers each screen request through it; a
 * missing factory yields a null scene, so callers must be ready for one.
 */
#include "game/app/SceneFactories.h"

#include <string>

#include "engine/base/Log.h"

namespace scenes {

namespace {

Factories registered;

engine::RefPtr<engine::Scene> build(Factory factory, const char* what) {
    if (factory) return factory();
    engine::engineErrorOnce(std::string("no scene registered for ") + what);
    return nullptr;
}

}  // namespace

void registerFactories(Factories factories) { registered = factories; }
Factories registeredFactories() { return registered; }

engine::RefPtr<engine::Scene> title() { return build(registered.title, "the title"); }
engine::RefPtr<engine::Scene> adLoading() { return build(registered.adLoading, "the ad-loading screen"); }

// Does its own null check because `build` only takes factories without arguments; a null from the
// level's factory passes through unlogged.
engine::RefPtr<engine::Scene> activity(int level) {
    if (registered.activity) return registered.activity(level);
    engine::engineErrorOnce("no scene registered for the levels");
    return nullptr;
}

}  // namespace scenes
