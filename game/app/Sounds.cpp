/*
 * Passes file names to the shared audio engine; the praise voice is a table entry picked by
 * praiseIndex.
 */
#include "game/app/Sounds.h"

#include <cstdint>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"

using namespace engine;

namespace sounds {

// The length must match the 7 in praiseIndex, whose result indexes this table unchecked.
const char* const kPraiseSounds[7] = {"perfect.mp3",   "Vary_Good.mp3", "Well_Done.mp3", "amzing.mp3",
                                      "Excellent.mp3", "GOOD_JOB.mp3",  "owsome.mp3"};

unsigned playEffect(const std::string& file) { return AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void tapSound() { playEffect("tap button.mp3"); }

void setVolumesFor(int soundSwitch) {
    AudioEngine& audio = AudioEngine::instance();
    // Any value other than 1 counts as off.
    audio.setBackgroundMusicVolume(soundSwitch == 1 ? 0.2f : 0.0f);
    audio.setEffectsVolume(soundSwitch == 1 ? 1.0f : 0.0f);
}

unsigned praiseIndex() {
    // 7 × 613566756 = 4294967292: outputs at or above it would favour the low indices.
    constexpr std::uint32_t kBucket = 613566756u;
    // Only the top four 32-bit outputs are redrawn; without that they would divide to 7, past the
    // table's end.
    constexpr std::uint32_t kLimit = 7u * kBucket;
    std::mt19937& random = sharedRandomEngine();
    std::uint32_t v;
    do {
        v = std::uint32_t(random());
    } while (v >= kLimit);
    // For example, 2000000000 / 613566756 gives index 3.
    return v / kBucket;
}

void appriciation() { playEffect(kPraiseSounds[praiseIndex()]); }

}  // namespace sounds
