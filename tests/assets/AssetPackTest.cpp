// The asset pack against the game: every asset the game's code names exists in the pack and decodes
// the way the engine will load it, and the pack's sizes make the layouts work.
#include "AssetNames.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/ParticleConfig.h"
#include "tests/support/ArtFacts.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

const fs::path kPack = CORVALIS_ASSET_DIR;
const fs::path kGame = CORVALIS_GAME_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks only at the top level of the pack, and the extension must match in case.
std::vector<fs::path> packFiles(const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kPack))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    // Directory order is unspecified; sorting makes the tests visit files in the same order on
    // each run.
    std::sort(out.begin(), out.end());
    return out;
}

// An image that does not load counts as 0 x 0, so an exact size check on it fails instead of
// dereferencing null.
engine::Size imageSize(const std::string& name) {
    auto t = engine::Texture::loadPng((kPack / name).string(), name);
    return t ? t->size() : engine::Size{0, 0};
}

}  // namespace

// The sample puts the scanner's special cases side by side: both comment styles, a quote as a
// character literal, a pattern, a glued name, a file that is written and a name with a space.
TEST(AssetNames, ReadsLiteralsPatternsAndGluedNames) {
    const std::string source = R"src(
        // "Commented_Out.png" is not loaded.
        /* nor "Block_Comment.png" */
        char quote = '"';
        auto a = Sprite::create("Btn_Home.png");
        auto b = format("LS_Level_%d.png", i);
        auto c = Sprite::create("IEyeBro_Cut_L" + std::to_string(i + 1) + ".png");
        auto d = "ScreenShot.png";  // written by the share flow, not loaded
        auto e = playEffect("tap button.mp3");
    )src";
    Found found;
    collectAssetNames(source, "sample", found);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(found.errors.empty()) << found.errors.front();
    // Two plain names, three from LS_Level_%d and six from IEyeBro_Cut_L%d.
    const std::set<std::string> expected = {"Btn_Home.png",        "LS_Level_1.png",      "LS_Level_2.png",
                                            "LS_Level_3.png",      "IEyeBro_Cut_L1.png",  "IEyeBro_Cut_L2.png",
                                            "IEyeBro_Cut_L3.png",  "IEyeBro_Cut_L4.png",  "IEyeBro_Cut_L5.png",
                                            "IEyeBro_Cut_L6.png",  "tap button.mp3"};
    EXPECT_EQ(found.names, expected);

    std::set<std::string> thumbs;
    ASSERT_TRUE(expandPattern("DV_Thumb_%d_%d.png", thumbs));
    // 4 models of the first field times 10 of the second; the name checked next is the last
    // combination.
    EXPECT_EQ(thumbs.size(), 40u);
    EXPECT_TRUE(thumbs.count("DV_Thumb_4_10.png"));

    // Two ways to fail: a pattern absent from the table, and an extension with no literal before
    // it to glue to.
    const struct {
        const char* source;
        const char* error;
    } bad[] = {
        {R"(load("New_Thing_%d.png");)", "has no ranges"},
        {R"(load(prefix + ".png");)", "cannot read"},
    };
    for (const auto& c : bad) {
        Found f;
        collectAssetNames(c.source, "bad", f);
        // Has to be an ASSERT, since the next line reads errors[0].
        ASSERT_EQ(f.errors.size(), 1u) << c.source;
        EXPECT_NE(f.errors[0].find(c.error), std::string::npos) << f.errors[0];
    }
}

TEST(AssetPack, HoldsEveryAssetTheGameLoads) {
    Found found;
    // Without a game folder the scan is skipped and no names are checked; the count printed at the
    // end then reads 0.
    if (fs::exists(kGame))
        for (const auto& e : fs::recursive_directory_iterator(kGame)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                collectAssetNames(readText(e.path()), fs::relative(e.path(), kGame).string(), found);
        }
    // ADD_FAILURE does not stop the test, so a single run lists the unreadable names and the
    // missing files together.
    for (const auto& err : found.errors) ADD_FAILURE() << err;
    for (const auto& name : found.names)
        EXPECT_TRUE(fs::is_regular_file(kPack / name)) << "the game loads \"" << name << "\", the pack has no such file";
    std::cout << "[          ] " << found.names.size() << " asset names in the game's code\n";
}

TEST(AssetPack, EveryImageDecodes) {
    const auto files = packFiles(".png");
    // Keeps the loop from passing with nothing to check when the folder is empty or wrong.
    ASSERT_GT(files.size(), 400u);
    for (const auto& p : files) {
        auto t = engine::Texture::loadPng(p.string(), p.filename().string());
        ASSERT_TRUE(t) << p.filename() << " does not decode";
        t->surface();  // its pixels, decoded when first needed
        // Must come after surface(): the pixels are decoded only there, so a successful load alone
        // does not prove the image good.
        EXPECT_FALSE(t->isPlaceholder()) << p.filename();
        EXPECT_GT(t->size().width, 0) << p.filename();
    }
}

TEST(AssetPack, ParticleDescriptionsParseAndFitTheirUse) {
    // One-shot effects stop by themselves; the others emit until the game stops them.
    const struct {
        const char* file;
        float minDuration, maxDuration;  // -1, -1: endless
    } effects[] = {
        {"toolComplete.plist", 0.01f, 0.5f}, {"New_pimple.plist", 0.01f, 0.5f}, {"fallingstar.plist", 1, 10},
        {"starlight.plist", -1, -1},         {"bubbles.plist", -1, -1},         {"Shower_Particle.plist", -1, -1},
        {"steamParticle.plist", -1, -1},     {"smoke.plist", -1, -1},
    };
    // Each ASSERT below guards a value the following step dereferences: the description, the
    // decoded base64, the unzipped PNG and the texture.
    for (const auto& e : effects) {
        std::string error;
        const auto config = engine::ParticleConfig::parse(readText(kPack / e.file), &error);
        ASSERT_TRUE(config) << e.file << ": " << error;
        // Together with the upper bound this pins an endless effect to exactly -1, as its minimum
        // and maximum are both -1.
        EXPECT_GE(config->duration, e.minDuration) << e.file;
        EXPECT_LE(config->duration, e.maxDuration) << e.file;
        EXPECT_GT(config->maxParticles, 0) << e.file;
        // The texture is embedded: base64 of gzipped PNG.
        const auto raw = engine::decodeBase64(config->textureImageData);
        ASSERT_TRUE(raw) << e.file;
        const auto png = engine::inflateData(*raw);
        ASSERT_TRUE(png) << e.file;
        auto t = engine::Texture::fromPngData(reinterpret_cast<const unsigned char*>(png->data()), png->size(), e.file);
        ASSERT_TRUE(t) << e.file << ": the embedded texture does not decode";
        EXPECT_FALSE(t->isPlaceholder()) << e.file;
    }
}

TEST(AssetPack, FontLoads) {
    // Comes before the font lookup, which passes a bare file name without a folder.
    engine::FileUtils::instance().setAssetDir(kPack.string());
    ASSERT_NE(engine::FontCache::instance().face("BD_Cartoon_Shout_0.ttf"), nullptr);
    EXPECT_FALSE(engine::FontCache::instance().isFallback("BD_Cartoon_Shout_0.ttf"));
}

TEST(AssetPack, SoundsDecode) {
    // Set before SDL starts audio, as SDL picks its driver then. The final 0 leaves a driver
    // already chosen in the environment alone.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A machine without usable audio skips the test rather than failing it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) {
        // Copied before the shutdown call, which may change SDL's error text.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "SDL2_mixer cannot open the dummy audio device: " << why;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with other settings than those requested. Mix_LoadWAV converts to the
    // actual ones, so lengths must be worked out from them.
    Mix_QuerySpec(&rate, &format, &channels);
    // At 22050 Hz, mono and 16 bits this is 22050 * 1 * 2 = 44100, so a chunk of 88200 bytes lasts
    // 2 seconds.
    const double bytesPerSecond = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const auto files = packFiles(".mp3");
    // An exact count: adding or removing an .mp3 in the pack means changing this number.
    ASSERT_EQ(files.size(), 18u);
    for (const auto& p : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str());
        ASSERT_NE(chunk, nullptr) << p.filename() << ": " << Mix_GetError();
        // alen is the length in bytes after conversion, not the size of the .mp3 file.
        const double seconds = chunk->alen / bytesPerSecond;
        EXPECT_GT(seconds, 0.05) << p.filename();
        EXPECT_LT(seconds, 60) << p.filename();
        Mix_FreeChunk(chunk);
    }
    // The background track is also among the files above, so it must decode both as a chunk and as
    // music, and last between 10 and 60 seconds.
    Mix_Music* music = Mix_LoadMUS((kPack / "Corvalis_bg.mp3").string().c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // Mix_MusicDuration returns seconds, or a negative value when the length is unknown, which
    // fails here too.
    EXPECT_GT(Mix_MusicDuration(music), 10.0);
    Mix_FreeMusic(music);
    // Closed in reverse order of opening, after the chunks and the music have been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Sprites are centred on their design points (anchor 0.5); the boxes below are where the screens put
// them at scale 1 in the 768 x 1024 design space.
namespace {
// Edges with x0 <= x1 and y0 <= y1, which both comparisons take for granted.
struct Box {
    double x0, y0, x1, y1;
    // Strict comparisons: boxes that merely share an edge, such as 0 to 10 and 10 to 20, do not
    // overlap.
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Edges may coincide, so a box is inside itself.
    bool inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};
// An 84 x 84 image at (384, 512) covers 342 to 426 across and 470 to 554 in height.
Box at(const std::string& image, double x, double y) {
    const engine::Size s = imageSize(image);
    return {x - s.width / 2, y - s.height / 2, x + s.width / 2, y + s.height / 2};
}
}  // namespace

// Every label the art draws sits inside a shape (a tag, a pill, a card's face) with room round it,
// and every shape inside its image: a word never runs past its button or off its image.
TEST(AssetPack, EveryLabelSitsInsideItsShapeWithRoom) {
    const auto& facts = testsupport::artFacts();
    ASSERT_GT(facts.size(), 30u) << "no facts read from " << CORVALIS_ART_FACTS;
    int labels = 0;
    for (const auto& [name, image] : facts) {
        const testsupport::ArtBox whole{0, 0, image.width, image.height};
        for (const auto& shape : image.of("shape")) EXPECT_TRUE(shape.box.inside(whole, 0)) << name << ": a shape off the image";
        for (const auto& text : image.of("text")) {
            ++labels;
            bool held = false;
            for (const auto& shape : image.of("shape")) held = held || text.box.inside(shape.box, 3);
            EXPECT_TRUE(held) << name << ": \"" << text.text << "\" at [" << text.box.x0 << ", " << text.box.y0 << " .. "
                              << text.box.x1 << ", " << text.box.y1 << "] lies in no shape with 3 pixels of room";
        }
    }
    EXPECT_GE(labels, 30);
}

TEST(AssetPack, SizesMakeTheLayoutsWork) {
    EXPECT_EQ(imageSize("Ads_Logo.png").width, 84);
    EXPECT_EQ(imageSize("Ads_Logo.png").height, 84);
    EXPECT_EQ(imageSize("CloseNormal.png").width, 40);  // the spa's probe and coverage dots
    EXPECT_EQ(imageSize("CloseNormal.png").height, 40);
    EXPECT_NEAR(imageSize("dummy_dot.png").width, 24, 4);  // the eraser brush, stamped at scale 3
    for (const auto& p : packFiles(".png")) {
        const std::string n = p.filename().string();
        if (n.rfind("MV_Thumb_", 0) == 0 || n.rfind("DV_Thumb_", 0) == 0) {
            // One card for every thumbnail, in the middle of its image (the badge, 84 x 84 and
            // centred on the thumbnail, lies over it); a category's thumbnails share one size.
            const auto& facts = testsupport::artFacts();
            ASSERT_TRUE(facts.count(n)) << n << " notes no card";
            const auto card = facts.at(n).first("card");
            ASSERT_TRUE(card.has_value()) << n;
            EXPECT_EQ(card->w(), 84) << n;
            EXPECT_EQ(card->h(), 84) << n;
            EXPECT_NEAR(card->cx(), imageSize(n).width / 2, 0.01) << n;
            EXPECT_EQ(imageSize(n).height, 84) << n;
            const std::string first = n.substr(0, n.rfind('_')) + "_1.png";
            EXPECT_EQ(imageSize(n).width, imageSize(first).width) << n;
        }
    }

    // Title: only play and the speaker may touch.
    const Box play = at("MS_Play_Button.png", 371, 113), rate = at("MS_star.png", 179, 83),
              more = at("Btn_more_app.png", 45, 967), title = at("MS_Title.png", 384, 900);
    EXPECT_FALSE(play.overlaps(rate));
    EXPECT_FALSE(more.overlaps(title));
    EXPECT_FALSE(rate.overlaps(at("Speaker_On.png", 561, 83)));

    // Level selection: the card in view covers the middle, the arrows stand beside it.
    const Box card = at("LS_Level_1.png", 384, 512);
    EXPECT_TRUE(Box({284, 312, 484, 712}).inside(card));
    EXPECT_FALSE(card.overlaps(at("LS_Pre.png", 52, 476)));
    EXPECT_FALSE(card.overlaps(at("LS_Next.png", 717, 476)));
    EXPECT_FALSE(card.overlaps(at("Btn_Home.png", 51, 965)));

    // Overlay buttons 110 points apart, in a row and in a column.
    for (const char* b : {"Btn_setting.png", "Btn_share.png", "Btn_Menu.png", "Btn_sound_on.png"}) {
        EXPECT_FALSE(at(b, 61, 968).overlaps(at(b, 171, 968))) << b;
        EXPECT_FALSE(at(b, 61, 958).overlaps(at(b, 61, 848))) << b;
    }

    // Spa tools sit inside their panel, clear of the arrows.
    const Box panel = at("Makeup_tool_panel2.png", 384, 116);
    const Box next = {712, 100 - imageSize("Makeup_next2.png").height / 2, 712 + imageSize("Makeup_next2.png").width,
                      100 + imageSize("Makeup_next2.png").height / 2};
    const struct {
        const char* image;
        double x, y;
    } tools[] = {{"SV_ShopCream.png", 150, 170},       {"SV_Shop.png", 218, 100},         {"Panal_towel.png", 416, 130},
                 {"Panal_shower.png", 620, 181},       {"Panal_Pink_mask.png", 181, 181}, {"Panal_Pink_Stick.png", 228, 184},
                 {"Panal_shower.png", 610, 181},       {"SV_plate.png", 129, 140},        {"SV_PimpleRemover.png", 369, 128},
                 {"SV_Bloodbottle.png", 690, 188},     {"SV_panalstick.png", 600, 120},   {"Panal_Eyebro_Cliper.png", 369, 128},
                 {"Panal_Nosethamb.png", 620, 130},    {"SV_stemer_thamb.png", 245, 180}, {"SV_sprey.png", 542, 160}};
    for (const auto& t : tools) {
        const Box b = at(t.image, t.x, t.y);
        // The pink brush stands in its bowl: its bristles rise above the panel's rim.
        if (std::string(t.image) != "Panal_Pink_Stick.png") {
            EXPECT_TRUE(b.inside(panel)) << t.image;
        }
        EXPECT_FALSE(b.overlaps(next)) << t.image;
    }
    // Makeup tiles inside their panel; each image clear of the arrows (a touch on a disabled
    // arrow picks no tool).
    const Box mvPanel = at("MV_penal.png", 384, 116);
    const double mvTools[10][2] = {{216, 140}, {194, 179}, {566, 140}, {194, 162}, {582, 161},
                                   {193, 189}, {582, 158}, {596, 180}, {193, 149}, {582, 148}};
    const Box pre = {6, 100 - imageSize("Makeup_pre2.png").height / 2, 56, 100 + imageSize("Makeup_pre2.png").height / 2};
    for (int c = 0; c < 10; ++c) {
        const std::string image = "MV_PanalTool_" + std::to_string(c) + ".png";
        const Box b = at(image, mvTools[c][0], mvTools[c][1]);
        const auto tile = testsupport::artFacts().at(image).first("tile");
        ASSERT_TRUE(tile.has_value()) << image;
        EXPECT_TRUE(Box({b.x0 + tile->x0, b.y1 - tile->y1, b.x0 + tile->x1, b.y1 - tile->y0}).inside(mvPanel)) << image;
        EXPECT_FALSE(b.overlaps(pre)) << image;
        if (c != 7) {  // tool 7's page has the next arrow enabled
            EXPECT_FALSE(b.overlaps(next)) << image;
        }
    }
    // Dress-up tiles inside the left panel; no tile lies in another icon's image, so a touch on a
    // tile picks that category alone.
    const Box left = at("DV_penalLeftside.png", 94, 476);
    const struct {
        const char* image;
        double x, y;
    } icons[] = {{"DV_bangdi.png", 90, 689}, {"DV_dress.png", 92, 525}, {"DV_hair.png", 81, 411}, {"DV_shoes.png", 91, 225}};
    auto tileOf = [](const char* image, double x, double y) {
        const Box b = at(image, x, y);
        const auto t = testsupport::artFacts().at(image).first("tile");
        EXPECT_TRUE(t.has_value()) << image;
        return t ? Box{b.x0 + t->x0, b.y1 - t->y1, b.x0 + t->x1, b.y1 - t->y0} : b;
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(tileOf(icons[i].image, icons[i].x, icons[i].y).inside(left)) << icons[i].image;
        for (size_t j = 0; j < 4; ++j)
            if (j != i) {
                EXPECT_FALSE(tileOf(icons[i].image, icons[i].x, icons[i].y).overlaps(at(icons[j].image, icons[j].x, icons[j].y)))
                    << icons[i].image << "'s tile and " << icons[j].image;
            }
    }
}
