// The audio engine: every call traced as the trace contract says, missing files logged once,
// the real SDL2_mixer output when a device exists and the silent one when not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <set>

#include <SDL.h>
#include <unistd.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Trace.h"
#include "engine/runner/EngineReset.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// A short 16-bit mono WAV of silence: a real file SDL_mixer can load as effect and music.
void writeWav(const std::filesystem::path& p, int samples = 4410) {
    // The two lambdas copy the integer's bytes as they lie in memory. WAV fields are
    // little-endian, so the header comes out right on a little-endian host.
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of header plus two bytes a sample.
    // For 4410 samples that is 36 + 8820 = 8856, in a file of 8864 bytes.
    u32(36 + samples * 2);
    f << "WAVEfmt ";
    // The format fields depend on each other: 44100 samples a second times 2 bytes a sample gives
    // the 88200 bytes a second, and 2 is also the size of one mono frame. A change of rate or
    // width has to change them together.
    u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    f << "data";
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(0);
}

// Derives straight from the gtest base, so these tests have no scene and no frame steps; they call
// the audio singleton directly and judge it mostly by the trace.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown deletes the
        // folder.
        dir = std::filesystem::temp_directory_path() / ("corvalis-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writeWav(dir / "tap.wav");
        writeWav(dir / "bg.wav", 44100);
        // The reset comes before the asset folder is set, since it puts the folders back to their
        // defaults and would otherwise undo the next line.
        resetEngine();
        FileUtils::instance().setAssetDir(dir.string());
    }
    void TearDown() override {
        resetEngine();
        // With an error code passed in, a failed delete is reported there and does not throw out
        // of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The recorded events without their time stamps.
    std::vector<Json> events(const std::string& ev = "") const {
        std::vector<Json> out;
        // The event is taken by value, so erasing the time stamp changes this copy and leaves the
        // recorded trace intact. An empty `ev` lets all events through, in the order they were
        // recorded.
        for (Json e : Trace::instance().events()) {
            if (!ev.empty() && e["ev"] != ev) continue;
            e.erase("t");
            out.push_back(e);
        }
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(Audio, EveryCallIsTracedAsTheContractSays) {
    AudioEngine& a = AudioEngine::instance();
    EXPECT_STREQ(a.backendName(), "silent");
    a.playBackgroundMusic("bg.wav", true);
    a.setBackgroundMusicVolume(0.2f);
    const unsigned id = a.playEffect("tap.wav");
    const unsigned loop = a.playEffect("tap.wav", true, 1.0f, 0.0f, 1.0f);
    a.stopEffect(loop);
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();
    a.setEffectsVolume(0);
    a.stopBackgroundMusic();
    EXPECT_NE(id, 0u);
    // Ids count up by one per effect. The music started earlier and the volume change between them
    // take no part in that comparison.
    EXPECT_EQ(loop, id + 1);
    // A volume event carries both levels even when one was set: the first still reports effects at
    // 1.0, and the later one repeats music at 0.2.
    const std::vector<Json> expected = {
        {{"ev", "sound"}, {"kind", "music"}, {"file", "bg.wav"}, {"loop", true}},
        {{"ev", "volume"}, {"music", 0.2}, {"effects", 1.0}},
        {{"ev", "sound"}, {"kind", "effect"}, {"file", "tap.wav"}, {"loop", false}, {"id", id}},
        {{"ev", "sound"}, {"kind", "effect"}, {"file", "tap.wav"}, {"loop", true}, {"id", loop}},
        {{"ev", "stop"}, {"id", loop}},
        {{"ev", "music"}, {"op", "pause"}},
        {{"ev", "music"}, {"op", "resume"}},
        {{"ev", "volume"}, {"music", 0.2}, {"effects", 0.0}},
        {{"ev", "music"}, {"op", "stop"}},
    };
    // The whole list is compared, so an extra event or a different order fails as well. 0.2f
    // widened to a double is about 0.200000003, not 0.2, so the match also needs the trace to
    // shorten the number.
    EXPECT_EQ(events(), expected);
    // The trace line reads the volume as written.
    EXPECT_NE(Trace::formatLine(Trace::instance().events()[1]).find("\"music\":0.2,"), std::string::npos);
}

TEST_F(Audio, MusicStateFollowsPauseResumeAndStop) {
    AudioEngine& a = AudioEngine::instance();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    // The music loops, so a false answer further down comes from the pause or the stop and not
    // from the one-second file running out.
    a.playBackgroundMusic("bg.wav", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

TEST_F(Audio, VolumesAreClampedAndReportedTogether) {
    AudioEngine& a = AudioEngine::instance();
    a.setBackgroundMusicVolume(3);
    a.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 1);
    EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0);
    // There is one event per setter call. The second is checked because it shows both clamped
    // levels at once: 3 became 1 and -1 became 0.
    const auto v = events("volume");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1]["music"], 1.0);
    EXPECT_EQ(v[1]["effects"], 0.0);
}

TEST_F(Audio, AMissingSoundIsLoggedOnceAndStillTraced) {
    AudioEngine& a = AudioEngine::instance();
    a.playEffect("nothing.mp3");
    a.playEffect("nothing.mp3");
    a.playBackgroundMusic("nomusic.mp3", true);
    EXPECT_EQ(events("sound").size(), 3u);
    int errors = 0;
    // Errors are picked by file name, so an unrelated error in the trace does not count. Three
    // calls give two: one for the effect, none for its repeat, one for the music.
    for (const Json& e : events("error")) {
        const std::string text = e["text"];
        if (text.find("nothing.mp3") != std::string::npos || text.find("nomusic.mp3") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 2);
}

TEST_F(Audio, RealOutputPlaysThroughTheMixerWhenADeviceOpens) {
    // The tests run with SDL's dummy audio driver: a device that plays into nothing.
    AudioEngine& a = AudioEngine::instance();
    a.useRealOutput(true);
    // An assertion that ends the test is used here because the calls below would also succeed on
    // the silent backend and prove nothing about the mixer.
    ASSERT_STREQ(a.backendName(), "sdl2-mixer");
    a.setBackgroundMusicVolume(0.5f);
    a.playBackgroundMusic("bg.wav", true);
    const unsigned id = a.playEffect("tap.wav", true, 1.0f, -0.5f, 0.8f);
    a.playEffect("nothing.mp3");
    a.stopEffect(id);
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();
    a.stopBackgroundMusic();
    // The missing effect counts too: music, the looping effect and nothing.mp3 make three, as they
    // would on the silent backend.
    EXPECT_EQ(events("sound").size(), 3u);
    a.useRealOutput(false);
    EXPECT_STREQ(a.backendName(), "silent");
}

// Ids are handed out once per run; stopping an effect that has finished, or stopping it again,
// leaves alone the effect that plays on its channel now.
TEST_F(Audio, AFinishedEffectsIdStopsNothingElse) {
    AudioEngine& a = AudioEngine::instance();
    a.useRealOutput(true);
    ASSERT_STREQ(a.backendName(), "sdl2-mixer");
    std::set<unsigned> ids;
    // The set drops duplicates, so a size of 200 means 200 different ids, whether or not a channel
    // was free for each call.
    for (int i = 0; i < 200; ++i) ids.insert(a.playEffect("tap.wav"));
    EXPECT_EQ(ids.size(), 200u) << "no id twice";
    // Clears the channels, so that the next effect and the loop after it can land on the same one.
    a.stopAllEffects();

    const unsigned first = a.playEffect("tap.wav");  // 0.1 s
    // Polls every 10 ms for at most about 2 s, far longer than the 0.1 s file, so a slow device
    // has time and a stuck one cannot hang the test.
    for (int i = 0; i < 200 && a.isEffectPlaying(first); ++i) SDL_Delay(10);
    ASSERT_FALSE(a.isEffectPlaying(first)) << "the short effect ends";
    // The freed channel (the first one free) now plays a loop.
    const unsigned loop = a.playEffect("tap.wav", true);
    EXPECT_NE(loop, first);
    ASSERT_TRUE(a.isEffectPlaying(loop));
    // The stale id is stopped twice, while its old channel belongs to the loop. Stopping by
    // channel without checking which id owns it would cut the loop off.
    a.stopEffect(first);
    a.stopEffect(first);
    EXPECT_TRUE(a.isEffectPlaying(loop)) << "a finished id stops nothing";
    a.stopEffect(loop);
    EXPECT_FALSE(a.isEffectPlaying(loop));
    a.useRealOutput(false);
}

TEST_F(Audio, NoAudioDeviceStaysSilentWithOneLogLine) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards `old`
    // serves just to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioEngine& a = AudioEngine::instance();
    a.useRealOutput(true);
    EXPECT_STREQ(a.backendName(), "silent");
    const auto errors = events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("sound"), std::string::npos);
    a.playEffect("tap.wav");  // still works, silently
    EXPECT_EQ(events("sound").size(), 1u);
    if (old) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
