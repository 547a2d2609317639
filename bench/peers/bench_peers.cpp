// The lead over what a developer would otherwise pick, measured on every run: the same
// level-selection frame (the game's own, reached through the harness, its rays turning 1.2° a
// frame) drawn at the window's size (486 × 864) from the same decoded images three ways:
//  - by the engine, as the window draws it (the frame step included, which the others skip);
//  - by SDL2's software renderer (SDL_RenderCopyEx: nearest sampling, straight alpha);
//  - by pixman by hand (one composite per image through its inverse transform: nearest when it
//    is an unscaled translation, bilinear otherwise).
// What the engine would draw is listed by a recording pass over the scene (DrawContext's image
// list), so the peers draw exactly its images, rectangles, transforms and opacities. Counters:
// median and 99th percentile ms of one run's frames, and each peer's median over the engine's.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DrawContext.h"
#include "engine/render/Renderer.h"
#include "tests/support/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/Globals.h"
#include "tests/support/GameDriving.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 300;
constexpr int kWidth = 486, kHeight = 864;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size())) - 1))];
}

// The game from a fresh start to level selection, as a player gets there.
std::unique_ptr<Harness> toLevelSelection() {
    std::unique_ptr<Harness> h = testsupport::startGame();
    if (!testsupport::toLevelSelection(*h)) return nullptr;
    h->advance(0.5);
    return h;
}

// What the engine would draw now at the window's size.
std::vector<DrawContext::ListedImage> listFrame(cairo_surface_t* target) {
    std::vector<DrawContext::ListedImage> list;
    DrawContext ctx(target);
    ctx.setRecording(true);
    ctx.listImages(&list);
    const Size visible = Director::instance().getVisibleSize();
    if (Scene* scene = Director::instance().getRunningScene())
        scene->visit(ctx, AffineTransform::scaling(float(kWidth / visible.width), float(kHeight / visible.height)));
    return list;
}

// --- SDL2's software renderer ---------------------------------------------------------------

struct SdlPeer {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::map<cairo_surface_t*, SDL_Texture*> textures;
    ~SdlPeer() {
        for (auto& [s, t] : textures) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // A texture of the image with straight alpha, as SDL blends (made once, not timed).
    SDL_Texture* texture(cairo_surface_t* image) {
        if (auto it = textures.find(image); it != textures.end()) return it->second;
        cairo_surface_flush(image);
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        std::vector<std::uint32_t> pixels(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) + y * stride);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x], a = p >> 24;
                std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (a && a < 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
                pixels[size_t(y) * w + x] = a << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
            }
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return textures[image] = t;
    }
    void draw(const std::vector<DrawContext::ListedImage>& list) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const DrawContext::ListedImage& im : list) {
            SDL_Texture* t = texture(im.surface);
            const cairo_matrix_t& m = im.matrix;
            // Scale and turn of the matrix (SDL takes no shear); the destination rectangle is the
            // unturned one about the image's centre.
            const double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
            const double angle = std::atan2(m.yx, m.xx) * 180 / M_PI;
            double cx = im.source.size.width / 2, cy = im.source.size.height / 2;
            cairo_matrix_transform_point(&m, &cx, &cy);
            const double w = im.source.size.width * sx, h = im.source.size.height * sy;
            const SDL_Rect src{int(im.source.origin.x), int(im.source.origin.y), int(im.source.size.width), int(im.source.size.height)};
            const SDL_FRect dst{float(cx - w / 2), float(cy - h / 2), float(w), float(h)};
            const bool mirrored = m.xx * m.yy - m.xy * m.yx < 0;
            SDL_SetTextureAlphaMod(t, Uint8(std::lround(im.alpha * 255)));
            SDL_RenderCopyExF(renderer, t, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
};

// --- pixman by hand ---------------------------------------------------------------------------

struct PixmanPeer {
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                      reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(pixels)),
                                                      cairo_image_surface_get_stride(pixels));
    std::map<cairo_surface_t*, pixman_image_t*> images;
    ~PixmanPeer() {
        for (auto& [s, i] : images) pixman_image_unref(i);
        pixman_image_unref(target);
        cairo_surface_destroy(pixels);
    }
    pixman_image_t* image(cairo_surface_t* s) {
        if (auto it = images.find(s); it != images.end()) return it->second;
        cairo_surface_flush(s);
        return images[s] = pixman_image_create_bits(
                   PIXMAN_a8r8g8b8, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                   reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)), cairo_image_surface_get_stride(s));
    }
    void draw(const std::vector<DrawContext::ListedImage>& list) {
        const pixman_color_t black{0, 0, 0, 0xFFFF};
        const pixman_rectangle16_t all{0, 0, kWidth, kHeight};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, target, &black, 1, &all);
        for (const DrawContext::ListedImage& im : list) {
            pixman_image_t* src = image(im.surface);
            cairo_matrix_t inv = im.matrix;
            if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) continue;
            // Target pixel centres to image pixels, the source rectangle's corner added back.
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            t.matrix[0][0] = pixman_double_to_fixed(inv.xx);
            t.matrix[0][1] = pixman_double_to_fixed(inv.xy);
            t.matrix[0][2] = pixman_double_to_fixed(inv.x0 + im.source.origin.x);
            t.matrix[1][0] = pixman_double_to_fixed(inv.yx);
            t.matrix[1][1] = pixman_double_to_fixed(inv.yy);
            t.matrix[1][2] = pixman_double_to_fixed(inv.y0 + im.source.origin.y);
            pixman_image_set_transform(src, &t);
            const bool plain = std::fabs(std::fabs(im.matrix.xx) - 1) < 1e-4 && std::fabs(std::fabs(im.matrix.yy) - 1) < 1e-4 &&
                               std::fabs(im.matrix.xy) < 1e-4 && std::fabs(im.matrix.yx) < 1e-4;
            pixman_image_set_filter(src, plain ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
            const Rect box = intersection(deviceBounds(im.matrix, im.source.size.width, im.source.size.height),
                                          Rect(0, 0, kWidth, kHeight));
            if (isEmpty(box)) continue;
            const int x0 = int(std::floor(box.getMinX())), y0 = int(std::floor(box.getMinY()));
            const int x1 = int(std::ceil(box.getMaxX())), y1 = int(std::ceil(box.getMaxY()));
            pixman_image_t* mask = nullptr;
            if (im.alpha < 1) {
                const pixman_color_t a{0, 0, 0, std::uint16_t(im.alpha * 0xFFFF)};
                mask = pixman_image_create_solid_fill(&a);
            }
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            if (mask) pixman_image_unref(mask);
        }
    }
};

// The engine's window frame, then the same frame listed and drawn by a peer; `peer` null times
// the engine alone.
template <class Peer>
void run(benchmark::State& state, Peer* peer) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Harness> h = toLevelSelection();
        if (!h) {
            state.SkipWithError("level selection was not reached");
            return;
        }
        cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        Renderer::instance().setWindowTarget(window);
        h->setRenderEveryFrame(true);
        std::vector<double> engineMs, peerMs;
        for (int i = 0; i < kFrames; ++i) {
            auto t0 = Clock::now();
            h->stepFrames(1);
            engineMs.push_back(msSince(t0));
            if (peer) {
                const std::vector<DrawContext::ListedImage> list = listFrame(window);
                if (i == 0) peer->draw(list);  // the first draw of an image makes its texture: not timed
                t0 = Clock::now();
                peer->draw(list);
                peerMs.push_back(msSince(t0));
            }
        }
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(window);
        const double e50 = percentile(engineMs, 0.5);
        state.counters["engine_med"] = e50;
        state.counters["engine_p99"] = percentile(engineMs, 0.99);
        if (peer) {
            const double p50 = percentile(peerMs, 0.5);
            state.counters["peer_med"] = p50;
            state.counters["peer_p99"] = percentile(peerMs, 0.99);
            state.counters["peer_x_engine"] = e50 > 0 ? p50 / e50 : 0;
        }
        h.reset();
        state.ResumeTiming();
    }
}

void BM_LevelSelection_Engine(benchmark::State& state) { run<SdlPeer>(state, nullptr); }
void BM_LevelSelection_SDL2Software(benchmark::State& state) {
    SdlPeer peer;
    run(state, &peer);
}
void BM_LevelSelection_PixmanByHand(benchmark::State& state) {
    PixmanPeer peer;
    run(state, &peer);
}

}  // namespace

BENCHMARK(BM_LevelSelection_Engine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSelection_SDL2Software)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSelection_PixmanByHand)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
