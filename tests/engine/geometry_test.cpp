// Bounding boxes and space conversions under anchor, scale and rotation; child order.
#include <vector>

#include "engine/runner/Dump.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

// Builds small node trees with hand-picked sizes and positions and compares their boxes, converted
// points and child order with values worked out beforehand. The box tests set anchor, scale and
// rotation, then read the result through getBoundingBox or the node dump and hand it to
// expectRect. The order tests join child names into one string, so a wrong order shows as a wrong
// word. The last test removes a node whose onExit changes the parent's child list while that
// removal is still under way.
class Geometry : public EngineFixture {};

// Checks to 1e-3, not exactly, because a quarter turn goes through float sines and cosines that do
// not land on whole numbers.
static void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST_F(Geometry, BoundingBoxUnderAnchorScaleAndRotation) {
    struct Case { Vec2 anchor; float sx, sy, rot; Rect box; };
    // The lower left corner is the position less anchor times scaled size. At scale (2, 0.5) the
    // size is 200 × 20, so the corner is 100 - 0.5 × 200 = 0 and 100 - 0.5 × 20 = 90.
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, 1, 1, 0, {50, 80, 100, 40}},
        {{0, 0}, 1, 1, 0, {100, 100, 100, 40}},
        {{1, 0.5f}, 1, 1, 0, {0, 80, 100, 40}},
        {{0.5f, 0.5f}, 2, 0.5f, 0, {0, 90, 200, 20}},
        {{0.5f, 0.5f}, 1, 1, 90, {80, 50, 40, 100}},
        {{0, 0}, 1, 1, 90, {100, 0, 40, 100}},  // clockwise about the bottom-left corner
        {{0.5f, 0.5f}, -1, 1, 0, {50, 80, 100, 40}},  // mirrored
    };
    for (const Case& c : cases) {
        auto n = Node::create();
        n->setContentSize({100, 40});
        n->setPosition(100, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        SCOPED_TRACE(testing::Message() << c.anchor.x << "," << c.anchor.y << " s" << c.sx << "," << c.sy << " r" << c.rot);
        expectRect(n->getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height);
    }
}

TEST_F(Geometry, LayerAnchorOnlyPivotsItsScale) {
    auto layer = Layer::create();
    scene->addChild(layer);
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.921875f);  // squeezed towards its top edge
    // The height is 1024 × 0.921875 = 944, and the pinned top edge leaves the bottom at 80. The
    // left edge stays at 0: the anchor does not shift the layer by -384 as it would an ordinary
    // node.
    expectRect(layer->getBoundingBox(), 0, 1024 - 1024 * 0.921875f, 768, 1024 * 0.921875f);
    auto child = Node::create();
    child->setPosition(384, 0);
    layer->addChild(child);
    const Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.y, 80, 1e-3);
    const Vec2 back = layer->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 384, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(Geometry, ChildrenSortByZThenOrderOfAdding) {
    auto p = Node::create();
    std::vector<std::pair<const char*, int>> adds = {{"a", 0}, {"b", 10}, {"c", 0}, {"d", -1}, {"e", 10}};
    for (auto& [name, z] : adds) {
        auto n = Node::create();
        n->setName(name);
        // The local reference ends with this pass, so the parent has to hold its own for the loops
        // below.
        p->addChild(n.get(), z);
    }
    std::string order;
    for (auto& c : p->getChildren()) order += c->getName();
    EXPECT_EQ(order, "dacbe");
    std::string drawn;
    // The parent has no name and prints as P. Its place after d shows that a child with negative z
    // is drawn before its parent, and the others after it.
    p->forEachInDrawOrder([&](Node* n) { drawn += n->getName().empty() ? "P" : n->getName(); });
    EXPECT_EQ(drawn, "dPacbe");
}

TEST_F(Geometry, AMissingImageGetsThePlaceholderSize) {
    auto s = Sprite::create("no-such-image.png");
    EXPECT_EQ(s->getContentSize(), Texture::kPlaceholderSize);
    EXPECT_EQ(s->imageName(), "no-such-image.png");
    auto again = Sprite::create("no-such-image.png");
    int errors = 0;
    for (auto& e : Trace::instance().events())
        if (e["ev"] == "error") ++errors;
    EXPECT_EQ(errors, 1);  // logged once by name
}

TEST_F(Geometry, DumpBoxIsTheContentRectangleInWorldSpace) {
    // A 100 × 100 child centred on its parent's origin at (300, 300).
    struct Case { float parentRotation, parentScale, childRotation; Rect box; };
    // The child sits at its parent's origin with a centred anchor, so the box stays centred on
    // (300, 300). At 45° a square of 100 spans 100 × √2 = 141.421, which starts at 300 - 70.711 =
    // 229.289.
    const std::vector<Case> cases = {
        {0, 1, 0, {250, 250, 100, 100}},
        {0, 2, 0, {200, 200, 200, 200}},
        {90, 1, 0, {250, 250, 100, 100}},
        {45, 1, -45, {250, 250, 100, 100}},  // the turns cancel out: the box does not swell
        {30, 1, 60, {250, 250, 100, 100}},
        {45, 1, 0, {229.289f, 229.289f, 141.421f, 141.421f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentRotation << " x" << c.parentScale << " " << c.childRotation);
        Node* parent = add(Node::create());
        parent->setPosition(300, 300);
        parent->setRotation(c.parentRotation);
        parent->setScale(c.parentScale);
        auto child = Node::create();
        child->setContentSize({100, 100});
        child->setAnchorPoint({0.5f, 0.5f});
        child->setRotation(c.childRotation);
        parent->addChild(child.get());
        const Json box = dumpNode(*child)["box"];
        expectRect({box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>()},
                   c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height);
        parent->removeFromParent();
    }
}

namespace {
// A node that, on leaving, takes itself out again or clears its parent.
class Leaver : public Node {
public:
    bool clearParent = false;
    void onExit() override {
        Node::onExit();
        if (clearParent && getParent()) getParent()->removeAllChildren();
        else removeFromParent();
    }
};
}  // namespace

TEST_F(Geometry, AnExitCallBackThatRemovesAgainTakesNoOtherChildWithIt) {
    struct Case { bool clearParent; std::string left; };
    for (const Case& c : {Case{false, "ab"}, Case{true, ""}}) {
        SCOPED_TRACE(c.clearParent);
        Node* p = add(Node::create());
        // Held here as well, so the node can still be examined once its parent has let it go.
        auto leaver = makeRef<Leaver>();
        leaver->clearParent = c.clearParent;
        for (const char* name : {"a", "L", "b"}) {
            RefPtr<Node> n = name[0] == 'L' ? RefPtr<Node>(leaver) : Node::create();
            n->setName(name);
            p->addChild(n.get());
        }
        p->removeChild(leaver.get());
        std::string left;
        for (auto& child : p->getChildren()) {
            left += child->getName();
            EXPECT_TRUE(child->isRunning());
            EXPECT_EQ(child->getParent(), p);
        }
        // With clearParent the loop above has nothing to visit, so this comparison is what proves
        // the parent was emptied.
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(leaver->getParent(), nullptr);
        EXPECT_FALSE(leaver->isRunning());
        p->removeFromParent();
    }
}
