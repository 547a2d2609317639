// Decoded images: the size cap that refuses a huge image from its header, before its pixels are
// decoded.
#include "RenderFixture.h"

#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

class Textures : public RenderFixture {
protected:
    int errorCount() const { return errorsMentioning(""); }
};

struct OversizedCase {
    const char* file;
    std::uint32_t width, height;
    bool forged;  // only the header says so
};

void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.file << " " << c.width << " x " << c.height; }

class OversizedImages : public Textures, public ::testing::WithParamInterface<OversizedCase> {};

// A sprite of an image beyond 8192 px a side, or beyond 4096 x 4096 pixels in all, shows the placeholder, with one line naming the file.
// The forged header of 23000 × 23000 is what a real 514 KB file declares; decoding it would take
// gigabytes, so the test only passes when the header is read first.
TEST_P(OversizedImages, ShowThePlaceholderAndLogOneLine) {
    const OversizedCase c = GetParam();
    if (c.forged) writeFile(c.file, forgedPng(c.width, c.height));
    else writeSolidPng(c.file, int(c.width), int(c.height), 1, 0, 0);
    RefPtr<Sprite> first = Sprite::create(c.file);
    RefPtr<Sprite> second = Sprite::create(c.file);
    ASSERT_TRUE(first->getTexture());
    EXPECT_TRUE(first->getTexture()->isPlaceholder());
    EXPECT_EQ(first->getContentSize(), Texture::kPlaceholderSize);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_EQ(errorCount(), 1);
    EXPECT_EQ(errorsMentioning(std::string("image too large: ") + c.file), 1);
    scene->addChild(first);
    first->setPosition(200, 200);
    frame();
    EXPECT_TRUE(near(framePixel(200 - 31, 200), {255, 0, 255, 255}, 8));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OversizedImages,
                         ::testing::Values(OversizedCase{"wide.png", 9000, 1, false},
                                           OversizedCase{"tall.png", 1, 8193, false},
                                           OversizedCase{"forged.png", 23000, 23000, true},
                                           OversizedCase{"forged_wide.png", 4000000000u, 1, true},
                                           // Each side within the cap, but 256 MB of pixels.
                                           OversizedCase{"forged_square.png", 8000, 8000, true},
                                           OversizedCase{"forged_long.png", 8192, 2049, true}));

// The pixel cap's edge: 4096 x 4096 is decoded (this forged one then turns out unreadable), one
// row more is refused from the header.
TEST_F(Textures, ThePixelCapRefusesFromOneRowOver) {
    writeFile("at_cap.png", forgedPng(4096, 4096));
    writeFile("over_cap.png", forgedPng(4096, 4097));
    EXPECT_TRUE(Sprite::create("at_cap.png")->getTexture()->isPlaceholder());
    EXPECT_TRUE(Sprite::create("over_cap.png")->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("unreadable image: at_cap.png"), 1);
    EXPECT_EQ(errorsMentioning("image too large: over_cap.png (4096 x 4097, at most 8192 px a side and 16777216 pixels)"), 1);
    EXPECT_EQ(errorCount(), 2);
}

TEST_F(Textures, AnImageOfTheLargestSizeStillLoads) {
    writeSolidPng("edge.png", 8192, 1, 0, 1, 0);
    RefPtr<Sprite> s = Sprite::create("edge.png");
    EXPECT_FALSE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(8192, 1));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(Textures, ATruncatedHeaderIsUnreadableNotTooLarge) {
    writeFile("short.png", forgedPng(23000, 23000).substr(0, 20));
    RefPtr<Sprite> s = Sprite::create("short.png");
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("unreadable image: short.png"), 1);
    EXPECT_EQ(errorCount(), 1);
}

}  // namespace
