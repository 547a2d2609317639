// Particles at 500 live: the simulation step and the draw onto a 768 × 1024 frame.
#include <benchmark/benchmark.h>

#include <cairo.h>


#include "engine/graphics/DrawContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

ParticleConfig fiveHundred(bool spinning) {
    ParticleConfig c;
    c.maxParticles = 500;
    c.duration = -1;
    c.life = 2;
    // No variation: every particle lives the same 2 s, which keeps the load even from one step to
    // the next.
    c.lifeVar = 0;
    c.angle = 90;
    c.angleVar = 60;
    c.speed = 120;
    c.speedVar = 40;
    c.gravity = {0, -60};
    c.radialAccel = 10;
    c.tangentialAccel = 5;
    c.startSize = 24;
    c.startSizeVar = 8;
    c.endSize = 8;
    c.startSpin = 0;
    c.endSpin = spinning ? 360 : 0;
    c.startColor = {1, 0.8f, 0.3f, 1};
    c.endColor = {1, 0.3f, 0.6f, 0};
    c.blend = BlendFunc::ADDITIVE;
    return c;
}

// An emitter with 500 live particles in a running scene.
struct Live {
    RefPtr<Scene> scene = Scene::create();
    ParticleEmitter* emitter;
    // Once the scene runs, the emitter is updated in 1/60 s steps until 500 particles are live, so
    // timing starts at full load. The loop ends only if the configuration can reach 500: lowering
    // maxParticles below that would hang it.
    explicit Live(bool spinning = true) {
        Director::instance().reset();
        RefPtr<ParticleEmitter> e = ParticleEmitter::createWithConfig(fiveHundred(spinning), "bench");
        e->setPosition(384, 400);
        emitter = scene->addChild(e);
        Director::instance().runWithScene(scene);
        while (emitter->getParticleCount() < 500) emitter->update(1.0f / 60);
    }
    ~Live() { Director::instance().reset(); }
};

void BM_ParticlesUpdate500(benchmark::State& state) {
    Live live;
    for (auto _ : state) {
        // Updates the emitter directly instead of stepping the Director, so actions and timers
        // stay out of the figure.
        live.emitter->update(1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.counters["live"] = live.emitter->getParticleCount();
}
BENCHMARK(BM_ParticlesUpdate500)->Unit(benchmark::kMicrosecond);

// Spinning particles (a turn over their life), particles that do not turn, and spinning
// particles in a layer squeezed as the banner squeezes the scene (a turn under a non-uniform
// scale: sheared).
void BM_ParticlesDraw500(benchmark::State& state) {
    Live live(state.range(0) != 0);
    if (state.range(0) == 2) live.emitter->setScale(1, 0.9f);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 768, 1024);
    for (auto _ : state) {
        DrawContext ctx(target);
        ctx.inMotion = true;  // a window frame
        live.scene->visit(ctx, AffineTransform::identity());
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(target);
    state.counters["live"] = live.emitter->getParticleCount();
}
BENCHMARK(BM_ParticlesDraw500)->ArgName("spinning")->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
