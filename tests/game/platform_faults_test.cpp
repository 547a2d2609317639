// Faults of the platform under a player: an image that does not decode, a font that does not
// load, a sound or the music that cannot be opened, no audio device. Each gives its placeholder,
// fallback or silence and one error line, and the player still gets from the title into an
// activity with every frame drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/GameTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Texture.h"

namespace fs = std::filesystem;
using gametest::Json;

namespace {

struct Fault {
    const char* name;
    const char* file;      // the asset replaced ("" for none)
    const char* contents;  // what it is replaced with; "HALF" for the first half of the real file
    bool sound;            // real audio output
    const char* audioDriver;  // SDL's audio driver for the run ("" to leave it)
    const char* error;     // the start of the one error line
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class PlatformFault : public gametest::GameTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        static int counter = 0;
        assets = fs::temp_directory_path() /
                 ("corvalis-faults-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(assets);
        // The real pack, one link a file, but for the broken one.
        const fs::path real = CORVALIS_ASSET_DIR;
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != GetParam().file) fs::create_symlink(entry.path(), assets / entry.path().filename());
        if (*GetParam().file) {
            std::string bytes = GetParam().contents;
            if (bytes == "HALF") {
                std::ifstream in(real / GetParam().file, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
                bytes.resize(bytes.size() / 2);
            }
            std::ofstream(assets / GetParam().file, std::ios::binary) << bytes;
        }
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) savedDriver = d;
        if (*GetParam().audioDriver) setenv("SDL_AUDIODRIVER", GetParam().audioDriver, 1);
    }
    void TearDown() override {
        GameTest::TearDown();
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
    fs::path assets;
    std::string savedDriver = "dummy";
};

TEST_P(PlatformFault, OneErrorLineAndThePlayGoesOnIntoAnActivity) {
    engine::HarnessOptions o;
    o.assets = assets.string();
    o.sound = GetParam().sound;
    o.frame = {216, 384};  // small, so that every frame can be drawn
    o.network = false;
    startGame(o);
    h->setRenderEveryFrame(true);
    enterActivity(2, "MackUpView");
    tapOn("Setting_Btn");  // a tap sound, with the activity's own font and images on screen
    h->advance(2.0);

    std::vector<std::string> errors;
    for (const Json& e : events("error")) errors.push_back(e["text"]);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error line" : errors.front() + " ... " + errors.back());
    EXPECT_EQ(errors.front().rfind(GetParam().error, 0), 0u) << errors.front();
    EXPECT_EQ(screen(), "MackUpView");

    const std::string file = GetParam().file;
    if (file.ends_with(".png")) {
        EXPECT_TRUE(engine::TextureCache::instance().get(file)->isPlaceholder());
    }
    if (file.ends_with(".ttf")) {
        EXPECT_TRUE(engine::FontCache::instance().isFallback(file));
    }
    // A sound that cannot be opened is silent on its own: the output stays on for the others.
    EXPECT_STREQ(engine::AudioEngine::instance().backendName(), GetParam().sound && !*GetParam().audioDriver ? "sdl2-mixer" : "silent");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlatformFault,
    ::testing::Values(
        Fault{"ImageNotAPng", "MS_BG.png", "this is not an image", false, "", "unreadable image: MS_BG.png"},
        Fault{"ImageCutOff", "MV_bg.png", "HALF", false, "", "unreadable image: MV_bg.png"},
        Fault{"FontNotAFont", "BD_Cartoon_Shout_0.ttf", "\x00\x01\x00\x00garbage", false, "",
              "unreadable font: BD_Cartoon_Shout_0.ttf (drawing with a fallback font)"},
        Fault{"SoundNotAnMp3", "tap button.mp3", "ID3 but nothing more", true, "", "unplayable sound: "},
        Fault{"MusicCutOff", "Corvalis_bg.mp3", "", true, "", "unplayable music: "},
        Fault{"NoAudioDevice", "", "", true, "no-such-audio-device", "sound stays off: "}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

}  // namespace
