// Labels (TrueType text, measured and drawn) and progress bars.
#include "tests/support/RenderFixture.h"

#include "engine/action/Action.h"
#include "engine/runner/Dump.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("white.png", 768, 1024, 1, 1, 1);
        writeSolidPng("bar.png", 200, 20, 0, 0.5, 0);
        if (std::filesystem::exists(kFont)) std::filesystem::copy_file(kFont, dir / "font.ttf");
        RefPtr<Sprite> bg = Sprite::create("white.png");
        bg->setPosition(384, 512);
        scene->addChild(bg, -10);
    }
    // Dark pixels of the frame inside / outside a design rectangle.
    std::pair<int, int> darkPixels(const Rect& box) {
        int in = 0, out = 0;
        for (int y = 0; y < 1024; y += 1)
            for (int x = 0; x < 768; x += 1) {
                const Rgba p = framePixel(x, y);
                if (p.r + p.g + p.b > 200) continue;
                (box.containsPoint({x + 0.5f, y + 0.5f}) ? in : out) += 1;
            }
        return {in, out};
    }
    Rect worldBox(Node* n) { return n->getParent()->getNodeToWorldTransform().applyToRect(n->getBoundingBox()); }
};

TEST_F(TextRender, ALabelPutsDarkPixelsWhereItsTextIs) {
    RefPtr<Label> label = Label::createWithTTF("Loading Ads...", "font.ttf", 50);
    label->setPosition(390, 137);
    label->setTextColor({0, 0, 0, 255});
    scene->addChild(label, 20);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 250);
    EXPECT_LT(size.width, 500);
    EXPECT_GT(size.height, 45);
    EXPECT_LT(size.height, 75);
    frame();
    const auto [in, out] = darkPixels(worldBox(label.get()));
    EXPECT_GT(in, 2000);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(errorsMentioning("font"), 0);
}

TEST_F(TextRender, TheSizeFollowsTheStringAndTheDumpShowsIt) {
    RefPtr<Label> label = Label::createWithTTF("ab", "font.ttf", 30);
    const float two = label->getContentSize().width;
    label->setString("abab");
    EXPECT_NEAR(label->getContentSize().width, 2 * two, 2);
    label->setString("ab\nab");
    EXPECT_NEAR(label->getContentSize().width, two, 1);
    EXPECT_GT(label->getContentSize().height, 55);
    EXPECT_EQ(dumpNode(*label)["text"], "ab\nab");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
}

TEST_F(TextRender, AFontThatWillNotLoadFallsBackAndLogsOnce) {
    writeFile("broken.ttf", "not a font");
    RefPtr<Label> a = Label::createWithTTF("Hello", "broken.ttf", 40);
    RefPtr<Label> b = Label::createWithTTF("Hello", "broken.ttf", 40);
    RefPtr<Label> c = Label::createWithTTF("Hello", "absent.ttf", 40);
    EXPECT_EQ(errorsMentioning("broken.ttf"), 1);
    EXPECT_EQ(errorsMentioning("absent.ttf"), 1);
    a->setTextColor({0, 0, 0, 255});
    a->setPosition(384, 512);
    scene->addChild(a);
    EXPECT_GT(a->getContentSize().width, 50);
    frame();
    EXPECT_GT(darkPixels(worldBox(a.get())).first, 300);
}

TEST_F(TextRender, ABoxAlignsAndWrapsTheText) {
    RefPtr<Label> left = Label::createWithTTF("Hi", "font.ttf", 40, Size(400, 100), TextHAlignment::LEFT);
    RefPtr<Label> right = Label::createWithTTF("Hi", "font.ttf", 40, Size(400, 100), TextHAlignment::RIGHT,
                                               TextVAlignment::BOTTOM);
    EXPECT_EQ(left->getContentSize(), Size(400, 100));
    for (Label* l : {left.get(), right.get()}) l->setTextColor({0, 0, 0, 255});
    left->setPosition(384, 800);
    right->setPosition(384, 300);
    scene->addChild(left);
    scene->addChild(right);
    frame();
    // Left text: dark near the box's top-left; right text: near its bottom-right.
    EXPECT_GT(darkPixels(Rect(184, 800, 100, 50)).first, 100);
    EXPECT_EQ(darkPixels(Rect(484, 750, 100, 100)).first, 0);
    EXPECT_GT(darkPixels(Rect(484, 250, 100, 50)).first, 100);
    EXPECT_EQ(darkPixels(Rect(184, 250, 100, 100)).first, 0);

    RefPtr<Label> wrapped = Label::createWithTTF("one two three four five six", "font.ttf", 30, Size(200, 0));
    EXPECT_GT(wrapped->getLines().size(), 1u);
    EXPECT_EQ(wrapped->getContentSize().width, 200);
}

TEST_F(TextRender, InvalidTextIsShownNotFatal) {
    RefPtr<Label> l = Label::createWithTTF(std::string("bad \xff\xfe bytes"), "font.ttf", 30);
    EXPECT_GT(l->getContentSize().width, 50);
    l->setString("fine");
    EXPECT_GT(l->getContentSize().width, 20);
}

TEST_F(TextRender, ABarGrowsFromItsLeftEdge) {
    RefPtr<ProgressBar> bar = ProgressBar::create(Sprite::create("bar.png"));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(384, 234);  // box 284..484 × 224..244
    scene->addChild(bar, 3);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->imageName(), "bar.png");
    bar->runAction(ProgressTo::create(5.0f, 100));
    steps(151);  // 2.5 s after the first step
    EXPECT_NEAR(bar->getPercentage(), 50, 0.5);
    EXPECT_NEAR(dumpNode(*bar)["percent"].get<float>(), 50, 0.5);
    frame();
    const Rgba barColour{0, 128, 0, 255};
    EXPECT_TRUE(near(framePixel(290, 234), barColour, 2));
    EXPECT_TRUE(near(framePixel(380, 226), barColour, 2));
    EXPECT_TRUE(near(framePixel(390, 234), {255, 255, 255, 255}));
    EXPECT_TRUE(near(framePixel(480, 234), {255, 255, 255, 255}));
    steps(150);
    frame();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_TRUE(near(framePixel(482, 234), barColour, 2));
}

TEST_F(TextRender, BarRectanglesFollowMidpointAndRate) {
    struct Case {
        Vec2 mid, rate;
        float percent;
        Rect expected;
    } cases[] = {
        {{0, 1}, {1, 0}, 25, {0, 0, 50, 20}},
        {{1, 0}, {1, 0}, 25, {150, 0, 50, 20}},
        {{0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},
        {{0, 0}, {0, 1}, 50, {0, 0, 200, 10}},
        {{0, 1}, {1, 0}, 0, {0, 0, 0, 20}},
        {{0, 1}, {1, 0}, 250, {0, 0, 200, 20}},
    };
    RefPtr<ProgressBar> bar = ProgressBar::create(Sprite::create("bar.png"));
    bar->setType(ProgressBar::Type::Bar);
    for (const Case& c : cases) {
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        EXPECT_EQ(bar->barRect(), c.expected) << c.mid.x << "," << c.mid.y << " " << c.percent;
    }
}

TEST_F(TextRender, ARadialBarSweepsClockwiseFromTwelve) {
    writeSolidPng("disc.png", 100, 100, 0, 0, 0);
    RefPtr<ProgressBar> bar = ProgressBar::create(Sprite::create("disc.png"));
    bar->setType(ProgressBar::Type::Radial);
    bar->setPercentage(25);
    bar->setPosition(384, 512);
    scene->addChild(bar);
    frame();
    EXPECT_TRUE(near(framePixel(420, 540), {0, 0, 0, 255}));       // top right: shown
    EXPECT_TRUE(near(framePixel(350, 540), {255, 255, 255, 255}));  // top left: not yet
    EXPECT_TRUE(near(framePixel(420, 480), {255, 255, 255, 255}));  // bottom right: not yet
}

}  // namespace
