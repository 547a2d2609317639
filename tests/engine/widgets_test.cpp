// Widgets driven the way a player drives them: touches at design points through the frame
// step. Button group and image items, push buttons, the vertical scroll list and hand-over of
// a button's touch to a list that starts scrolling.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/base/Trace.h"
#include "engine/input/Menu.h"
#include "engine/input/PushButton.h"
#include "engine/input/ScrollList.h"
#include "engine/runner/EngineReset.h"
#include "engine/platform/FileUtils.h"
#include "engine/graphics/Texture.h"
#include "engine/runner/Dump.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;
using Type = PushButton::TouchEventType;

class Widgets : public ::testing::Test {
protected:
    // Two small images: "wt_wide.png" 100 × 50 and "wt_small.png" 80 × 40.
    static void SetUpTestSuite() {
        dir() = fs::temp_directory_path() / ("corvalis-widgets-" + std::to_string(getpid()));
        fs::create_directories(dir());
        writePng("wt_wide.png", 100, 50);
        writePng("wt_small.png", 80, 40);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir(), ec);
    }
    static fs::path& dir() {
        static fs::path d;
        return d;
    }
    static void writePng(const std::string& name, int w, int h) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.2, 0.6, 0.9);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dir() / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }

    void SetUp() override {
        resetEngine();
        FileUtils::instance().setAssetDir(dir().string());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // Behind everything: hears every touch nothing in front swallowed.
        auto back = Node::create();
        scene->addChild(back, -100);
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) { ++behind; return true; };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, back.get());
    }
    void TearDown() override {
        scene.reset();
        resetEngine();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) Director::instance().step(kDt);
    }
    void touch(TouchPhase phase, Vec2 design, int id = 0) {
        Director::instance().queueTouch(phase, id, design);
        steps(1);
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // A finger moving from a to b in `frames` steps (one move a step), without lifting.
    void slide(Vec2 a, Vec2 b, int frames) {
        for (int i = 1; i <= frames; ++i) touch(TouchPhase::Moved, a + (b - a) * (float(i) / frames));
    }

    RefPtr<Scene> scene;
    int behind = 0;
};

// ---- Button group and image items ------------------------------------------------------------

struct MenuCase {
    const char* name;
    std::function<void(Menu*, MenuItemImage*)> setup;
    Vec2 down, up;
    bool claimed;  // swallowed by the group (the listener behind hears nothing)
    int calls;
};

TEST_F(Widgets, MenuClaimsOnlyOverAnEnabledVisibleItemAndCallsBackOnReleaseInside) {
    // The item (100 × 50, anchor centre) sits at the group's position (300, 400):
    // it covers x 250..350, y 375..425.
    const Vec2 on{300, 400}, alsoOn{340, 420}, off{300, 440};
    auto none = [](Menu*, MenuItemImage*) {};
    const MenuCase cases[] = {
        {"tap on the item", none, on, alsoOn, true, 1},
        {"tap beside the item", none, off, off, false, 0},
        {"released outside", none, on, off, true, 0},
        {"item disabled", [](Menu*, MenuItemImage* i) { i->setEnabled(false); }, on, on, false, 0},
        {"item invisible", [](Menu*, MenuItemImage* i) { i->setVisible(false); }, on, on, false, 0},
        {"group disabled", [](Menu* m, MenuItemImage*) { m->setEnabled(false); }, on, on, false, 0},
        {"group invisible", [](Menu* m, MenuItemImage*) { m->setVisible(false); }, on, on, false, 0},
        {"item scaled up", [](Menu*, MenuItemImage* i) { i->setScale(2); }, {390, 440}, {390, 440}, true, 1},
        // Collapsed, the group would map every point onto its origin, where the item sits.
        {"group scaled to nothing", [](Menu* m, MenuItemImage*) { m->setScale(0); }, off, off, false, 0},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Node* sender = nullptr;
        auto item = MenuItemImage::create("wt_wide.png", "wt_wide.png", [&](Node* s) { ++calls; sender = s; });
        auto menu = Menu::createWithItem(item);
        menu->setPosition(300, 400);
        scene->addChild(menu, 10);
        c.setup(menu.get(), item.get());
        behind = 0;
        touch(TouchPhase::Began, c.down);
        touch(TouchPhase::Ended, c.up);
        EXPECT_EQ(behind, c.claimed ? 0 : 1);
        EXPECT_EQ(calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(sender, item.get());
        }
        EXPECT_FALSE(item->isSelected());
        menu->removeFromParent();
    }
}

TEST_F(Widgets, AButtonGroupTracesEveryChangeOfItsEnabledState) {
    auto menu = Menu::createWithItem(MenuItemImage::create("wt_wide.png", "", [](Node*) {}));
    menu->setName("Menu_Group");
    Trace::instance().clear();
    for (bool on : {true, false, false, true}) menu->setEnabled(on);
    std::vector<bool> changes;
    for (const Json& ev : Trace::instance().events())
        if (ev["ev"] == "menu") {
            EXPECT_EQ(ev["name"], "Menu_Group");
            changes.push_back(ev["enabled"].get<bool>());
        }
    EXPECT_EQ(changes, (std::vector<bool>{false, true})) << "only changes, from enabled at creation";
}

TEST_F(Widgets, MenuShowsTheItemSelectedWhileTheFingerIsOnIt) {
    int calls = 0;
    auto item = MenuItemImage::create("wt_wide.png", "wt_small.png", [&](Node*) { ++calls; });
    auto menu = Menu::createWithItem(item);
    menu->setPosition(300, 400);
    scene->addChild(menu);
    EXPECT_EQ(menu->getContentSize(), Director::instance().getVisibleSize());
    EXPECT_EQ(item->getBoundingBox(), Rect(-50, -25, 100, 50));

    touch(TouchPhase::Began, {300, 400});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->imageName(), "wt_small.png");
    touch(TouchPhase::Moved, {300, 500});  // off the item
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->imageName(), "wt_wide.png");
    touch(TouchPhase::Moved, {310, 405});  // back on it
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Cancelled, {310, 405});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(calls, 0);

    // The front group of two stacked ones takes the tap, as the overlay's settings button does.
    int backCalls = 0;
    auto under = Menu::createWithItem(MenuItemImage::create("wt_wide.png", "wt_wide.png", [&](Node*) { ++backCalls; }));
    under->setPosition(300, 400);
    scene->addChild(under, -1);
    tap({300, 400});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(backCalls, 0);

    const Json d = dumpNode(*menu);
    EXPECT_EQ(d["type"], "Menu");
    EXPECT_EQ(d["enabled"], true);
    EXPECT_EQ(d["children"][0]["type"], "MenuItemImage");
    EXPECT_EQ(d["children"][0]["image"], "wt_wide.png");
}

TEST_F(Widgets, SetNormalImageChangesTheImageAndKeepsTheSelectedOne) {
    auto item = MenuItemImage::create("wt_wide.png", "wt_wide.png", nullptr);
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Cut to the old content size, as the sound button swaps its image.
    item->setNormalImage(Sprite::create("wt_small.png", Rect(0, 0, 100, 50)));
    EXPECT_EQ(item->imageName(), "wt_small.png");
    EXPECT_EQ(item->getNormalImage()->imageName(), "wt_small.png");
    EXPECT_EQ(item->getSelectedImage()->imageName(), "wt_wide.png");
    item->setNormalImage(Sprite::create("wt_small.png"));
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    item->selected();
    EXPECT_EQ(item->imageName(), "wt_wide.png");
    EXPECT_EQ(dumpNode(*item)["image"], "wt_wide.png");
}

TEST_F(Widgets, MissingImagesFallBackToThePlaceholderSize) {
    auto item = MenuItemImage::create("no-such-item.png", "no-such-item.png", nullptr);
    auto button = PushButton::create("no-such-button.png");
    EXPECT_EQ(item->getContentSize(), Texture::kPlaceholderSize);
    EXPECT_EQ(button->getContentSize(), Texture::kPlaceholderSize);
}

// ---- Push buttons --------------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    std::function<void(PushButton*)> setup;
    std::vector<Vec2> path;  // down, moves…, up
    std::vector<int> events;
};

TEST_F(Widgets, PushButtonReportsBeganMovedEndedAndCancelsWhenReleasedOutside) {
    // 100 × 50 at (300, 300), anchor centre: x 250..350, y 275..325.
    auto none = [](PushButton*) {};
    const ButtonCase cases[] = {
        {"tap", none, {{300, 300}, {300, 300}}, {0, 2}},
        {"move inside", none, {{300, 300}, {320, 310}, {330, 310}}, {0, 1, 2}},
        {"out and back in", none, {{300, 300}, {300, 400}, {300, 310}}, {0, 1, 2}},
        {"released outside", none, {{300, 300}, {300, 400}, {300, 400}}, {0, 1, 3}},
        {"began beside it", none, {{400, 300}, {300, 300}}, {}},
        {"disabled", [](PushButton* b) { b->setEnabled(false); }, {{300, 300}, {300, 300}}, {}},
        {"invisible", [](PushButton* b) { b->setVisible(false); }, {{300, 300}, {300, 300}}, {}},
        {"parent invisible", [](PushButton* b) { b->getParent()->setVisible(false); }, {{300, 300}, {300, 300}}, {}},
        {"scaled to nothing", [](PushButton* b) { b->setScale(0); }, {{300, 300}, {300, 300}}, {}},
        {"parent scaled to nothing", [](PushButton* b) {
             b->getParent()->setScale(0);
             b->setPosition(0, 0);
         }, {{300, 300}, {300, 300}}, {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> events;
        auto holder = Node::create();
        scene->addChild(holder, 5);
        auto b = PushButton::create("wt_wide.png", "wt_small.png");
        b->setPosition(300, 300);
        b->setTag(42);
        b->addTouchEventListener([&](Node* sender, Type t) {
            EXPECT_EQ(sender->getTag(), 42);
            events.push_back(int(t));
        });
        holder->addChild(b);
        c.setup(b.get());
        behind = 0;
        touch(TouchPhase::Began, c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) touch(TouchPhase::Moved, c.path[i]);
        touch(TouchPhase::Ended, c.path.back());
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(behind, c.events.empty() ? 1 : 0);
        EXPECT_FALSE(b->isHighlighted());
        holder->removeFromParent();
    }
}

TEST_F(Widgets, PushButtonShowsItsPressedAndDisabledImages) {
    auto b = PushButton::create("wt_wide.png", "wt_small.png", "wt_small.png");
    b->setPosition(300, 300);
    scene->addChild(b);
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    EXPECT_EQ(dumpNode(*b)["type"], "PushButton");
    EXPECT_EQ(b->imageName(), "wt_wide.png");
    touch(TouchPhase::Began, {300, 300});
    EXPECT_EQ(b->imageName(), "wt_small.png");
    touch(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(b->imageName(), "wt_wide.png");
    b->setEnabled(false);
    EXPECT_EQ(b->imageName(), "wt_small.png");
    auto plain = PushButton::create("wt_wide.png");
    plain->setEnabled(false);
    EXPECT_EQ(plain->imageName(), "wt_wide.png");
}

TEST_F(Widgets, AButtonWhoseTouchEndIsDroppedIsCancelledAndNotStuck) {
    std::vector<int> events;
    auto b = PushButton::create("wt_wide.png");
    b->setPosition(300, 300);
    b->addTouchEventListener([&](Node*, Type t) { events.push_back(int(t)); });
    scene->addChild(b);
    int calls = 0;
    auto menu = Menu::createWithItem(MenuItemImage::create("wt_wide.png", "wt_wide.png", [&](Node*) { ++calls; }));
    menu->setPosition(300, 600);
    scene->addChild(menu);

    touch(TouchPhase::Began, {300, 300}, 1);
    touch(TouchPhase::Began, {300, 600}, 2);
    EventDispatcher::instance().setEnabled(false);
    touch(TouchPhase::Ended, {300, 300}, 1);
    touch(TouchPhase::Ended, {300, 600}, 2);
    EventDispatcher::instance().setEnabled(true);
    EXPECT_EQ(events, (std::vector<int>{0, 3}));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    events.clear();
    tap({300, 300});
    tap({300, 600});
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    EXPECT_EQ(calls, 1);
}

// ---- Scroll list ---------------------------------------------------------------------------

class ScrollWidgets : public Widgets {
protected:
    // A list at (100, 400), 200 × 300, over content 200 × 1000: offsets from −700 (top) to 0.
    void SetUp() override {
        Widgets::SetUp();
        list = ScrollList::create();
        list->setDirection(ScrollList::Direction::Vertical);
        list->setBounceEnabled(true);
        list->setTouchEnabled(true);
        list->setScrollBarOpacity(0);
        list->setContentSize({200, 300});
        list->setInnerContainerSize({200, 1000});
        list->setPosition(100, 400);
        scene->addChild(list, 1);
    }
    // A button in the list at content point (100, y); it shows at world y = 400 + y + offset.
    PushButton* button(float y, std::vector<int>* events) {
        auto b = PushButton::create("wt_wide.png");
        b->setPosition(100, y);
        b->addTouchEventListener([events](Node*, Type t) { events->push_back(int(t)); });
        return list->addChild(b);
    }
    float offset() const { return list->getInnerContainer()->getPositionY(); }

    RefPtr<ScrollList> list;
};

TEST_F(ScrollWidgets, StartsAtTheTopAndHoldsItsChildrenInTheInnerContainer) {
    EXPECT_FLOAT_EQ(offset(), -700);
    EXPECT_EQ(list->getAnchorPoint(), Vec2(0, 0));
    std::vector<int> events;
    PushButton* b = button(950, &events);
    EXPECT_EQ(b->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getScrollBarOpacity(), 0);
    // The content's top edge stays at the list's top when the list changes height.
    list->setContentSize({200, 400});
    EXPECT_FLOAT_EQ(offset(), -600);
    const Json d = dumpNode(*list);
    EXPECT_EQ(d["type"], "ScrollList");
    EXPECT_EQ(d["offset"], Json::array({0.0, -600.0}));
    EXPECT_EQ(d["x"], 100);

    RefPtr<Node> keep(b);
    list->removeChild(b);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(list->getInnerContainer()->getChildren().empty());
}

TEST_F(ScrollWidgets, EveryWayOfAddingThroughANodePointerFillsTheClippedContent) {
    // Code that takes any parent node (a helper building a page) sees the list as a Node.
    Node* asNode = list.get();
    struct Case {
        const char* form;
        std::function<void(Node*)> add;
        int z, tag;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"addChild(child)", [&](Node* c) { asNode->addChild(c); }, 0, -1, ""},
        {"addChild(child, z)", [&](Node* c) { asNode->addChild(c, 3); }, 3, -1, ""},
        {"addChild(child, z, tag)", [&](Node* c) { asNode->addChild(c, 4, 77); }, 4, 77, ""},
        {"addChild(child, z, name)", [&](Node* c) { asNode->addChild(c, 5, std::string("named")); }, 5, -1, "named"},
        {"addChild(RefPtr, z)", [&](Node* c) { asNode->addChild(RefPtr<Node>(c), 6); }, 6, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::vector<int> events;
        auto b = PushButton::create("wt_wide.png");
        b->setPosition(100, 950);  // at the top of the content: world (200, 650), inside the window
        b->addTouchEventListener([&events](Node*, Type t) { events.push_back(int(t)); });
        c.add(b.get());
        ASSERT_EQ(b->getParent(), list->getInnerContainer());
        EXPECT_EQ(b->getLocalZOrder(), c.z);
        EXPECT_EQ(b->getTag(), c.tag);
        EXPECT_EQ(b->getName(), c.name);
        // It scrolls with the content: at the bottom offset it lies 700 points higher, above the
        // window, where a touch no longer reaches it.
        tap({200, 650});
        EXPECT_EQ(events, (std::vector<int>{0, 2}));
        list->jumpToBottom();
        EXPECT_FLOAT_EQ(b->convertToWorldSpace({50, 25}).y, 1350);
        events.clear();
        tap({200, 650});
        EXPECT_TRUE(events.empty());
        list->jumpToTop();
        asNode->removeChild(b.get());
        EXPECT_EQ(b->getParent(), nullptr);
    }
    // Reordering and removing all through the Node pointer also work on the content, and the
    // inner container stays.
    auto a = Node::create(), z = Node::create();
    asNode->addChild(a.get(), 1);
    asNode->addChild(z.get(), 1);
    asNode->reorderChild(a.get(), 2);
    EXPECT_EQ(list->getInnerContainer()->getChildren().back().get(), a.get());
    asNode->removeAllChildren();
    EXPECT_TRUE(list->getInnerContainer()->getChildren().empty());
    ASSERT_EQ(list->getChildren().size(), 1u);
    EXPECT_EQ(list->getChildren()[0].get(), list->getInnerContainer());
}

TEST_F(ScrollWidgets, AButtonOnlyGetsTouchesInsideTheVisibleWindowOfAShownList) {
    std::vector<int> inside, below;
    button(950, &inside);  // list y 250: world (200, 650), inside the window (y 400..700)
    button(650, &below);   // list y −50: world (200, 350), clipped away
    tap({200, 350});
    EXPECT_TRUE(below.empty());
    EXPECT_EQ(behind, 1);  // nothing in the list claimed it

    list->setVisible(false);
    tap({200, 650});
    EXPECT_TRUE(inside.empty());
    list->setVisible(true);
    tap({200, 650});
    EXPECT_EQ(inside, (std::vector<int>{0, 2}));

    // Out of the scene: no touches at all.
    list->removeFromParent();
    tap({200, 650});
    EXPECT_EQ(inside, (std::vector<int>{0, 2}));
}

TEST_F(ScrollWidgets, OfListsLyingOnTopOfEachOtherOnlyTheShownOneTakesTouches) {
    // A second list over the first, drawn in front of it and hidden: its button, right over the
    // shown list's, must neither claim the touch nor swallow it.
    std::vector<int> shown, hidden;
    button(950, &shown);
    RefPtr<ScrollList> front = ScrollList::create();
    front->setContentSize({200, 300});
    front->setInnerContainerSize({200, 1000});
    front->setPosition(102, 400);
    front->setVisible(false);
    scene->addChild(front, 2);
    auto b = PushButton::create("wt_wide.png");
    b->setPosition(100, 950);
    b->addTouchEventListener([&hidden](Node*, Type t) { hidden.push_back(int(t)); });
    front->addChild(b);

    tap({200, 650});
    EXPECT_TRUE(hidden.empty());
    EXPECT_EQ(shown, (std::vector<int>{0, 2}));

    // Swapped: the list in front shows and takes the touch, the one behind hears nothing.
    shown.clear();
    front->setVisible(true);
    list->setVisible(false);
    tap({200, 650});
    EXPECT_EQ(hidden, (std::vector<int>{0, 2}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ScrollWidgets, AButtonGroupInAListTakesTouchesOnlyInsideTheWindowLikeAPushButton) {
    int calls = 0;
    auto menu = Menu::createWithItem(MenuItemImage::create("wt_wide.png", "", [&](Node*) { ++calls; }));
    menu->setPosition(0, 0);
    list->addChild(menu);
    MenuItem* inside = static_cast<MenuItem*>(menu->getChildren()[0].get());
    inside->setPosition(100, 950);  // world (200, 650): inside the window (y 400..700)
    auto clipped = MenuItemImage::create("wt_wide.png", "", [&](Node*) { calls += 100; });
    clipped->setPosition(100, 650);  // world (200, 350): below the window
    menu->addChild(clipped);
    tap({200, 350});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(behind, 1);
    tap({200, 650});
    EXPECT_EQ(calls, 1);
    // Pressed inside, released on the clipped item: not a tap on either.
    touch(TouchPhase::Began, {200, 650});
    EXPECT_TRUE(inside->isSelected());
    touch(TouchPhase::Ended, {200, 350});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(inside->isSelected());
}

TEST_F(ScrollWidgets, AButtonUnderAStartingScrollIsCancelledAndTheListTakesTheDrag) {
    std::vector<int> events;
    button(950, &events);  // world (200, 650)
    touch(TouchPhase::Began, {200, 650});
    slide({200, 650}, {200, 658}, 2);  // below the threshold: still the button's
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1}));
    EXPECT_FLOAT_EQ(offset(), -700);

    touch(TouchPhase::Moved, {200, 662});  // past it: cancelled at once
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 3}));
    slide({200, 662}, {200, 702}, 10);  // the list follows the finger from where it took over
    EXPECT_NEAR(offset(), -660, 0.01);
    steps(20);  // hold still, then lift: no fling
    touch(TouchPhase::Ended, {200, 702});
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 3}));
    steps(30);
    EXPECT_NEAR(offset(), -660, 0.01);
    EXPECT_FALSE(list->isMoving());

    // With touch off the list takes nothing over: the button keeps the touch.
    events.clear();
    list->setTouchEnabled(false);
    touch(TouchPhase::Began, {200, 670});  // the button now shows at y 690
    slide({200, 670}, {200, 697}, 3);
    touch(TouchPhase::Ended, {200, 697});
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 1, 2}));
    EXPECT_NEAR(offset(), -660, 0.01);
}

TEST_F(ScrollWidgets, DragFlingAndBounce) {
    // A slow drag on the list itself (no button there) moves the content with the finger.
    touch(TouchPhase::Began, {150, 500});
    slide({150, 500}, {150, 600}, 20);
    steps(10);
    touch(TouchPhase::Ended, {150, 600});
    EXPECT_NEAR(offset(), -600, 0.01);
    EXPECT_EQ(behind, 0);  // the list swallowed it

    // A quick flick keeps going after the finger lifts, slows down and stops inside the ends.
    touch(TouchPhase::Began, {150, 450});
    slide({150, 450}, {150, 550}, 5);
    touch(TouchPhase::Ended, {150, 550});
    const float atRelease = offset();
    EXPECT_NEAR(atRelease, -500, 20);  // the finger left it at −500, and it already moves on
    steps(10);
    EXPECT_GT(offset(), atRelease + 20);
    steps(300);
    EXPECT_FALSE(list->isMoving());
    EXPECT_LE(offset(), 0);

    // Past the top a bouncing list follows the finger partly and springs back.
    list->jumpToTop();
    touch(TouchPhase::Began, {150, 600});
    slide({150, 600}, {150, 500}, 10);
    EXPECT_LT(offset(), -720);
    EXPECT_GT(offset(), -800);
    steps(10);
    touch(TouchPhase::Ended, {150, 500});
    steps(30);
    EXPECT_FLOAT_EQ(offset(), -700);

    // Without bounce it stops at the end, also when flung into it.
    list->setBounceEnabled(false);
    touch(TouchPhase::Began, {150, 600});
    slide({150, 600}, {150, 500}, 10);
    EXPECT_FLOAT_EQ(offset(), -700);
    touch(TouchPhase::Ended, {150, 500});
    touch(TouchPhase::Began, {150, 450});
    slide({150, 450}, {150, 650}, 4);
    touch(TouchPhase::Ended, {150, 650});
    steps(60);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_FALSE(list->isMoving());
}

// Pulled past its end, a bouncing list stays where the finger holds it, half the finger's way
// past the end, however many moves it takes; only the lift lets it spring back.
TEST_F(ScrollWidgets, AListPulledPastItsEndHoldsThereUntilTheLift) {
    for (const float way : {-1.0f, 1.0f}) {  // down past the top, up past the bottom
        SCOPED_TRACE(way < 0 ? "past the top" : "past the bottom");
        const float end = way < 0 ? -700 : 0;
        if (way < 0) list->jumpToTop();
        else list->jumpToBottom();
        touch(TouchPhase::Began, {150, 550});
        slide({150, 550}, {150, 550 + 40 * way}, 4);  // taken over, and pulled past the end
        const float pulled = offset();
        ASSERT_GT((pulled - end) * way, 0);
        steps(20);
        EXPECT_FLOAT_EQ(offset(), pulled) << "held still, the list stays pulled";
        float last = pulled;
        for (int i = 1; i <= 8; ++i) {
            touch(TouchPhase::Moved, {150, 550 + (40 + 5.0f * float(i)) * way});
            EXPECT_NEAR(offset(), last + 2.5f * way, 0.01) << "move " << i << ": half of the finger's 5 points";
            last = offset();
            steps(3);
            EXPECT_FLOAT_EQ(offset(), last);
        }
        touch(TouchPhase::Ended, {150, 550 + 80 * way});
        EXPECT_TRUE(list->isMoving());
        steps(30);
        EXPECT_FLOAT_EQ(offset(), end);
    }
}

TEST_F(ScrollWidgets, ScrollToBottomReachesItAtTheStatedTime) {
    for (bool attenuated : {false, true}) {
        SCOPED_TRACE(attenuated ? "attenuated" : "constant speed");
        list->jumpToTop();
        list->scrollToBottom(3, attenuated);
        steps(90);
        if (attenuated) {
            EXPECT_GT(offset(), -350 + 100);  // eased out: well ahead of linear halfway
        } else {
            EXPECT_NEAR(offset(), -350, 0.5);
        }
        steps(89);
        EXPECT_LT(offset(), 0);
        EXPECT_TRUE(list->isMoving());
        steps(1);
        EXPECT_FLOAT_EQ(offset(), 0);
        EXPECT_FALSE(list->isMoving());
    }
    list->scrollToTop(0.5f, false);
    steps(30);
    EXPECT_FLOAT_EQ(offset(), -700);

    // Asked for during a drag, the scroll takes the list from the finger.
    touch(TouchPhase::Began, {150, 500});
    slide({150, 500}, {150, 550}, 5);
    list->scrollToBottom(0.5f, true);
    slide({150, 550}, {150, 450}, 10);
    steps(20);
    touch(TouchPhase::Ended, {150, 450});
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_FALSE(list->isMoving());
}

TEST_F(ScrollWidgets, AScrollAskedForBeforeTheListEntersStartsWhenItEnters) {
    auto later = ScrollList::create();
    later->setContentSize({200, 300});
    later->setInnerContainerSize({200, 1000});
    later->scrollToBottom(1, true);
    steps(30);
    EXPECT_FLOAT_EQ(later->getInnerContainer()->getPositionY(), -700);
    scene->addChild(later);
    steps(59);
    EXPECT_LT(later->getInnerContainer()->getPositionY(), 0);
    steps(1);
    EXPECT_FLOAT_EQ(later->getInnerContainer()->getPositionY(), 0);
}

// ---- Nodes that leave the scene during a touch ----------------------------------------------

TEST_F(ScrollWidgets, EventsForANodeThatHasLeftTheSceneDoNotCrash) {
    // A button removed (and destroyed) while the finger is on it.
    {
        std::vector<int> events;
        PushButton* b = button(950, &events);
        touch(TouchPhase::Began, {200, 650});
        b->removeFromParent();
        touch(TouchPhase::Moved, {200, 700});
        touch(TouchPhase::Ended, {200, 700});
        EXPECT_EQ(events, (std::vector<int>{0}));
    }
    // A button that removes itself from its own listener.
    {
        std::vector<int> events;
        PushButton* b = button(950, &events);
        b->addTouchEventListener([&](Node* sender, Type t) {
            events.push_back(int(t));
            sender->removeFromParent();
        });
        tap({200, 650});
        EXPECT_EQ(events, (std::vector<int>{0}));
    }
    // A group whose call-back takes it out of the scene.
    {
        RefPtr<Menu> menu;
        int calls = 0;
        menu = Menu::createWithItem(MenuItemImage::create("wt_wide.png", "wt_wide.png", [&](Node*) {
            ++calls;
            menu->removeFromParent();
            menu.reset();
        }));
        menu->setPosition(500, 200);
        scene->addChild(menu);
        touch(TouchPhase::Began, {500, 200});
        touch(TouchPhase::Ended, {500, 200});
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(menu);
        tap({500, 200});
        EXPECT_EQ(calls, 1);
    }
    // A list removed in the middle of a drag it took over from a button.
    {
        std::vector<int> events;
        button(950, &events);
        touch(TouchPhase::Began, {200, 650});
        slide({200, 650}, {200, 700}, 5);
        EXPECT_EQ(events, (std::vector<int>{0, 1, 3}));
        list->removeFromParent();
        list.reset();
        touch(TouchPhase::Moved, {200, 720});
        touch(TouchPhase::Ended, {200, 720});
        steps(5);
    }
}

}  // namespace
