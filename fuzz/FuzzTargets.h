// The fuzz targets: every reader of outside input, each taking one arbitrary input. libFuzzer
// drives them (fuzz_*.cpp, built with clang by ./fuzz.sh); the tests replay every input that
// ever crashed one of them through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Reads a runner script; a script it accepts must keep its promises (times in order, within a day).
int script(const std::uint8_t* data, std::size_t size);
// Reads a particle description (XML property list, textures embedded as base64 + gzip), loads its
// texture and runs the effect for a few steps.
int particles(const std::uint8_t* data, std::size_t size);
// Decodes a PNG file through the texture cache.
int png(const std::uint8_t* data, std::size_t size);
// Reads a command line: one argument a line.
int commandLine(const std::uint8_t* data, std::size_t size);

// The target of that name (script, particles, png, command-line), or null.
using Target = int (*)(const std::uint8_t*, std::size_t);
Target targetNamed(const std::string& name);

}  // namespace fuzz
