// Frame cost of the real screens: the game itself, driven by scripted touches through the
// harness to each screen at its busiest, timed one whole window frame at a time as the window
// runs it: the frame step, the frame drawn at the window's size straight into the window's
// pixels, and the ad overlays over them (all but SDL handing the pixels to the X server). The
// window is 486 × 864 (the default of a 1080 × 1920 frame) or, with the argument 1, 648 × 864
// (the design's 3:4 shape); arguments 2 and 3 are large windows, 1080 × 1440 and 1440 × 1920.
// Beside each, in the same run, a memcpy of that window frame's bytes ("x_memcpy" divides by it)
// and of the pixel bytes the frame covers at design size (the clear and every visible image,
// clipped to the screen: "screens"); the stretch of a 1080 × 1920 shot is timed apart, after the
// frames (only shots pay it).
//
// The window has its size from the game's start and every frame on the way to a screen is drawn
// into it (untimed), as a player meets the screen: its images were first drawn, decoded and
// copied at the window's scale during the fade into it. CORVALIS_BENCH_SIZED_ON_ARRIVAL=1 sizes
// the window only once the screen is reached, as this bench did at first: the first timed frames
// then meet a new size and images never drawn before (what a resized window meets).
//
// Counters are in milliseconds: median and 99th percentile of the frames of one run.
//
// BENCH_SCALED_COPIES=hand makes the scaled copies by hand where that measured faster alone
// (engine/graphics/BilinearScale.h), =always all it can; unset, through cairo, as the game does.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/BilinearScale.h"
#include "engine/render/Renderer.h"
#include "engine/runner/FrameImage.h"
#include "engine/runner/Process.h"
#include "tests/support/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/GameRegistration.h"
#include "game/app/AppShell.h"
#include "game/app/Globals.h"
#include "game/spa/SpaView.h"
#include "tests/support/GameDriving.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;
constexpr Size kShotFrame{1080, 1920};
// The window's pixels: 486 × 864 (0.45 of the 1080 × 1920 frame), 648 × 864 (3:4), and the
// large windows players have: 1080 × 1440 (maximised on a 1440-line screen) and 1440 × 1920.
struct WindowSize {
    int w, h;
};
constexpr WindowSize kWindows[] = {{486, 864}, {648, 864}, {1080, 1440}, {1440, 1920}};

// The heap as the program sets it up (large buffers given back when freed), so that a frame that
// makes a large surface pays here what it pays in the program.
const bool heapAsInTheProgram = (returnLargeBuffersWhenFreed(), true);

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// CPU time of this thread in ms: on a shared machine, what a frame cost without the time the
// core was taken away.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size())) - 1));
    return v[i];
}

using testsupport::Box;
using testsupport::findNode;
using testsupport::screenRunning;
using testsupport::tapOn;

std::optional<Box> boxOf(Harness& h, const std::string& name) { return testsupport::boxOnScreen(h, name); }

// Frame steps in which a scene was built (its "enter"), by scene, and the slowest step of all,
// while stepping towards a screen; only BM_SceneBuild reads them.
std::map<std::string, std::vector<double>> buildMs;
double slowestStepMs = 0;

// One frame step, timed, with the builds it ran.
void timedStep(Harness& h) {
    const std::size_t mark = h.traceMark();
    const auto t0 = Clock::now();
    h.stepFrames(1);
    const double ms = msSince(t0);
    slowestStepMs = std::max(slowestStepMs, ms);
    for (const Json& e : h.traceSince(mark, "scene"))
        if (e.value("phase", "") == "enter") buildMs[e.value("name", "")].push_back(ms);
}

std::unique_ptr<Harness> startGame(bool drawEveryFrame = false) { return testsupport::startGame({}, drawEveryFrame); }

// Title, loading screen and fades, as a player goes, each step timed: false if level selection
// never runs.
bool toLevelSelection(Harness& h) {
    if (!testsupport::toLevelSelection(h, [&h] { timedStep(h); })) return false;
    h.advance(0.1);
    return true;
}

// From level selection: arrows to the card, a tap on it, on until the scene takes input.
bool toActivity(Harness& h, int level, const std::string& scene) {
    if (!testsupport::toLevel(h, level, scene, 600, [&h] { timedStep(h); })) return false;
    h.advance(1.05);
    return true;
}

// Bytes of the pixels a frame covers: the clear, then every visible image's on-screen box.
double coveredBytes(const Node* n, Size design) {
    if (!n || !n->isVisible()) return 0;
    double sum = 0;
    const bool image = dynamic_cast<const Sprite*>(n) || dynamic_cast<const RenderTarget*>(n);
    if (image) {
        const Size s = n->getContentSize();
        const Vec2 c[4] = {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({s.width, 0}),
                           n->convertToWorldSpace({0, s.height}), n->convertToWorldSpace({s.width, s.height})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vec2& p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const double w = std::clamp(x1, 0.0f, design.width) - std::clamp(x0, 0.0f, design.width);
        const double hgt = std::clamp(y1, 0.0f, design.height) - std::clamp(y0, 0.0f, design.height);
        sum += std::max(0.0, w) * std::max(0.0, hgt) * 4;
    }
    for (const RefPtr<Node>& c : n->getChildren()) sum += coveredBytes(c.get(), design);
    return sum;
}

double frameCoveredBytes() {
    const Size design = Director::instance().getVisibleSize();
    double sum = design.width * design.height * 4;  // the clear
    const Director::Fade fade = Director::instance().currentFade();
    Scene* scene = fade.incoming && fade.elapsed >= fade.duration / 2 ? fade.incoming
                                                                       : Director::instance().getRunningScene();
    return sum + coveredBytes(scene, design);
}

// memcpy of `bytes` between two buffers as large as the biggest frame measured.
double memcpyMs(size_t bytes) {
    static std::vector<unsigned char> from(size_t(64) << 20, 1), to(size_t(64) << 20);
    bytes = std::min(bytes, from.size());
    const auto t0 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return msSince(t0);
}

struct Samples {
    std::vector<double> frame, cpu, memcpy, covered, coveredMemcpy, shot;
    int undrawn = 0;
    int limited = 0;  // frames drawn only where they changed (damage)
};

// The window's pixels, which the renderer draws into as it does into the window surface.
struct WindowPixels {
    explicit WindowPixels(WindowSize size)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.w, size.h)), w(size.w), h(size.h) {
        Renderer::instance().setWindowTarget(surface);
        // CORVALIS_WHOLE_FRAMES=1 draws every window frame whole, as before damage drawing.
        const char* whole = std::getenv("CORVALIS_WHOLE_FRAMES");
        Renderer::instance().setDamageDrawing(!(whole && *whole && *whole != '0'));
    }
    ~WindowPixels() {
        if (Renderer::instance().windowTarget() == surface) Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    int w, h;
};

// The window sized only once the screen is reached (CORVALIS_BENCH_SIZED_ON_ARRIVAL=1).
bool sizedOnArrival() {
    const char* v = std::getenv("CORVALIS_BENCH_SIZED_ON_ARRIVAL");
    return v && *v && *v != '0';
}

// The window of a run: from the game's start (every frame drawn into it from then on), or made
// by `arrive` once the screen is reached.
struct RunWindow {
    RunWindow(Harness& h, WindowSize size) : size(size), harness(h) {
        if (!sizedOnArrival()) arrive();
    }
    WindowPixels& arrive() {
        if (!pixels) {
            pixels.emplace(size);
            harness.setRenderEveryFrame(true);
        }
        return *pixels;
    }
    WindowSize size;
    Harness& harness;
    std::optional<WindowPixels> pixels;
};

// One window frame: the step with its draw into the window's pixels, then the ads over them (the
// window's own work but for the hand-over to the X server); and the memcpy bounds.
void measureFrame(Harness& h, WindowPixels& win, Samples& s) {
    const std::uint64_t drawnBefore = Renderer::instance().windowFrameVersion();
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuMs();
    h.stepFrames(1);  // the step, then the draw (the window's render hook draws every frame)
    cairo_t* cr = cairo_create(win.surface);
    cairo_scale(cr, win.w / kShotFrame.width, win.h / kShotFrame.height);
    drawAdsOver(cr, kShotFrame, h.now());
    cairo_destroy(cr);
    cairo_surface_flush(win.surface);
    // As the window does: what the ads cover is drawn again with the next frame.
    const Rect ads = adsOverBox(kShotFrame, h.now());
    const float sx = float(win.w) / kShotFrame.width, sy = float(win.h) / kShotFrame.height;
    Renderer::instance().windowTargetDrawnOver(pixelBoxOf(
        {ads.origin.x * sx, ads.origin.y * sy, ads.size.width * sx, ads.size.height * sy}, 1, {0, 0, win.w, win.h}));
    if (!Renderer::instance().takeWindowDamage().whole) ++s.limited;
    s.frame.push_back(msSince(t0));
    s.cpu.push_back(threadCpuMs() - cpu0);
    if (Renderer::instance().windowFrameVersion() == drawnBefore) ++s.undrawn;

    s.memcpy.push_back(memcpyMs(size_t(win.w) * size_t(win.h) * 4));
    const double bytes = frameCoveredBytes();
    s.covered.push_back(bytes);
    s.coveredMemcpy.push_back(memcpyMs(size_t(bytes)));
}

// The stretch of a 1080 × 1920 shot of the screen as it stands (drawn at design size first).
void measureShots(Harness& h, Samples& s) {
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kShotFrame.width), int(kShotFrame.height));
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        Renderer::instance().renderFrame(false);
        cairo_t* cr = cairo_create(shot);
        drawFrameAsShown(cr, kShotFrame, h.now());
        cairo_destroy(cr);
        cairo_surface_flush(shot);
        s.shot.push_back(msSince(t0));
    }
    cairo_surface_destroy(shot);
}

void report(benchmark::State& state, const Samples& s) {
    // A still frame is left as it was (and costs little); a screen never drawn measures nothing.
    if (s.undrawn == int(s.frame.size())) state.SkipWithError("no frame was drawn");
    state.counters["undrawn"] = s.undrawn;
    state.counters["in_part"] = s.limited;
    const double f50 = percentile(s.frame, 0.5), m50 = percentile(s.memcpy, 0.5);
    state.counters["window_med"] = f50;
    state.counters["window_p99"] = percentile(s.frame, 0.99);
    state.counters["cpu_med"] = percentile(s.cpu, 0.5);
    state.counters["cpu_x_memcpy"] = m50 > 0 ? percentile(s.cpu, 0.5) / m50 : 0;
    state.counters["memcpy_med"] = m50;
    state.counters["x_memcpy"] = m50 > 0 ? f50 / m50 : 0;
    state.counters["screens"] = percentile(s.covered, 0.5) / (768.0 * 1024 * 4);
    state.counters["screens_memcpy"] = percentile(s.coveredMemcpy, 0.5);
    state.counters["shot_med"] = percentile(s.shot, 0.5);
}

// A screen reached by `setUp` and kept busy by `drive` (input between frames, called with the
// frame's index), measured over `frames` frames; `check`, if given, says after the last frame
// whether the screen stayed in the state being measured (an empty string when it did).
void screen(benchmark::State& state, const std::function<bool(Harness&)>& setUp,
            const std::function<void(Harness&, int)>& drive, int frames = kFrames,
            const std::function<std::string(Harness&)>& check = nullptr) {
    const WindowSize size = kWindows[state.range(0)];
    state.SetLabel(std::to_string(size.w) + "x" + std::to_string(size.h));
    if (const char* copies = std::getenv("BENCH_SCALED_COPIES"))
        bilinear::setUse(std::strcmp(copies, "hand") == 0     ? bilinear::Use::WhereFaster
                         : std::strcmp(copies, "always") == 0 ? bilinear::Use::Always
                                                              : bilinear::Use::Never);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Harness> h = startGame();
        RunWindow run(*h, size);
        if (!setUp(*h)) {
            state.SkipWithError(("the screen was not reached: " + screenRunning(*h) + " " +
                                 h->dump().at("globals").dump()).c_str());
            return;
        }
        WindowPixels& window = run.arrive();
        Samples s;
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i) {
            if (drive) drive(*h, i);
            measureFrame(*h, window, s);
        }
        state.PauseTiming();
        measureShots(*h, s);
        report(state, s);
        if (check)
            if (const std::string why = check(*h); !why.empty()) state.SkipWithError(why.c_str());
        h.reset();
        state.ResumeTiming();
    }
}

// The first thumbnail of list `c` that lies inside the list's window and carries no ad badge.
std::optional<Vec2> freeThumbInView(Harness& h, int c) {
    const Json d = h.dump();
    const std::string idx = "[" + std::to_string(c) + "]";
    const Json* list = findNode(d.at("scene"), "Thumb_Scroll" + idx);
    if (!list) return std::nullopt;
    const Json& lb = list->at("box");
    const float top = lb[1].get<float>(), bottom = top + lb[3].get<float>();
    for (int i = 0; i < 40; ++i) {
        const std::string k = idx + "[" + std::to_string(i) + "]";
        const Json* t = findNode(*list, "Thumb_Btn" + k);
        if (!t) break;
        const Json* badge = findNode(*list, "Ads_Logo" + k);
        if (badge && badge->value("visible", true)) continue;
        const Json& b = t->at("box");
        const float y = b[1].get<float>(), hgt = b[3].get<float>();
        if (y >= top && y + hgt <= bottom) return Vec2{b[0].get<float>() + b[2].get<float>() / 2, y + hgt / 2};
    }
    return std::nullopt;
}

// A list kept scrolling (a drag up or down every second, the fling in between) and a free
// thumbnail tapped every half second: on with its bursts, off, on again.
void scrollAndTap(Harness& h, int i, int list) {
    if (i % 60 == 0) {
        const std::optional<Box> b = boxOf(h, "Thumb_Scroll[" + std::to_string(list) + "]");
        if (b) {
            const float x = b->centre().x, mid = b->centre().y, dy = (i / 60) % 2 ? 200.0f : -200.0f;
            h.beginDrag({x, mid - dy / 2}, {x, mid + dy / 2}, 0.3);
        }
    }
    if (i % 30 == 25)
        if (const std::optional<Vec2> p = freeThumbInView(h, list)) h.tap(*p);
}

void BM_Title(benchmark::State& state) {
    screen(state, [](Harness& h) { h.advanceTo(1.5); return screenRunning(h) == "Main_Screen"; }, nullptr);
}

void BM_LevelSelection(benchmark::State& state) { screen(state, toLevelSelection, nullptr); }

void BM_SpaAtRest(benchmark::State& state) {
    screen(state, [](Harness& h) { return toLevelSelection(h) && toActivity(h, 1, "SpaView"); }, nullptr);
}

// The spa's layer in the running scene.
SpaView* spaView() {
    Scene* s = Director::instance().getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<SpaView*>(s->getChildren()[0].get()) : nullptr;
}

// The design point of a node's position in its parent.
Vec2 designPointOf(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

// The finger down on an icon of the spa for one frame.
bool pickUp(Harness& h, const std::string& icon) {
    const std::optional<Box> b = boxOf(h, icon);
    if (!b) return false;
    h.down(b->centre(), 0);
    h.stepFrames(1);
    SpaView* v = spaView();
    return v && v->isToolPicked;
}

// The stroke of BM_SpaMidRub: along the cheeks, 20 units a frame, back and forth (the stroke
// erases the snapshot under it and rubs the dots it passes, but not all seventy: the step never
// completes).
constexpr float kRubFrom = 300, kRubTo = 500, kRubY = 560, kRubStep = 20;

Vec2 rubPoint(int i) {
    const int n = int((kRubTo - kRubFrom) / kRubStep);  // moves one way
    const int k = i % (2 * n);
    return {kRubFrom + kRubStep * float(k < n ? k : 2 * n - k), kRubY};
}

// The soap held and rubbed over the face every frame: the foam mask erased into the face
// snapshot along the stroke, the emitters running.
void BM_SpaMidRub(benchmark::State& state) {
    screen(state,
           [](Harness& h) {
               if (!toLevelSelection(h) || !toActivity(h, 1, "SpaView") || !pickUp(h, "Panel_Soap")) return false;
               h.move(rubPoint(0), 0);
               h.stepFrames(1);
               return spaView()->Tool_No == 1;
           },
           [](Harness& h, int i) { h.move(rubPoint(i + 1), 0); }, kFrames,
           [](Harness&) -> std::string {
               const SpaView* v = spaView();
               if (!v || !v->isToolPicked || v->Tool_No != 1) return "the soap was not held to the end";
               if (v->Rub_Count >= 70) return "the soap's step completed during the timed frames";
               return "";
           });
}

// Page 4, the steamer held still on the face with its steam running. It completes after 5.0 s
// held, so the timed frames stop at 4.4 s of holding (264 frames).
void BM_SpaSteamer(benchmark::State& state) {
    screen(state,
           [](Harness& h) {
               if (!toLevelSelection(h) || !toActivity(h, 1, "SpaView")) return false;
               for (int turns = 0; turns < 8 && spaView() && spaView()->Layer_No < 4; ++turns) {
                   tapOn(h, "Next_Arrow");
                   h.advance(0.9);
               }
               SpaView* v = spaView();
               if (!v || v->Layer_No != 4 || !pickUp(h, "Panel_Steamer")) return false;
               h.move(designPointOf(v->Face_Mask), 0);
               h.stepFrames(1);
               return v->Tool_No == 15 && v->Steam_Particle->isActive();
           },
           nullptr, 264,
           [](Harness&) -> std::string {
               const SpaView* v = spaView();
               if (!v || v->Tool_No != 15 || !v->Steam_Particle->isActive())
                   return "the steamer did not steam to the end (its step completed?)";
               return "";
           });
}

void BM_MakeupScrollAndBursts(benchmark::State& state) {
    screen(state, [](Harness& h) { return toLevelSelection(h) && toActivity(h, 2, "MackUpView"); },
           [](Harness& h, int i) { scrollAndTap(h, i, 0); });
}

void BM_DressUpScrollAndBursts(benchmark::State& state) {
    screen(state,
           [](Harness& h) {
               if (!toLevelSelection(h) || !toActivity(h, 3, "DressUpView")) return false;
               const std::optional<Box> icon = boxOf(h, "Panal_Tool[1]");
               if (icon) h.tap(icon->centre());
               h.advance(0.5);
               return true;
           },
           [](Harness& h, int i) { scrollAndTap(h, i, 1); });
}

// The frames drawn while a fade runs, but not the step that builds the next screen (that is
// BM_SceneBuild's), over as many runs from the game's start as it takes: `go` drives the game
// through its fades, calling the step it is given for every frame from the tap that starts them.
void fadeFrames(benchmark::State& state, const std::function<bool(Harness&, const std::function<void()>&)>& go) {
    const WindowSize size = kWindows[state.range(0)];
    state.SetLabel(std::to_string(size.w) + "x" + std::to_string(size.h));
    for (auto _ : state) {
        Samples s;
        while (int(s.frame.size()) < kFrames) {
            std::unique_ptr<Harness> h = startGame();
            RunWindow run(*h, size);
            auto step = [&] {
                WindowPixels& window = run.arrive();
                Samples one;
                const std::size_t mark = h->traceMark();
                measureFrame(*h, window, one);
                if (!Director::instance().isInTransition()) return;
                for (const Json& e : h->traceSince(mark, "scene"))
                    if (e.value("phase", "") == "enter") return;
                s.frame.push_back(one.frame[0]);
                s.cpu.push_back(one.cpu[0]);
                s.limited += one.limited;
                s.memcpy.push_back(one.memcpy[0]);
                s.covered.push_back(one.covered[0]);
                s.coveredMemcpy.push_back(one.coveredMemcpy[0]);
                s.undrawn += one.undrawn;
            };
            if (!go(*h, step)) {
                state.SkipWithError(("the fades did not end where they should: " + screenRunning(*h)).c_str());
                return;
            }
        }
        report(state, s);
    }
}

// The fades from the title to the loading screen and on to level selection.
void BM_Fade(benchmark::State& state) {
    fadeFrames(state, [](Harness& h, const std::function<void()>& step) {
        h.advanceTo(1.5);
        return tapOn(h, "Play_Btn") && testsupport::stepUntilRunning(h, "Level_Screen", 600, step);
    });
}

// The fade from level selection into the spa, from the tap on its card (the spa's images first
// shown in the window in its second half).
void BM_FadeToSpa(benchmark::State& state) {
    fadeFrames(state, [](Harness& h, const std::function<void()>& step) {
        return toLevelSelection(h) && testsupport::toLevel(h, 1, "SpaView", 600, step);
    });
}

// From nothing to the first frame drawn: the engine reset, the game's start-up (the title built,
// its images decoded from a warm disk cache) and the first step with its draw.
void BM_ColdStart(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<Harness> h = startGame(true);
        h->stepFrames(1);
        ms.push_back(msSince(t0));
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
    state.counters["start_med"] = percentile(ms, 0.5);
    state.counters["start_max"] = percentile(ms, 1.0);
}

// The frame step (with its draw) in which each screen is built, on the way a player goes to each
// activity; and the slowest frame step of the whole way.
void BM_SceneBuild(benchmark::State& state) {
    buildMs.clear();
    slowestStepMs = 0;
    for (auto _ : state) {
        for (int level = 1; level <= 3; ++level) {
            std::unique_ptr<Harness> h = startGame(true);
            const char* scene[] = {"", "SpaView", "MackUpView", "DressUpView"};
            if (!toLevelSelection(*h) || !toActivity(*h, level, scene[level])) {
                state.SkipWithError("an activity was not reached");
                return;
            }
        }
    }
    for (const auto& [name, v] : buildMs) state.counters["build_" + name] = percentile(v, 0.5);
    state.counters["slowest_step"] = slowestStepMs;
}

}  // namespace

BENCHMARK(BM_ColdStart)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Title)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fade)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadeToSpa)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSelection)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaAtRest)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaMidRub)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaSteamer)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupScrollAndBursts)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressUpScrollAndBursts)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
