// The state dump, written by the runner: every node's fields in their order, and what each node
// type adds. The node classes themselves know nothing of JSON.
#include "engine/scene/Node.h"
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "the scene graph must not pull in the JSON library"
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/PushButton.h"
#include "engine/input/ScrollList.h"
#include "engine/runner/Dump.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class Dump : public enginetest::EngineFixture {};

std::vector<std::string> keysOf(const Json& node) {
    std::vector<std::string> keys;
    for (auto& [k, v] : node.items()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST_F(Dump, EveryNodeTypeGivesTheCommonFieldsThenItsOwnThenItsChildren) {
    const std::vector<std::string> head = {"name", "type", "image", "x", "y", "anchor", "size", "sx", "sy",
                                           "rotation", "opacity", "visible", "z", "tag", "actions", "box"};
    auto sprite = Sprite::create("none.png");
    sprite->setFlippedX(true);
    auto bar = ProgressBar::create(Sprite::create("none.png"));
    bar->setPercentage(42.5f);
    auto list = ScrollList::create();
    list->setContentSize({100, 200});
    auto menu = Menu::createWithItem(MenuItemImage::create("a.png", "b.png", [](Node*) {}));
    menu->setEnabled(false);
    ParticleConfig config;
    config.maxParticles = 5;
    struct Case {
        RefPtr<Node> node;
        const char* type;
        std::vector<std::string> extras;
    };
    const Case cases[] = {
        {Node::create(), "Node", {}},
        {Layer::create(), "Layer", {}},
        {sprite, "Sprite", {"flipX", "blend"}},
        {Label::createWithTTF("hi", "none.ttf", 20), "Label", {"text"}},
        {bar, "ProgressBar", {"percent"}},
        {ParticleEmitter::createWithConfig(config, "sparks"), "ParticleEmitter", {"active", "particles"}},
        {list, "ScrollList", {"offset"}},
        {menu, "Menu", {"enabled"}},
        {PushButton::create("a.png"), "PushButton", {}},
        {RenderTarget::create(8, 8), "RenderTarget", {}},
    };
    for (const Case& c : cases) {
        scene->addChild(c.node);
        const Json d = dumpNode(*c.node);
        std::vector<std::string> want = head;
        want.insert(want.end(), c.extras.begin(), c.extras.end());
        want.push_back("children");
        EXPECT_EQ(d["type"], c.type);
        EXPECT_EQ(keysOf(d), want) << c.type;
    }
    EXPECT_EQ(dumpNode(*sprite)["flipX"], true);
    EXPECT_EQ(dumpNode(*sprite)["blend"], "normal");
    EXPECT_EQ(dumpNode(*bar)["percent"], 42.5);
    EXPECT_EQ(dumpNode(*list)["offset"].size(), 2u);
    EXPECT_EQ(dumpNode(*menu)["enabled"], false);
    // A scene holds its children's dumps in drawing order.
    const Json s = dumpNode(*scene);
    ASSERT_EQ(s["children"].size(), std::size(cases));
    EXPECT_EQ(s["children"][2]["type"], "Sprite");
}
