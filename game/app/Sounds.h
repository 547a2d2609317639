// The game's sound effects and the praise voice. Every effect plays once, with pitch 1.0, pan 0
// and gain 1.0; the volumes are the sound switch's concern.
#pragma once

#include <string>

namespace sounds {

// Plays `file` once and returns the effect's id.
unsigned playEffect(const std::string& file);
// "tap button.mp3": every button and tool tap.
void tapSound();

// The sound switch's volumes: on (1) gives music 0.2 and effects 1.0, off (0) silences both.
// Only volumes change: the music keeps playing.
void setVolumesFor(int soundSwitch);

// One praise voice out of seven, drawn uniformly from the shared random engine.
void appriciation();
// Index 0..6 of the praise voice, drawn from 32-bit outputs by rejection so that every voice is
// equally likely. Exposed for tests.
unsigned praiseIndex();
extern const char* const kPraiseSounds[7];

}  // namespace sounds
