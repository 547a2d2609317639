/*
 * Holds one process-wide set of function pointers and calls the matching one on every request.
 */
#include "game/app/SceneFactories.h"

#include <string>

#include "engine/base/Log.h"

namespace scenes {

namespace {

Factories registered;

engine::RefPtr<engine::Scene> build(Factory factory, const char* what) {
    if (factory) return factory();
    // Callers get a null scene in this case.
    engine::engineErrorOnce(std::string("no scene registered for ") + what);
    return nullptr;
}

}  // namespace

// Replaces the whole set: a field left out becomes null again.
void registerFactories(Factories factories) { registered = factories; }

engine::RefPtr<engine::Scene> title() { return build(registered.title, "the title"); }
engine::RefPtr<engine::Scene> adLoading() { return build(registered.adLoading, "the ad-loading screen"); }

}  // namespace scenes
