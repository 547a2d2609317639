/*
 * Plays music and effects through SDL_mixer. An object exists only after open has brought up the
 * audio device, and its destructor shuts the device down again. Effects are decoded once and
 * cached by path, then played on any free channel. Two lists indexed by channel remember which
 * effect id was last started there and with what gain, which is how an id is later found, stopped
 * or changed in volume.
 */
#include "engine/audio/MixerBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
// MIX_MAX_VOLUME is 128, so 0.5 gives 64; values outside 0 to 1 are clamped first.
int toMixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

// Each failure undoes the steps that had succeeded before it, so a null result leaves no audio
// subsystem held by this call.
std::unique_ptr<MixerBackend> MixerBackend::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without the MP3 decoder the device still plays WAV and OGG; the game's MP3 files then
    // fail one by one (each logged once by name).
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        engineErrorOnce(std::string("MP3 decoding unavailable: ") + Mix_GetError());
    // Stereo at 44100 Hz with buffers of 1024 sample frames, about 23 ms each.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = std::string("no audio device (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<MixerBackend> b(new MixerBackend());
    const int channels = Mix_AllocateChannels(kChannels);
    // Sized by what the mixer really allocated, since the other methods index these lists by
    // channel number.
    b->channelIds_.assign(size_t(std::max(channels, 0)), 0);
    b->channelGains_.assign(size_t(std::max(channels, 0)), 1.0f);
    return b;
}

// Playback is halted before the sounds are freed, and they are freed before the device is closed.
// Cached failures are null and skipped.
MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // A failed load leaves music_ null, so the old, freed track is not freed again.
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        engineErrorOnce("unplayable music: " + path + " (" + Mix_GetError() + ")");
        return;
    }
    // Here the number counts plays, so 1 means once; for Mix_PlayChannel it counts repeats, so
    // there 0 means once.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerBackend::stopMusic() { Mix_HaltMusic(); }
void MixerBackend::pauseMusic() { Mix_PauseMusic(); }
void MixerBackend::resumeMusic() { Mix_ResumeMusic(); }
void MixerBackend::setMusicVolume(float v) { Mix_VolumeMusic(toMixVolume(v)); }

Mix_Chunk* MixerBackend::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) engineErrorOnce("unplayable sound: " + path + " (" + Mix_GetError() + ")");
    chunks_[path] = c;  // a failure is remembered too, so it is tried and logged once
    return c;
}

// Also forgets a remembered failure, so the next play tries the file again.
void MixerBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    if (Mix_Chunk* c = it->second) {
        for (int ch = 0; ch < int(channelIds_.size()); ++ch)
            if (Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
        Mix_FreeChunk(c);
    }
    chunks_.erase(it);
}

void MixerBackend::applyVolume(int channel) {
    // An effects volume of 0.5 and a gain of 0.5 give 0.25, which is 32 of 128.
    Mix_Volume(channel, toMixVolume(effectsVolume_ * channelGains_[size_t(channel)]));
}

bool MixerBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    // SDL_mixer has no pitch control; the game only plays at pitch 1.
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // The channel is negative when all are busy; the new effect is then dropped and no playing one
    // is cut off.
    if (channel < 0 || size_t(channel) >= channelIds_.size()) return false;
    // Overwriting the old id is what makes a finished effect's id match nothing once its channel
    // is reused.
    channelIds_[size_t(channel)] = id;
    channelGains_[size_t(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyVolume(channel);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // The two sides add up to 255: pan 0 gives left 127 and right 128, pan 1 gives 0 and 255, pan
    // 0.5 gives 64 and 191.
    const int right = int(std::lround(127.5f * (1 + p))), left = 255 - right;
    Mix_SetPanning(channel, Uint8(std::clamp(left, 0, 255)), Uint8(std::clamp(right, 0, 255)));
    return true;
}

void MixerBackend::stopEffect(unsigned id) {
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) {
            channelIds_[ch] = 0;
            if (Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
        }
}

// A channel keeps the id of the last effect it played, even after that effect finished; the
// id is matched, and the channel asked whether it still plays.
bool MixerBackend::isEffectPlaying(unsigned id) const {
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id && Mix_Playing(int(ch))) return true;
    return false;
}

void MixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void MixerBackend::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    // Reapplied to every channel, so effects already playing change at once and keep their own
    // gain.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) applyVolume(int(ch));
}

}  // namespace engine
