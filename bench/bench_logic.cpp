// The logic step: one Director::step without drawing, over a scene the size of a busy activity —
// 500 nodes, 200 running actions and 50 timers. Aim: under 50 µs a step on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/action/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/base/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Builds a scene tree loaded with endless actions and timers, then times the director stepping it
// at 60 steps a second without drawing. The fixture is built before the timed loop, so its cost
// stays out of the result. It works through the Director, Trace and ActionManager singletons, so
// only one fixture can be alive at a time. Timer callbacks hold a pointer into the fixture, so it
// must stay in place while the scene runs.
struct BusyScene {
    RefPtr<Scene> scene = Scene::create();
    long timerCalls = 0;

    BusyScene(int nodes, int actions, int timers) {
        Director::instance().reset();
        Trace::instance().setRecording(false);
        // Ten panels of fifty children, the way screens group their sprites.
        std::vector<Node*> all;
        Node* panel = nullptr;
        for (int i = 0; i < nodes; ++i) {
            RefPtr<Node> n = i % 50 == 0 ? Node::create() : RefPtr<Node>(Sprite::create());
            n->setName("N" + std::to_string(i));
            n->setPosition(float(i % 768), float(i % 1024));
            n->setContentSize({40, 40});
            // Indices 0, 50, 100 and so on hang from the scene and become the current panel; the
            // 49 after each go under it. The tree keeps the nodes alive once n goes out of scope.
            Node* raw = (i % 50 == 0 || !panel) ? scene->addChild(n, i % 7) : panel->addChild(n, i % 5);
            if (i % 50 == 0) panel = raw;
            all.push_back(raw);
        }
        // A mix of what the game runs: pulses, slides with easing, spins, fades, sequences.
        for (int i = 0; i < actions; ++i) {
            // Odd indices only: with 500 nodes and 200 actions this picks 1, 3 up to 399, so no
            // panel and no node twice. The node count must not be zero.
            Node* n = all[size_t(i * 2 + 1) % all.size()];
            switch (i % 4) {
                case 0:
                    n->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));
                    break;
                case 1:
                    // The two moves cancel out, so endless repeats do not carry the node away.
                    n->runAction(RepeatForever::create(Sequence::create(EaseBackOut::create(MoveBy::create(0.8f, {30, 0})),
                                                                        EaseBackIn::create(MoveBy::create(0.8f, {-30, 0})))));
                    break;
                case 2: n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360))); break;
                default:
                    n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.4f, 120), FadeTo::create(0.4f, 255),
                                                                        CallFunc::create([] {}))));
                    break;
            }
        }
        // Per-frame updates (every scene's viewScale) and one-shot timers that schedule themselves again.
        for (int i = 0; i < timers; ++i) {
            Node* n = all[size_t(i * 7) % all.size()];
            if (i % 2 == 0) {
                n->schedule("tick" + std::to_string(i), [this](float) { ++timerCalls; });
            } else {
                const std::string key = "once" + std::to_string(i);
                // A named functor, unlike a lambda, can hand a new copy of itself to the scheduler
                // under the same key.
                struct Again {
                    Node* n;
                    std::string key;
                    long* calls;
                    void operator()(float) const {
                        ++*calls;
                        n->scheduleOnce(key, Again{n, key, calls}, 0.25f);
                    }
                };
                n->scheduleOnce(key, Again{n, key, &timerCalls}, 0.25f);
            }
        }
        Director::instance().runWithScene(scene);
    }
    ~BusyScene() {
        // Runs before the members are destroyed, so timerCalls still exists while the scene is
        // being dropped.
        Director::instance().reset();
        Trace::instance().setRecording(true);
        Trace::instance().clear();
    }
};

void BM_LogicStep(benchmark::State& state) {
    BusyScene busy(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    Director& director = Director::instance();
    const long before = busy.timerCalls;
    for (auto _ : state) director.step(1.0f / 60);
    // Averaged per step: the 25 per-frame timers, plus 25 one-shots that each wait 0.25 s, or
    // about 15 steps.
    state.counters["timers_per_step"] = benchmark::Counter(double(busy.timerCalls - before), benchmark::Counter::kAvgIterations);
    state.counters["actions"] = double(ActionManager::instance().size());
}

}  // namespace

// Nodes, actions and timers, in that order.
BENCHMARK(BM_LogicStep)->Args({500, 200, 50})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
