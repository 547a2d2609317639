/*
 * Plays music and effects through a replaceable back end while keeping the wanted music state and
 * the volumes itself. That state lets a back end opened later take over the current music; effects
 * are not remembered, so a switch ends them. Play requests are traced under the game's file name
 * before the file is looked up, so the trace reads the same with or without a sound device.
 * backend_ is never null, which is why no method checks it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/MixerBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Plays nothing: the default, so headless runs and tests never need a sound device.
class SilentBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    // Reports success so that silence does not look like a failed effect.
    bool playEffect(unsigned, const std::string&, bool, float, float, float) override { return true; }
    void stopEffect(unsigned) override {}
    bool isEffectPlaying(unsigned) const override { return false; }
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    // useRealOutput compares this exact text to tell the silent back end from a real one, so the
    // two must change together.
    const char* name() const override { return "silent"; }
};

// Volumes are floats; the trace shows them as the decimal the game wrote (0.2, not 0.200000003).
double traced(float v) { return std::round(double(v) * 1e6) / 1e6; }

// The finite test comes first because clamp would let NaN through. 1.5 gives 1 and -0.2 gives 0,
// but infinity gives 0, not 1.
float volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentBackend>()) {}

AudioEngine& AudioEngine::instance() {
    // Never destroyed: nodes held by other statics may still play or stop sounds during exit.
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

void AudioEngine::useRealOutput(bool on) {
    const bool real = std::string(backend_->name()) != "silent";
    // Asking for the current state again must not restart the music.
    if (on == real) return;
    backend_->stopAllEffects();
    // Stops the back end directly, leaving musicPlaying_ set, so that switching output on later
    // can bring the music back.
    backend_->stopMusic();
    if (!on) {
        backend_ = std::make_unique<SilentBackend>();
        return;
    }
    std::string why;
    std::unique_ptr<MixerBackend> mixer = MixerBackend::open(&why);
    if (!mixer) {
        engineErrorOnce("sound stays off: " + why);
        return;
    }
    backend_ = std::move(mixer);
    // A new back end knows nothing of volumes set while the engine was silent.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    // Switched on late (the browser opens its sound on the first touch): the music that is
    // meant to play starts now, from its beginning, as it stands (paused or not).
    if (musicPlaying_) {
        const std::string path = FileUtils::instance().fullPathForFilename(music_);
        if (!path.empty()) {
            backend_->playMusic(path, musicLoop_);
            // Pausing has to follow playMusic, which starts the music.
            if (musicPaused_) backend_->pauseMusic();
        }
    }
}

const char* AudioEngine::backendName() const { return backend_->name(); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::instance().emit("sound", {{"kind", "music"}, {"file", file}, {"loop", loop}});
    music_ = file;
    musicLoop_ = loop;
    // Set before the file lookup: music whose file is missing still counts as playing.
    musicPlaying_ = true;
    musicPaused_ = false;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        engineErrorOnce("missing sound: " + file);
        // The new request replaces the old music even when it cannot be played itself.
        backend_->stopMusic();
        return;
    }
    backend_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    Trace::instance().emit("music", {{"op", "stop"}});
    musicPlaying_ = false;
    musicPaused_ = false;
    backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    Trace::instance().emit("music", {{"op", "pause"}});
    // With no music there is nothing to hold, so the flag stays clear.
    if (musicPlaying_) musicPaused_ = true;
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    Trace::instance().emit("music", {{"op", "resume"}});
    // musicPlaying_ is left alone, so resuming after a stop does not make the music count as
    // playing.
    musicPaused_ = false;
    backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = volume(v);
    backend_->setMusicVolume(musicVolume_);
    Trace::instance().emit("volume", {{"music", traced(musicVolume_)}, {"effects", traced(effectsVolume_)}});
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    // After id 4294967295 the counter wraps to 0 and is moved on to 1.
    if (nextId_ == 0) nextId_ = 1;  // 0 is never an id
    Trace::instance().emit("sound", {{"kind", "effect"}, {"file", file}, {"loop", loop}, {"id", id}});
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        engineErrorOnce("missing sound: " + file);
        return id;
    }
    backend_->playEffect(id, path, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    Trace::instance().emit("stop", {{"id", id}});
    backend_->stopEffect(id);
}

// Id 0 answers false without asking the back end, so callers can use it for "no effect".
bool AudioEngine::isEffectPlaying(unsigned id) const { return id != 0 && backend_->isEffectPlaying(id); }

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = volume(v);
    backend_->setEffectsVolume(effectsVolume_);
    Trace::instance().emit("volume", {{"music", traced(musicVolume_)}, {"effects", traced(effectsVolume_)}});
}

// Drops a real back end too, so useRealOutput(true) is needed to hear sound again. Ids restart at
// 1, so ids kept from before may name new effects. musicLoop_ can stay, since the next play sets
// it before it is read.
void AudioEngine::reset() {
    backend_->stopAllEffects();
    backend_->stopMusic();
    backend_ = std::make_unique<SilentBackend>();
    music_.clear();
    musicPlaying_ = musicPaused_ = false;
    musicVolume_ = effectsVolume_ = 1.0f;
    nextId_ = 1;
}

}  // namespace engine
