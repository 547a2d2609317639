/*
 * Turns the live node tree and the game's globals into JSON and saves the result. dumpState takes
 * the scene from the Director and passes it to dumpNode, which fills the common fields, lets
 * dumpExtras add what the concrete type has to show, and then calls itself for the children.
 * writeDumpFile stands apart from that path and takes finished JSON.
 */
#include "engine/runner/Dump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/Menu.h"
#include "engine/input/ScrollList.h"
#include "engine/runner/GameHooks.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// What a node type shows beyond the common fields.
void dumpExtras(const Node& node, Json& out) {
    // The casts are tried in order and the first match wins, so a class derived from one of these
    // types gets its base's fields. A type that matches none adds nothing.
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        out["flipX"] = sprite->isFlippedX();
        out["blend"] = sprite->getBlendFunc().describe();
    } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
        out["text"] = label->getString();
    } else if (const auto* bar = dynamic_cast<const ProgressBar*>(&node)) {
        out["percent"] = bar->getPercentage();
    } else if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&node)) {
        out["active"] = emitter->isActive();
        out["particles"] = emitter->getParticleCount();
    } else if (const auto* list = dynamic_cast<const ScrollList*>(&node)) {
        // The scroll offset is the position of the inner container, not of the list itself, which
        // is already in x and y.
        const Vec2 p = list->getInnerContainer()->getPosition();
        out["offset"] = {p.x, p.y};
    } else if (const auto* menu = dynamic_cast<const Menu*>(&node)) {
        out["enabled"] = menu->isEnabled();
    }
}

}  // namespace

Json dumpNode(const Node& node) {
    Json j = Json::object();
    j["name"] = node.getName();
    j["type"] = node.typeName();
    const std::string img = node.imageName();
    // A node without an image gives null, not an empty string.
    j["image"] = img.empty() ? Json(nullptr) : Json(img);
    const Vec2 position = node.getPosition(), anchor = node.getAnchorPoint();
    const Size size = node.getContentSize();
    j["x"] = position.x;
    j["y"] = position.y;
    j["anchor"] = {anchor.x, anchor.y};
    j["size"] = {size.width, size.height};
    j["sx"] = node.getScaleX();
    j["sy"] = node.getScaleY();
    j["rotation"] = node.getRotation();
    j["opacity"] = node.getOpacity();
    j["visible"] = node.isVisible();
    j["z"] = node.getLocalZOrder();
    j["tag"] = node.getTag();
    j["actions"] = node.getNumberOfRunningActions();
    // The content rectangle through the whole chain at once: boxing the parent-space box again
    // would swell it wherever both the node and an ancestor are turned.
    const Rect box = node.getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    j["box"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    dumpExtras(node, j);
    Json kids = Json::array();
    // The recursion goes as deep as the tree, and children keep the order getChildren gives them.
    for (const auto& c : node.getChildren()) kids.push_back(dumpNode(*c));
    j["children"] = std::move(kids);
    return j;
}

Json dumpState(double t) {
    Json j = Json::object();
    // Rounded to milliseconds: frame 1 at 0.016666… is written as 0.017.
    j["t"] = std::round(t * 1000.0) / 1000.0;
    j["globals"] = globalsJson();
    Scene* scene = Director::instance().getSceneOnScreen();
    j["scene"] = scene ? dumpNode(*scene) : Json(nullptr);
    return j;
}

bool writeDumpFile(const Json& dump, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The replace handler matters for label texts and names: with the default one, a string that
    // is not valid UTF-8 would make dump throw.
    if (out) out << dump.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
        engineError("dump " + path + ": cannot write the file (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

}  // namespace engine
