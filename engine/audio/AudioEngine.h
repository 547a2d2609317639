// The audio engine: background music (loop, pause, resume, stop, volume) and sound effects
// (loop, pitch, pan, gain, an id per playing effect, stop one, volume). Every call is traced.
// Two back ends: silent (the default headless) and SDL2_mixer (real output).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    // Returns false when the effect cannot be played (it keeps its id anyway).
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops the effect of that id if it is still playing; an id that finished (its channel may
    // play another effect by now) or was never played stops nothing.
    virtual void stopEffect(unsigned id) = 0;
    // Whether the effect of that id is still heard (the silent back end plays nothing).
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual const char* name() const = 0;
};

class AudioEngine {
public:
    static AudioEngine& instance();

    // Picks the back end: real output when asked and possible, else silent (one log line why).
    void useRealOutput(bool on);
    const char* backendName() const;

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Returns the effect's id: never 0, and never one handed out before in this run (until the
    // counter wraps after 2^32 − 1 effects), so a stale id cannot stop a newer effect.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    bool isEffectPlaying(unsigned id) const;
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Back to the start state (silent, volumes 1, no music): for a fresh run or test.
    void reset();

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicPlaying_ = false, musicPaused_ = false, musicLoop_ = false;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
