// ParticleEmitter: a particle effect from a description file (ParticleConfig), simulated on the
// frame step while the emitter is in the running scene and drawn as tinted, spinning, sized
// copies of its texture.
//
// Randomness: every emitter has its own Mersenne Twister, seeded from the description's file
// name and the emitter's creation number in the process. Runs are therefore repeatable, and
// particles never draw from the shared engine the game uses for its own random values.
//
// Position types: Free (the default) leaves particles where they were emitted when the emitter
// or its parents move; Relative lets them follow the parent but not the emitter's own moves;
// Grouped moves them with the emitter.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/graphics/ParticleDraw.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"

namespace engine {

class ParticleEmitter : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    // A description that cannot be read gives a small default emitter and one log line.
    static RefPtr<ParticleEmitter> create(const std::string& plistFile);
    static RefPtr<ParticleEmitter> createWithConfig(const ParticleConfig& config, const std::string& name = "");
    ~ParticleEmitter() override;
    // Emitters alive in the process, in the tree or not.
    static std::size_t liveCount() { return liveCount_; }
    // Emitters are seeded by how many were made before them: a reset engine starts the count
    // again, so a run plays the same particles whatever ran before it in the process.
    static void resetSeeds();
    // Forgets the descriptions read so far (create reads each once per run, by file name).
    static void forgetDescriptions();

    // Stops emitting; live particles finish their life.
    void stopSystem();
    // Starts again from the beginning: no particles, emission from time 0.
    void resetSystem();
    bool isActive() const { return active_; }
    // Stopped and no live particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    int getParticleCount() const { return int(particles_.size()); }
    // When on, the emitter takes itself out of its parent in the first step in which it is
    // finished (checked after the step's simulation), so an effect nobody restarts does not stay
    // in the tree for good. Whoever keeps a pointer to it must not use it after that.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendFunc(BlendFunc b) { config_.blend = b; }
    BlendFunc getBlendFunc() const { return config_.blend; }
    void setDuration(float seconds) { config_.duration = seconds; }
    const ParticleConfig& getConfig() const { return config_; }
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getFile() const { return file_; }

    // Where the live particles are now, in world (design) points, as they are drawn.
    std::vector<Vec2> getParticlePositions() const;

    // One simulation step (the frame timer calls it; tests and benchmarks may too).
    void update(float dt);

    const char* typeName() const override { return "ParticleEmitter"; }
    std::string imageName() const override { return texture_ ? texture_->name() : std::string(); }
    void onEnter() override;
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;

protected:
    ParticleEmitter(const ParticleConfig& config, const std::string& file);

    struct Particle {
        Vec2 pos;    // emitter node space, relative to where it was emitted
        Vec2 start;  // Free: world origin of the emitter at emission; Relative: its parent-space position
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // Gravity mode.
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // Radius mode.
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    void emit();
    float random11();  // uniform in [−1, 1]
    // Maps particle positions into the space drawn in (design points, the window's pixels, a
    // render target's image) under the emitter's node-to-drawn transform.
    struct Placement {
        AffineTransform nodeToDesign, parentToDesign;
        Vec2 origin, parentOrigin;
        // Free: world (design) points to the space drawn in; identity when that is the world.
        AffineTransform worldToDrawn;
        bool drawnIsWorld = true;
    };
    Placement placement(const AffineTransform& nodeToDesign) const;
    Vec2 place(const Particle& p, const Placement& at) const;

    ParticleConfig config_;
    std::string file_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<ParticleQuad> quads_;  // reused from frame to frame
    std::mt19937 random_;
    PositionType positionType_ = PositionType::Free;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;

private:
    static inline std::size_t liveCount_ = 0;
};

}  // namespace engine
