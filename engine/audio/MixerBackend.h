// The real audio output: SDL2_mixer, MP3 (and WAV, OGG…) music and effects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class MixerBackend : public AudioBackend {
public:
    // Opens the audio device; null (and the reason in `error`) when there is none.
    static std::unique_ptr<MixerBackend> open(std::string* error);
    ~MixerBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float v) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
    const char* name() const override { return "sdl2-mixer"; }
    // Lets go of the decoded effect of that file (halting the channels that play it), so that
    // the next play reads and decodes the file again.
    void unloadEffect(const std::string& path);

private:
    MixerBackend() = default;
    Mix_Chunk* chunk(const std::string& path);
    void applyVolume(int channel);

    _Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    // Per channel: the effect id playing there and its own gain.
    std::vector<unsigned> channelIds_;
    std::vector<float> channelGains_;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
