/*
 * Keeps what the game registers about itself for the runner to fetch later. The stores are
 * function-local statics, built on first use, so a setter may run even during another file's
 * static initialisation; setting again replaces the earlier value.
 */
#include "engine/runner/GameHooks.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

std::function<Json()>& globalsProvider() {
    static std::function<Json()> provider;
    return provider;
}

std::function<void()>& globalsReset() {
    static std::function<void()> reset;
    return reset;
}

GameManifest& manifestStore() {
    static GameManifest manifest;
    return manifest;
}

}  // namespace

void setGlobalsProvider(std::function<Json()> provider) { globalsProvider() = std::move(provider); }
void setGlobalsReset(std::function<void()> reset) { globalsReset() = std::move(reset); }

Json globalsJson() {
    Json globals = globalsProvider() ? globalsProvider()() : Json::object();
    // A provider that returns anything but an object counts as having no globals.
    return globals.is_object() ? globals : Json::object();
}

void resetGameGlobals() {
    if (globalsReset()) globalsReset()();
}

void setGameManifest(GameManifest manifest) { manifestStore() = std::move(manifest); }
const GameManifest& gameManifest() { return manifestStore(); }

}  // namespace engine
