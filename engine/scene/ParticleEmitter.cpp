/*
 * Simulates a particle effect as a scene node and draws it. Creation takes a description that is
 * parsed once per file name, with a built-in effect in place of an unreadable one, and attaches
 * its texture. From then on a scheduled update emits new particles, ages and moves the living ones
 * and drops the expired; drawing turns the survivors into quads without changing them. Random
 * values come from a generator seeded by file name and creation count, so emitters created in the
 * same order after resetSeeds() start from the same seeds.
 */
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <nlohmann/json.hpp>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/graphics/ParticleDraw.h"

namespace engine {

namespace {

// The 32-bit FNV-1a hash. Unlike std::hash it gives the same value on every platform, which the
// seeds rely on; the multiplication is meant to wrap.
std::uint32_t fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::uint32_t g_created = 0;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr float kDegToRad = float(M_PI / 180.0);

}  // namespace

// Existing emitters keep their generators; only those created afterwards start the count again.
void ParticleEmitter::resetSeeds() { g_created = 0; }

// The counter gives emitters of the same file different seeds: multiplying by an odd number maps
// different 32-bit counts to different products.
ParticleEmitter::ParticleEmitter(const ParticleConfig& config, const std::string& file)
    : config_(config), file_(file), random_(fnv1a(file) ^ (++g_created * 0x9E3779B9u)) {
    anchor_ = {0.5f, 0.5f};
    // update() emits no further than maxParticles, so this one allocation is enough for its
    // emission. A negative count, possible in a config built by hand, would otherwise turn into a
    // huge size.
    particles_.reserve(size_t(std::max(0, config_.maxParticles)));
    ++liveCount_;
}

ParticleEmitter::~ParticleEmitter() { --liveCount_; }

namespace {

// Far beyond any description a tool writes (the asset pack's are under 5 KB, one with an
// embedded texture a few hundred KB): a larger file is not read at all.
constexpr long long kMaxDescriptionBytes = 4LL << 20;

// Each description is read and parsed once per run, by file name: the game starts the same
// effect over and over. nullopt: it could not be read or parsed (said once).
std::map<std::string, std::optional<ParticleConfig>>& parsedDescriptions() {
    // The map is never deleted, so it stays usable while other static objects are destroyed at
    // exit.
    static auto* parsed = new std::map<std::string, std::optional<ParticleConfig>>();
    return *parsed;
}

// Each way to fail logs its own reason and gives nullopt, which create() stores like a result.
std::optional<ParticleConfig> readDescription(const std::string& plistFile) {
    const std::string path = FileUtils::instance().fullPathForFilename(plistFile);
    std::error_code ec;
    const auto bytes = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    // On an error file_size returns the largest value of its type, which the cast below would turn
    // into −1 and let under the limit; ec has to be tested first.
    if (path.empty() || ec) {
        engineErrorOnce("missing particle description: " + plistFile + " (the built-in effect is used in its place)");
        return std::nullopt;
    }
    if ((long long)bytes > kMaxDescriptionBytes) {
        engineErrorOnce("particle description too large: " + plistFile + " (" + std::to_string(bytes) +
                        " bytes, at most " + std::to_string(kMaxDescriptionBytes) + "; the built-in effect is used in its place)");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(std::size_t(bytes), '\0');
    // At most the size it had: a file growing meanwhile is read no further.
    if (!in.read(text.data(), std::streamsize(text.size())) && !in.eof()) {
        engineErrorOnce("missing particle description: " + plistFile + " (the built-in effect is used in its place)");
        return std::nullopt;
    }
    // If the file became shorter since it was measured, the zero bytes left at the end are cut off
    // before parsing.
    text.resize(std::size_t(in.gcount()));
    std::string why;
    std::optional<ParticleConfig> config = ParticleConfig::parse(text, &why);
    if (!config) engineErrorOnce("malformed particle description " + plistFile + ": " + why + " (the built-in effect is used in its place)");
    return config;
}

}  // namespace

// The next create() for any name reads its file again, including names that failed before.
void ParticleEmitter::forgetDescriptions() { parsedDescriptions().clear(); }

RefPtr<ParticleEmitter> ParticleEmitter::create(const std::string& plistFile) {
    auto& parsed = parsedDescriptions();
    auto it = parsed.find(plistFile);
    // A failed read is stored too, so a missing file is not looked for at every start of the
    // effect.
    if (it == parsed.end()) it = parsed.emplace(plistFile, readDescription(plistFile)).first;
    const std::optional<ParticleConfig>& config = it->second;
    RefPtr<ParticleEmitter> e(new ParticleEmitter(config ? *config : ParticleConfig::fallback(), plistFile));
    e->texture_ = config ? loadParticleTexture(*config, plistFile) : defaultParticleTexture();
    return e;
}

// Bypasses the map of descriptions. The name still matters: it enters the seed, its folder is
// searched for the texture, and embedded data without a file name is cached under it, so configs
// with different embedded images need different names.
RefPtr<ParticleEmitter> ParticleEmitter::createWithConfig(const ParticleConfig& config, const std::string& name) {
    RefPtr<ParticleEmitter> e(new ParticleEmitter(config, name));
    e->texture_ = loadParticleTexture(config, name);
    return e;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    schedule("particles", [this](float dt) { update(dt); });
}

// Ends emission only; particles already in the air live out their time in update(). Clearing the
// counter keeps a later start from paying out old time.
void ParticleEmitter::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Starts over with no particles. The traced x and y are the position within the parent, not the
// world.
void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    // A start is an event a player sees (a burst, falling stars): the trace tells which and where.
    Trace::instance().emit("particles", {{"name", getName()}, {"file", file_}, {"x", position_.x}, {"y", position_.y}});
}

// A draw of 0 gives −1 and 4294967295 gives 1, both ends included. The division is done in double
// because float cannot hold all 32 bits.
float ParticleEmitter::random11() { return float(double(random_()) / 4294967295.0 * 2.0 - 1.0); }

// Fixes a particle's whole life at birth: start values plus a change per second for each. Every
// random11() call advances the generator, so adding, removing or reordering one changes all later
// particles of the same seed.
void ParticleEmitter::emit() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * random11());
    const float life = p.timeToLive;
    // A life of 0 gives rates of 0 instead of a division by zero, and update() removes such a
    // particle in the same step.
    const float inv = life > 0 ? 1.0f / life : 0.0f;
    p.pos = {c.positionVar.x * random11(), c.positionVar.y * random11()};
    // Remembers where the emitter stands now, in world space or in its parent's; place() later
    // subtracts the movement since. For other types nothing is recorded and the particle follows
    // the emitter.
    if (positionType_ == PositionType::Free) p.start = getNodeToWorldTransform().apply({0, 0});
    else if (positionType_ == PositionType::Relative) p.start = position_;

    const Color4F start{clamp01(c.startColor.r + c.startColorVar.r * random11()),
                        clamp01(c.startColor.g + c.startColorVar.g * random11()),
                        clamp01(c.startColor.b + c.startColorVar.b * random11()),
                        clamp01(c.startColor.a + c.startColorVar.a * random11())};
    const Color4F end{clamp01(c.endColor.r + c.endColorVar.r * random11()),
                      clamp01(c.endColor.g + c.endColorVar.g * random11()),
                      clamp01(c.endColor.b + c.endColorVar.b * random11()),
                      clamp01(c.endColor.a + c.endColorVar.a * random11())};
    p.color = start;
    // Both ends were clamped before the rate is taken, so the fade reaches the clamped end just as
    // life runs out: alpha 0.8 to 0 over 2 seconds is −0.4 per second.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * random11());
    // Exactly −1 means no change of size, and the end variance is then ignored.
    const float endSize = c.endSize == -1 ? startSize : std::max(0.0f, c.endSize + c.endSizeVar * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;

    const float startSpin = c.startSpin + c.startSpinVar * random11();
    const float endSpin = c.endSpin + c.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    const float angle = (c.angle + c.angleVar * random11()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
        // Direction is counter-clockwise and rotation clockwise, hence the sign: a particle flying
        // straight up gets −90. This replaces the start spin, while the change of spin still
        // applies, and it is not renewed when the path bends.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * random11();
        const float endRadius = c.endRadius + c.endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = angle;
        // Stored in radians per second, since update() adds it to an angle in radians: 90 in the
        // description becomes about 1.57.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kDegToRad;
        // In radius mode the start lies on the circle, so the position variance set above has no
        // effect.
        p.pos = Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

// Emission comes first, so a new particle is aged and moved by the full dt in the step that
// creates it.
void ParticleEmitter::update(float dt) {
    if (active_) {
        const float rate = config_.emissionRate();
        if (rate > 0 && int(particles_.size()) < config_.maxParticles) {
            const double interval = 1.0 / rate;
            // The counter holds time not yet turned into particles. At 40 per second the interval
            // is 0.025, so a step of 0.06 emits two and carries 0.01 over. While the effect is
            // full no time is added, so a freed place is not followed by a burst of arrears.
            emitCounter_ += dt;
            while (int(particles_.size()) < config_.maxParticles && emitCounter_ > interval) {
                emit();
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // A duration of 0 stops after the first step, which may still emit; a negative one never
        // stops here.
        if (config_.duration >= 0 && elapsed_ + kTimeEpsilon >= config_.duration) stopSystem();
    }

    const bool gravity = config_.mode == ParticleConfig::Mode::Gravity;
    size_t alive = 0;
    // Survivors are moved down over the expired in the same pass. alive never exceeds i, so no
    // unvisited particle is overwritten, and the order of emission is kept.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        // The same slack as timers: a 1 s particle is gone after 60 steps of 1/60 s.
        if (p.timeToLive <= kTimeEpsilon) continue;
        if (gravity) {
            Vec2 radial;
            const float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction, and dividing by its
            // length would give NaN.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity is updated before position, so the step already uses the new velocity;
            // swapping the two lines would change every path.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) particles_[alive] = p;
        ++alive;
    }
    particles_.resize(alive);
    // The scheduler holds the emitter for the length of this call, so it may leave its parent here.
    if (autoRemoveOnFinish_ && isFinished()) removeFromParent();
}

// Does the work that is the same for all particles, inverses included, once per call, so that
// place() only has to apply it.
ParticleEmitter::Placement ParticleEmitter::placement(const AffineTransform& t) const {
    Placement at;
    at.nodeToDesign = t;
    at.origin = t.apply({0, 0});
    if (positionType_ == PositionType::Relative) {
        // t contains the emitter's own transform; multiplying by its inverse leaves the parent's
        // mapping, in which the recorded start points are expressed.
        at.parentToDesign = t * getNodeToParentTransform().inverted();
        at.parentOrigin = at.parentToDesign.apply(position_);
    } else if (positionType_ == PositionType::Free) {
        // Free particles keep the world point they were emitted at, and a frame may be drawn in
        // another space than the world's: the window's pixels (its scale over design points), a
        // render target's image. The world goes there as the emitter does: `t` over the
        // emitter's own node-to-world. Drawn in the world itself (shots, the design-size frame),
        // up to the rounding of the two products, the points are taken as they are.
        at.worldToDrawn = t * getNodeToWorldTransform().inverted();
        const AffineTransform& m = at.worldToDrawn;
        // Scale and skew are held tighter than the shift because their error grows with the
        // coordinate: 1e-5 at 1000 units is already 0.01.
        at.drawnIsWorld = std::fabs(m.a - 1) < 1e-5f && std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f &&
                          std::fabs(m.d - 1) < 1e-5f && std::fabs(m.tx) < 1e-3f && std::fabs(m.ty) < 1e-3f;
    }
    return at;
}

// Places the particle as if it moved with the emitter, then takes back the emitter's movement.
// Born at world x 100 with offset 5 and the emitter now at 130, it lands at 135 + (100 − 130) =
// 105. The offset itself still follows the emitter's present rotation and scale.
Vec2 ParticleEmitter::place(const Particle& p, const Placement& at) const {
    Vec2 pos = at.nodeToDesign.apply(p.pos);
    // Free and relative particles stay where the emitter (or its place in the parent) was when
    // they were emitted.
    if (positionType_ == PositionType::Free) pos += (at.drawnIsWorld ? p.start : at.worldToDrawn.apply(p.start)) - at.origin;
    else if (positionType_ == PositionType::Relative) pos += at.parentToDesign.apply(p.start) - at.parentOrigin;
    return pos;
}

// Gives world coordinates, through the same placement as drawing.
std::vector<Vec2> ParticleEmitter::getParticlePositions() const {
    const Placement at = placement(getNodeToWorldTransform());
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(place(p, at));
    return out;
}

void ParticleEmitter::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) {
    if (particles_.empty() || !texture_ || opacity_ == 0) return;
    const float texW = texture_->size().width;
    if (texW <= 0) return;
    const AffineTransform& t = nodeToDesign;
    const Placement at = placement(t);
    const float fade = opacity_ / 255.0f;

    std::vector<ParticleQuad>& quads = quads_;
    quads.clear();
    for (const Particle& p : particles_) {
        const Vec2 pos = place(p, at);
        // The size is a width, and one factor serves both axes, so a texture that is not square
        // keeps its shape. Size 16 on a texture 32 wide gives 0.5.
        const float s = p.size / texW;
        AffineTransform l = t;
        // The translation is already in pos; only the emitter's rotation, scale and skew are
        // wanted here. The products below scale the image first, then spin it, then apply the
        // emitter.
        l.tx = l.ty = 0;
        if (p.rotation != 0) l = l * AffineTransform::rotationClockwise(p.rotation);
        l = l * AffineTransform::scaling(s, s);
        // Opacity affects alpha alone: a particle alpha of 0.8 in a node at 128 of 255 gives about
        // 0.4.
        quads.push_back({pos.x, pos.y, l.a, l.b, l.c, l.d, clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b),
                         clamp01(p.color.a) * fade});
    }
    cairo_surface_t* mask = texture_->isPlaceholder() ? nullptr : brightnessMask(texture_->surface());
    drawParticles(ctx, texture_->surface(), mask, quads.data(), quads.size(), operatorFor(config_.blend));
}

}  // namespace engine
