#include "engine/runner/BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/base/Trace.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/runner/BrowserPlatform.h"
#include "engine/runner/Session.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

FrameLoop* currentLoop = nullptr;
Session* currentSession = nullptr;
Window* currentWindow = nullptr;
bool hiddenInBackground = false;  // the page's hiding sent the game to the background

// What each frame cost, per screen: the frame steps (input, actions, timers and the game's
// drawing of its frame) and the present (the frame copied onto the canvas), in milliseconds.
struct Costs {
    std::vector<float> step, present;
};
std::map<std::string, Costs> costs;
bool firstFrameShown = false;
long loopsRun = 0;  // the page's frames that ran the loop

std::string screenName() {
    const Scene* s = Director::instance().getRunningScene();
    return s ? s->traceName() : std::string("none");
}

void frame() {
    ++loopsRun;
    const double t0 = emscripten_get_now();
    if (!currentLoop->advance()) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
        return;
    }
    const double t1 = emscripten_get_now();
    currentLoop->present();
    const double t2 = emscripten_get_now();
    Costs& c = costs[screenName()];
    if (c.step.size() < 100000) {
        c.step.push_back(float(t1 - t0));
        c.present.push_back(float(t2 - t1));
    }
    if (!firstFrameShown) {
        firstFrameShown = true;
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    }
}

// Touches: SDL gives each finger an id of the browser's; the game gets the smallest id no finger
// down uses, as a device numbers its touches.
std::map<SDL_FingerID, int> fingers;

int freeTouchId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& [finger, touch] : fingers) used = used || touch == id;
        if (!used) return id;
    }
}

void finger(const SDL_TouchFingerEvent& e, Window& w, Session& h) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.sdlWindow(), &ww, &wh);
    const Vec2 windowPoint{e.x * float(ww), e.y * float(wh)};
    Vec2 f;
    const auto it = fingers.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (it != fingers.end()) return;
        // A full-screen ad covers the game and takes the touches meant for it; the bars beside
        // the frame are not the screen.
        if (AdsPlugin::instance().isFullScreenAdVisible(h.now()) || !w.windowToFrame(windowPoint, f, false)) return;
        const int id = freeTouchId();
        fingers[e.fingerId] = id;
        h.down(Director::instance().convertToGL(f), id);
        return;
    }
    if (it == fingers.end()) return;
    const int id = it->second;
    if (!w.windowToFrame(windowPoint, f, true)) return;
    if (e.type == SDL_FINGERMOTION) {
        h.move(Director::instance().convertToGL(f), id);
    } else {
        fingers.erase(it);
        h.up(Director::instance().convertToGL(f), id);
    }
}

void syncWritableFolder() {
    EM_ASM({
        if (Module.syncWritable) Module.syncWritable();
    });
}

// SDL plays through the page's Web Audio context, which the browser lets run only once the
// player has touched the page (SDL resumes it on the first touch, key or click). While the page
// is hidden the context is suspended, so nothing plays and nothing is mixed; shown again, it runs
// again only if it ran before.
void pausePageSound(bool hidden) {
    EM_ASM(
        {
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (!ctx) return;
            if ($0) {
                if (ctx.state === 'running') {
                    Module.corvalisSoundSuspended = true;
                    ctx.suspend();
                }
            } else if (Module.corvalisSoundSuspended) {
                Module.corvalisSoundSuspended = false;
                ctx.resume();
            }
        },
        hidden ? 1 : 0);
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    Session* h = currentSession;
    if (!h) return EM_FALSE;
    // Input lands in the next frame step, as the window's does: the clock shows that step's time.
    if (e->hidden) {
        SDL_PauseAudio(1);
        pausePageSound(true);
        if (!h->isInBackground()) {
            fingers.clear();
            h->advanceBefore(h->nextFrameTime());
            h->background();
            hiddenInBackground = true;
        }
        syncWritableFolder();
    } else {
        // A page shown again may have lost its canvas's pixels: all of the frame is shown again.
        if (currentWindow) currentWindow->contentsLost();
        if (hiddenInBackground) {
            hiddenInBackground = false;
            h->advanceBefore(h->nextFrameTime());
            h->foreground();
        }
        SDL_PauseAudio(0);
        pausePageSound(false);
    }
    return EM_FALSE;
}

std::vector<std::uint32_t> canvasPixels;  // the canvas's RGBA bytes, kept between frames

}  // namespace

void presentToCanvas(const std::uint32_t* pixels, int width, int height, int pitch, const SDL_Rect* rects, int count) {
    if (width <= 0 || height <= 0) return;
    const std::size_t size = std::size_t(width) * std::size_t(height);
    if (canvasPixels.size() != size) {
        canvasPixels.assign(size, 0xFF000000u);
        rects = nullptr;  // a new canvas: all of it
    }
    const SDL_Rect whole{0, 0, width, height};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    std::uint32_t* out = canvasPixels.data();
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(0, rects[i].x), y0 = std::max(0, rects[i].y);
        const int x1 = std::min(width, rects[i].x + rects[i].w), y1 = std::min(height, rects[i].y + rects[i].h);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row =
                reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pixels) + std::ptrdiff_t(y) * pitch);
            std::uint32_t* to = out + std::size_t(y) * std::size_t(width);
            // 0xXXRRGGBB to the bytes R, G, B, 255 (the word 0xFFBBGGRR).
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = row[x];
                to[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            }
        }
        EM_ASM(
            {
                const canvas = Module.canvas;
                const c = Module.corvalisCanvas || (Module.corvalisCanvas = {});
                if (c.canvas !== canvas) {
                    c.canvas = canvas;
                    c.ctx = canvas.getContext('2d', {alpha : false});
                    c.image = null;
                }
                // A view of the module's memory, made again when the memory grew (its buffer is
                // new then) or the picture moved.
                if (!c.image || c.image.data.buffer !== HEAPU8.buffer || c.at !== $0 || c.image.width !== $1 ||
                    c.image.height !== $2) {
                    c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
                    c.at = $0;
                }
                c.ctx.putImageData(c.image, 0, 0, $3, $4, $5, $6);
            },
            out, width, height, x0, y0, x1 - x0, y1 - y0);
    }
}

void runBrowserLoop(FrameLoop& loop) {
    currentLoop = &loop;
    // This call does not return: emscripten_set_main_loop leaves it by throwing up to the page,
    // and no destructor runs, so what the callers made on the stack (the session, the window,
    // this loop) lives on in its memory. The wrappers that catch and rethrow on the way up give
    // the stack back, though, so every later call from the page (each frame, every event) would
    // write over those objects: once main is left, the stack is made to start below them again.
    EM_ASM({
        const top = stackSave();
        addOnPostRun(function() { stackRestore(top); });
    });
    // 0: at the browser's own frame rate (requestAnimationFrame).
    emscripten_set_main_loop(frame, 0, true);
}

void processBrowserEvents(Window& w, Session& h) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // While a dialog is open, the touch's mouse twin below presses its buttons.
                if (!w.isDialogOpen() || e.type == SDL_FINGERUP) finger(e.tfinger, w, h);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID && !w.isDialogOpen()) break;
                w.handleEvent(e, h);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                w.handleEvent(e, h);
                break;
            default:
                w.handleEvent(e, h);
                break;
        }
    }
}

void installBrowserPlatform(Session& h, Window& w) {
    currentSession = &h;
    currentWindow = &w;
    installBrowserPage(h, w);
    setOpenURLHandler([](const std::string& url) {
        std::fprintf(stderr, "corvalis: opening %s\n", url.c_str());
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
        return true;
    });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
}

}  // namespace engine

// Called from the page (and its test) through Module.ccall.
extern "C" {

// The game time of the last frame step: the frame the canvas shows.
EMSCRIPTEN_KEEPALIVE double corvalis_frame_time() {
    return engine::currentSession ? engine::currentSession->lastFrameTime() : 0;
}

// Stops the page's frames (1) or lets them run again (0), so that the canvas can be read at one
// known frame.
EMSCRIPTEN_KEEPALIVE void corvalis_pause(int paused) {
    if (paused) emscripten_pause_main_loop();
    else emscripten_resume_main_loop();
}

// Frame costs per screen since the last reset, as JSON: {"<screen>": {"frames": N, "step":
// {"mean", "p50", "p95", "max"}, "present": {…}}}, in milliseconds.
EMSCRIPTEN_KEEPALIVE const char* corvalis_frame_costs() {
    static std::string text;
    auto stats = [](std::vector<float> v) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (float x : v) sum += x;
        const auto at = [&](double q) { return v.empty() ? 0.0 : double(v[std::min(v.size() - 1, size_t(q * v.size()))]); };
        char buf[160];
        std::snprintf(buf, sizeof buf, "{\"mean\":%.3f,\"p50\":%.3f,\"p95\":%.3f,\"max\":%.3f}",
                      v.empty() ? 0.0 : sum / v.size(), at(0.5), at(0.95), v.empty() ? 0.0 : double(v.back()));
        return std::string(buf);
    };
    text = "{";
    for (const auto& [name, c] : engine::costs) {
        if (text.size() > 1) text += ",";
        text += "\"" + name + "\":{\"frames\":" + std::to_string(c.step.size()) + ",\"step\":" + stats(c.step) +
                ",\"present\":" + stats(c.present) + "}";
    }
    text += "}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void corvalis_reset_frame_costs() { engine::costs.clear(); }

// The page's frames so far, the game's frame steps and the window frames drawn, and the
// module's memory in bytes, as JSON: a late page frame catches up with several steps, of which
// only the one shown is drawn.
EMSCRIPTEN_KEEPALIVE const char* corvalis_frame_counts() {
    static std::string text;
    const long steps = engine::currentSession ? std::lround(engine::currentSession->lastFrameTime() * 60) : 0;
    text = "{\"loops\":" + std::to_string(engine::loopsRun) + ",\"steps\":" + std::to_string(steps) +
           ",\"draws\":" + std::to_string(engine::Renderer::instance().windowFrameVersion()) +
           ",\"memory\":" + std::to_string(std::size_t(__builtin_wasm_memory_size(0)) * 65536) + "}";
    return text.c_str();
}
}

#endif  // __EMSCRIPTEN__
