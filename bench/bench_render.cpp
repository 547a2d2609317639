// Drawing cost of a frame: N sprites covering K full-screen equivalents, at the design size
// (768 × 1024) and at a 1080 × 1920 frame, next to a plain memcpy of the same pixel bytes;
// the same images under the banner's vertical squeeze and rotated; a frame like the busiest
// screen; the one stretch of the finished frame to the device frame; and the bilinear copy of a
// full-window image at a large window's scale, made whole and tile by tile, by hand and through
// cairo.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "engine/graphics/BilinearScale.h"
#include "engine/graphics/DrawContext.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A full-window picture with soft transparent edges, like the game's layered artwork.
RefPtr<Texture> artwork(int w, int h, int seed) {
    RefPtr<Texture> t = Texture::createBlank(w, h, "art" + std::to_string(seed));
    cairo_t* cr = cairo_create(t->surface());
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2 + 0.1 * seed, 0.5, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.4, 0.1 * seed, 0.85);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return t;
}

struct Frame {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> layer = Layer::create();
    std::vector<RefPtr<Texture>> textures;
    Frame() { scene->addChild(layer); }
    Sprite* add(const RefPtr<Texture>& t, Vec2 at) {
        RefPtr<Sprite> s = Sprite::createWithTexture(t);
        s->setPosition(at);
        return layer->addChild(s);
    }
};

enum class Pose { Axis, Squeezed, Squeezing, Rotated };

// K full-screen sprites on a W × H surface.
void drawFullScreens(benchmark::State& state, int w, int h, Pose pose) {
    const int k = int(state.range(0));
    Frame f;
    f.layer->setContentSize({float(w), float(h)});
    if (pose == Pose::Squeezed || pose == Pose::Squeezing) {
        // The banner squeeze: the scene layer scaled towards its top edge by the banner's share.
        f.layer->setAnchorPoint({0.5f, 1.0f});
        f.layer->setScaleY(1.0f - 150.0f / 1920.0f);
    }
    for (int i = 0; i < k; ++i) {
        f.textures.push_back(artwork(w, h, i));
        Sprite* s = f.add(f.textures.back(), {w / 2.0f, h / 2.0f});
        if (pose == Pose::Rotated) s->setRotation(3.0f + i);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    int frame = 0;
    for (auto _ : state) {
        // An animated squeeze changes every frame, so each draw filters (no scaled copy).
        if (pose == Pose::Squeezing) f.layer->setScaleY(0.9f + 0.0001f * float(++frame % 500));
        DrawContext ctx(target);
        f.scene->visit(ctx, AffineTransform::identity());
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(target);
    state.SetBytesProcessed(state.iterations() * int64_t(k) * w * h * 4);
}

void memcpyFullScreens(benchmark::State& state, int w, int h) {
    const int k = int(state.range(0));
    const size_t bytes = size_t(w) * h * 4;
    std::vector<std::vector<unsigned char>> sources(size_t(k), std::vector<unsigned char>(bytes, 7));
    std::vector<unsigned char> dest(bytes);
    for (auto _ : state) {
        for (const auto& s : sources) std::memcpy(dest.data(), s.data(), bytes);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(k) * int64_t(bytes));
}

void BM_Memcpy_768x1024(benchmark::State& s) { memcpyFullScreens(s, 768, 1024); }
void BM_Sprites_768x1024(benchmark::State& s) { drawFullScreens(s, 768, 1024, Pose::Axis); }
void BM_Memcpy_1080x1920(benchmark::State& s) { memcpyFullScreens(s, 1080, 1920); }
void BM_Sprites_1080x1920(benchmark::State& s) { drawFullScreens(s, 1080, 1920, Pose::Axis); }
void BM_SpritesSqueezed_768x1024(benchmark::State& s) { drawFullScreens(s, 768, 1024, Pose::Squeezed); }
void BM_SpritesSqueezing_768x1024(benchmark::State& s) { drawFullScreens(s, 768, 1024, Pose::Squeezing); }
void BM_SpritesRotated_768x1024(benchmark::State& s) { drawFullScreens(s, 768, 1024, Pose::Rotated); }

BENCHMARK(BM_Memcpy_768x1024)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites_768x1024)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_1080x1920)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites_1080x1920)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSqueezed_768x1024)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesSqueezing_768x1024)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesRotated_768x1024)->Arg(8)->Unit(benchmark::kMillisecond);

// Many small sprites (buttons, tools, dots): N sprites of 96 × 96 covering K screens in all.
void BM_SmallSprites_768x1024(benchmark::State& state) {
    const int n = int(state.range(0));
    Frame f;
    f.textures.push_back(artwork(96, 96, 1));
    for (int i = 0; i < n; ++i) f.add(f.textures[0], {float(48 + (i * 97) % 672), float(48 + (i * 131) % 928)});
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 768, 1024);
    for (auto _ : state) {
        DrawContext ctx(target);
        f.scene->visit(ctx, AffineTransform::identity());
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(target);
    state.counters["screens"] = double(n) * 96 * 96 / (768.0 * 1024);
}
BENCHMARK(BM_SmallSprites_768x1024)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The busiest screen (the spa): background, five full-window face layers, the face snapshot,
// the mask, 70 hidden dots, a dozen blemishes, 40 tool icons (most on pages off screen), with
// and without the banner squeeze. Renderer::renderFrame, so clearing is included.
void busiest(benchmark::State& state, bool squeezed) {
    Director::instance().reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer);
    if (squeezed) {
        layer->setAnchorPoint({0.5f, 1.0f});
        layer->setScaleY(1.0f - 150.0f / 1920.0f);
    }
    std::vector<RefPtr<Texture>> keep;
    auto add = [&](const RefPtr<Texture>& t, Vec2 at, int z = 0) {
        RefPtr<Sprite> s = Sprite::createWithTexture(t);
        s->setPosition(at);
        layer->addChild(s, z);
        return s.get();
    };
    for (int i = 0; i < 7; ++i) keep.push_back(artwork(768, 1024, i));
    for (int i = 0; i < 7; ++i) add(keep[size_t(i)], {384, 512}, i == 0 ? 0 : 1);
    keep.push_back(artwork(40, 40, 2));
    for (int i = 0; i < 70; ++i) add(keep.back(), {float(280 + (i * 7) % 280), float(370 + (i * 11) % 350)}, -2);
    for (int i = 0; i < 12; ++i) add(keep.back(), {float(300 + i * 20), float(500 + (i % 3) * 40)}, 2);
    keep.push_back(artwork(130, 130, 3));
    for (int page = 0; page < 5; ++page)
        for (int i = 0; i < 8; ++i) add(keep.back(), {float(page * 768 + 60 + i * 90), 90.0f}, 3);
    Director::instance().runWithScene(scene);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Renderer::instance().renderFrame());
        benchmark::ClobberMemory();
    }
    Director::instance().reset();
}
void BM_BusiestScreen(benchmark::State& s) { busiest(s, false); }
void BM_BusiestScreenSqueezed(benchmark::State& s) { busiest(s, true); }
BENCHMARK(BM_BusiestScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestScreenSqueezed)->Unit(benchmark::kMillisecond);

// The finished frame stretched once onto the device frame (a shot, the window).
void BM_PresentTo1080x1920(benchmark::State& state) {
    Director::instance().reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Texture> art = artwork(768, 1024, 1);
    RefPtr<Sprite> s = Sprite::createWithTexture(art);
    s->setPosition(384, 512);
    scene->addChild(s);
    Director::instance().runWithScene(scene);
    Renderer::instance().renderFrame();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1080, 1920);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        Renderer::instance().present(cr, 1080, 1920);
        cairo_destroy(cr);
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(target);
    Director::instance().reset();
}
BENCHMARK(BM_PresentTo1080x1920)->Unit(benchmark::kMillisecond);

// The copy of a 768 × 1024 image at a window's scale, as image drawing makes it for a full-window
// picture: arguments (copy: 0 648 × 864, 1 1080 × 1440, 2 1440 × 1920, 3 1440 × 1770, the last
// under the banner's squeeze; made: 0 whole, 1 tile by tile; 1 by hand, 0 through cairo).
void BM_ScaledCopy(benchmark::State& state) {
    static const int sizes[][2] = {{648, 864}, {1080, 1440}, {1440, 1920}, {1440, 1770}};
    const int cw = sizes[state.range(0)][0], ch = sizes[state.range(0)][1];
    const bool tiled = state.range(1) != 0;
    bilinear::setUse(state.range(2) != 0 ? bilinear::Use::Always : bilinear::Use::Never);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, cw / 768.0, ch / 1024.0);
    // Sixteen images in turn (48 MB), so that the image is not in the cache as it would not be
    // in the game.
    std::vector<RefPtr<Texture>> arts;
    for (int i = 0; i < 16; ++i) arts.push_back(artwork(768, 1024, i % 3));
    std::size_t next = 0;
    for (auto _ : state) {
        cairo_surface_t* image = arts[next++ % arts.size()]->surface();
        cairo_surface_t* copy = tiled ? SurfaceCache::tiledCopy(image, cw, ch, m)
                                      : SurfaceCache::filteredCopy(image, CAIRO_FORMAT_ARGB32, cw, ch, m);
        benchmark::DoNotOptimize(copy);
        cairo_surface_destroy(copy);
    }
    bilinear::setUse(bilinear::Use::Never);
    state.counters["Mpx"] = double(cw) * ch / 1e6;
}
BENCHMARK(BM_ScaledCopy)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
