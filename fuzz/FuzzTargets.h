// The fuzz targets: every reader of outside input, each taking one arbitrary input, and the game
// played from a script. libFuzzer
// drives them (fuzz_*.cpp, built with clang by ./fuzz.sh); the tests replay every input that
// ever crashed one of them through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Reads a runner script; a script it accepts must keep its promises (times in order, within a day,
// a recording's header that reads back from its own formatting).
int script(const std::uint8_t* data, std::size_t size);
// Plays a script the reader accepts through the headless game, from its start-up, for at most 20
// s of game time (its shots and dumps left out); every global must stay within its range.
int play(const std::uint8_t* data, std::size_t size);
// Reads a particle description (XML property list, textures embedded as base64 + gzip), loads its
// texture and runs the effect for a few steps.
int particles(const std::uint8_t* data, std::size_t size);
// Decodes a PNG file through the texture cache.
int png(const std::uint8_t* data, std::size_t size);
// Reads a command line: one argument a line.
int commandLine(const std::uint8_t* data, std::size_t size);
// Loads a TrueType font file through the font cache (or falls back) and lays a label out in it.
int font(const std::uint8_t* data, std::size_t size);
// Opens an MP3 file through the audio back end (SDL2_mixer on the dummy device), as an effect,
// which decodes it whole, and as music.
int mp3(const std::uint8_t* data, std::size_t size);

// The target of that name (script, play, particles, png, command-line, font, mp3), or null.
using Target = int (*)(const std::uint8_t*, std::size_t);
Target targetNamed(const std::string& name);

}  // namespace fuzz
