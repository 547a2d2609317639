// A particle effect as described by the common XML property-list format: emission (maximum
// particles, duration, life), motion in gravity mode (speed, angle, gravity, radial and
// tangential acceleration) or radius mode (start and end radius, degrees per second), size,
// spin and colour over life, each with its variance, the blend function and the texture (a file
// name, or PNG data embedded as base64 of gzip or zlib data).
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/graphics/BlendFunc.h"
#include "engine/graphics/Texture.h"

namespace engine {

struct ParticleConfig {
    enum class Mode { Gravity, Radius };

    int maxParticles = 0;
    float duration = -1;  // seconds; −1 emits for ever
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 sourcePosition;             // where the description was designed; not used for placing
    Vec2 positionVar;
    float startSize = 16, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // −1: the start size throughout
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::ADDITIVE;

    Mode mode = Mode::Gravity;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    std::string textureFileName;
    std::string textureImageData;  // base64 as found in the file

    // Particles per second: the maximum spread over one life.
    float emissionRate() const { return life > 0 ? float(maxParticles) / life : float(maxParticles); }

    // Parses a description; nullopt and a reason in `error` when it is not one.
    static std::optional<ParticleConfig> parse(const std::string& xml, std::string* error = nullptr);
    // The small effect used in place of a description that cannot be read.
    static ParticleConfig fallback();
};

// The texture of a description: the named file when it exists (next to the description or in
// the asset folder), else the embedded data (registered in the texture cache under the file
// name, so it is decoded once), else a soft white dot. A named file that neither exists nor is
// embedded gives the visible placeholder and one log line.
// A name that leads out of the asset folder is never opened: one log line, then it counts as
// a file that is not there.
RefPtr<Texture> loadParticleTexture(const ParticleConfig& config, const std::string& descriptionFile);

// A soft white dot, the texture of the fallback effect.
RefPtr<Texture> defaultParticleTexture();

// Base64 text (whitespace ignored) to bytes; nullopt on a character outside the alphabet.
std::optional<std::string> decodeBase64(const std::string& text);
// gzip or zlib data to bytes; data with neither header is returned unchanged, corrupt data gives
// nullopt.
std::optional<std::string> inflateData(const std::string& data);

}  // namespace engine
