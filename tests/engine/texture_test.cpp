// Images: the size cap that refuses a huge image from its header, before its pixels are decoded;
// pixels decoded only when first drawn; damaged files refused at load as the decoder would;
// pixels decoded ahead a piece at a time as the decoder gives them at once.
#include "tests/support/RenderFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <png.h>

#include "engine/scene/Director.h"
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

// The pixel cap's edge: 4096 x 4096 is decoded (this forged one then turns out unreadable, once
// its pixels are asked for), one row more is refused from the header.
TEST_F(Textures, ThePixelCapRefusesFromOneRowOver) {
    writeFile("at_cap.png", forgedPng(4096, 4096));
    writeFile("over_cap.png", forgedPng(4096, 4097));
    Texture* atCap = Sprite::create("at_cap.png")->getTexture();
    EXPECT_EQ(atCap->size(), Size(4096, 4096));
    atCap->surface();
    EXPECT_TRUE(atCap->isPlaceholder());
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

// A sprite's image takes its size from the PNG header; its pixels are decoded when the sprite is
// first drawn, not when it is made or stepped, and then hold what the file holds.
TEST_F(Textures, PixelsAreDecodedWhenFirstDrawn) {
    writeSolidPng("late.png", 40, 30, 0, 0.5, 1);
    RefPtr<Sprite> s = Sprite::create("late.png");
    const std::uint64_t before = Texture::pixelDecodes();
    scene->addChild(s);
    s->setPosition(100, 100);
    Director::instance().step(1.0f / 60);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getTexture()->decodedSurface(), nullptr);
    EXPECT_EQ(TextureCache::instance().decodedBytes(), s->getTexture()->pixelBytes()) << "counted before it is decoded";
    EXPECT_EQ(Texture::pixelDecodes(), before);
    frame();
    EXPECT_EQ(Texture::pixelDecodes(), before + 1);
    ASSERT_NE(s->getTexture()->decodedSurface(), nullptr);
    EXPECT_TRUE(near(framePixel(100, 100), {0, 128, 255, 255}));
    frame();
    EXPECT_EQ(Texture::pixelDecodes(), before + 1) << "decoded once";
    EXPECT_EQ(errorCount(), 0);
}

// Pixel data that ends early passes every check at load (only inflating it shows the fault): the
// image keeps its header's size until it is drawn, then shows the placeholder's look at that
// size, with one line naming the file.
TEST_F(Textures, PixelDataFoundShortWhenDrawnShowsThePlaceholderAtItsSize) {
    writeFile("short_data.png", forgedPng(80, 60));
    RefPtr<Sprite> s = Sprite::create("short_data.png");
    EXPECT_FALSE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(80, 60));
    EXPECT_EQ(errorCount(), 0);
    scene->addChild(s);
    s->setPosition(200, 200);
    frame();
    frame();
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(80, 60));
    EXPECT_EQ(errorsMentioning("unreadable image: short_data.png"), 1);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_TRUE(near(framePixel(200 - 39, 200), {255, 0, 255, 255}, 8)) << "the outline at the image's own edge";
}

// Every way of damaging a small PNG (cut short at each length, one bit flipped in each byte): a
// file the decoder refuses is refused at load (the placeholder and "unreadable image", or "image
// too large" for a header grown past the cap, at once) or, when only its deflate data is at
// fault, once drawn; a file the decoder reads is never refused and decodes to the same pixels.
TEST_F(Textures, DamagedFilesAreRefusedAsTheDecoderWould) {
    writePng("good.png", 12, 9, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 12, 9);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.2, 0.3, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.8, 0.4, 0.4);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    std::string good;
    {
        std::ifstream in(dir / "good.png", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // An ancillary text chunk before the end chunk, which a damaged checksum only makes skipped.
    const std::string text = std::string("\0\0\0\x05tEXtab\0cd", 13);
    const uLong textCrc = crc32(0, reinterpret_cast<const Bytef*>(text.data() + 4), 9);
    good.insert(good.size() - 12, text + std::string{char(textCrc >> 24), char(textCrc >> 16), char(textCrc >> 8), char(textCrc)});

    std::vector<std::string> damaged;
    for (size_t n = 0; n < good.size(); ++n) damaged.push_back(good.substr(0, n));
    for (size_t i = 0; i < good.size(); ++i) {
        damaged.push_back(good);
        damaged.back()[i] = char(damaged.back()[i] ^ 0x10);
    }
    damaged.push_back(good);
    int refusedAtLoad = 0, refusedWhenDrawn = 0, read = 0;
    for (size_t i = 0; i < damaged.size(); ++i) {
        const std::string name = "damaged" + std::to_string(i) + ".png";
        writeFile(name, damaged[i]);
        cairo_surface_t* expected = cairo_image_surface_create_from_png((dir / name).c_str());
        const bool decoderReads = cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS;
        RefPtr<Texture> t = TextureCache::instance().get(name);
        const bool refused = t->isPlaceholder();
        if (!refused) t->surface();
        if (decoderReads) {
            EXPECT_FALSE(t->isPlaceholder()) << name << " is read by the decoder";
            if (!t->isPlaceholder()) {
                cairo_surface_t* got = t->surface();
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 12; ++x)
                        ASSERT_TRUE(near(pixelAt(got, x, y), pixelAt(expected, x, y), 0)) << name << " at " << x << ", " << y;
            }
            ++read;
        } else {
            EXPECT_TRUE(t->isPlaceholder()) << name << " is refused by the decoder";
            // A flipped bit in the header's width or height can make it too large instead.
            EXPECT_EQ(errorsMentioning("unreadable image: " + name) + errorsMentioning("image too large: " + name + " "), 1)
                << name;
            ++(refused ? refusedAtLoad : refusedWhenDrawn);
        }
        cairo_surface_destroy(expected);
    }
    // Every cut and nearly every flipped bit is seen at load: only a bit in the deflate data whose
    // stream stays well formed past the checksums would wait for the decode, and the checksums see
    // every flipped bit in a critical chunk.
    EXPECT_EQ(refusedWhenDrawn, 0);
    EXPECT_GT(refusedAtLoad, int(good.size()));
    EXPECT_GE(read, 1);
}

// Pixels of `a` and `b` alike, byte for byte (both ARGB32 of one size); else where they differ.
::testing::AssertionResult samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if (ra[x] != rb[x])
                return ::testing::AssertionFailure() << "at " << x << ", " << y << ": " << std::hex << ra[x] << " against " << rb[x];
    }
    return ::testing::AssertionSuccess();
}

// An image decoded ahead, `pieces` pixels at a time, until nothing is left to do ahead; then its
// pixels as drawing gets them.
cairo_surface_t* decodedInPieces(const RefPtr<Texture>& t, std::size_t pieces, int& calls) {
    calls = 0;
    for (bool left = true; left && calls < 100000; ++calls) {
        std::size_t budget = pieces;
        left = !t->decodeAhead(budget);
    }
    return t->surface();
}

// Every image of the game decoded ahead in small pieces comes out as the decoder gives it at
// once, pixel for pixel, and takes several pieces; drawing then decodes nothing more.
TEST_F(Textures, TheGamesImagesDecodedAheadInPiecesAreTheDecodersPixels) {
    const std::string assets = CORVALIS_ASSET_DIR;
    int images = 0, inSeveralPieces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string(), name = entry.path().filename().string();
        RefPtr<Texture> whole = Texture::loadPng(path, name);
        RefPtr<Texture> ahead = Texture::loadPng(path, name);
        ASSERT_TRUE(whole && ahead) << name;
        int calls = 0;
        cairo_surface_t* got = decodedInPieces(ahead, 4096, calls);
        const std::uint64_t decodes = Texture::pixelDecodes();
        ASSERT_TRUE(samePixels(got, whole->surface())) << name;
        EXPECT_EQ(Texture::pixelDecodes(), decodes + 1) << name << ": only the whole one decoded after";
        EXPECT_FALSE(ahead->isPlaceholder()) << name;
        ++images;
        inSeveralPieces += calls > 1;
    }
    EXPECT_GT(images, 100);
    EXPECT_GT(inSeveralPieces, images / 2);
    EXPECT_EQ(errorCount(), 0);
}

// Kinds of PNG the game's art is not (grey, a palette, 16 bits, interlaced, a transparent
// colour) are left to the decoder, which gives them as before; damaged pixel data found while
// decoding ahead shows the placeholder once drawn, with one line, as without decoding ahead.
TEST_F(Textures, OtherKindsAndDamagedDataAreLeftToTheDecoder) {
    struct Kind {
        const char* name;
        int colour, depth, interlace;
        bool transparentColour;
    };
    const Kind kinds[] = {{"grey.png", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false},
                          {"grey_alpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false},
                          {"palette.png", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, false},
                          {"deep.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, false},
                          {"interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, false},
                          {"keyed.png", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, true},
                          {"plain.png", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false}};
    const int w = 120, h = 90;  // noise: each file well over one piece of data
    for (const Kind& k : kinds) {
        FILE* f = std::fopen((dir / k.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, w, h, k.depth, k.colour, k.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}};
        if (k.colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
        png_color_16 key{};
        key.red = 10, key.green = 20, key.blue = 30;
        if (k.transparentColour) png_set_tRNS(png, info, nullptr, 0, &key);
        png_write_info(png, info);
        const int channels = k.colour == PNG_COLOR_TYPE_GRAY || k.colour == PNG_COLOR_TYPE_PALETTE ? 1
                             : k.colour == PNG_COLOR_TYPE_GRAY_ALPHA                                ? 2
                             : k.colour == PNG_COLOR_TYPE_RGB                                       ? 3
                                                                                                    : 4;
        const int bytes = channels * k.depth / 8;
        std::vector<png_byte> row(std::size_t(w * bytes));
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < h; ++y) {
                std::uint32_t noise = std::uint32_t(y) * 2654435761u + 1;
                for (int i = 0; i < w * bytes; ++i) {
                    noise = noise * 1664525u + 1013904223u;
                    row[std::size_t(i)] = k.colour == PNG_COLOR_TYPE_PALETTE ? png_byte((noise >> 24) % 4) : png_byte(noise >> 24);
                }
                if (k.transparentColour && y == 3)
                    for (int x = 0; x < 5; ++x) row[3 * x] = 10, row[3 * x + 1] = 20, row[3 * x + 2] = 30;
                png_write_row(png, row.data());
            }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);

        cairo_surface_t* expected = cairo_image_surface_create_from_png((dir / k.name).c_str());
        ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << k.name;
        RefPtr<Texture> ahead = Texture::loadPng((dir / k.name).string(), k.name);
        int calls = 0;
        cairo_surface_t* got = decodedInPieces(ahead, 64, calls);
        const bool forPieces = std::string(k.name) == "plain.png";
        EXPECT_EQ(calls > 1, forPieces) << k.name << ": " << calls << " calls";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_TRUE(near(pixelAt(got, x, y), pixelAt(expected, x, y), 0)) << k.name << " at " << x << ", " << y;
        cairo_surface_destroy(expected);
    }

    writeFile("short_data.png", forgedPng(80, 60));
    RefPtr<Sprite> s = Sprite::create("short_data.png");
    int calls = 0;
    std::size_t budget = 64;
    while (!s->getTexture()->decodeAhead(budget) && ++calls < 1000) budget = 64;
    EXPECT_EQ(errorCount(), 0) << "nothing said before it is drawn";
    scene->addChild(s);
    s->setPosition(200, 200);
    frame();
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(80, 60));
    EXPECT_EQ(errorsMentioning("unreadable image: short_data.png"), 1);
    EXPECT_EQ(errorCount(), 1);
}

}  // namespace
