// The drawing side of nodes. A DrawContext is one cairo target (the frame or a render target's
// image) seen in design points: origin bottom-left, y up, one point per pixel. Node types draw
// through the free functions below, so the scene graph never touches cairo state directly.
#pragma once

#include <cstddef>
#include <vector>

#include <cairo.h>

#include "engine/base/Geometry.h"

namespace engine {

class Sprite;
struct BlendFunc;

class DrawContext {
public:
    // Draws onto `surface` (an image surface); its pixel height turns design y-up into the
    // surface's y-down.
    explicit DrawContext(cairo_surface_t* surface);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Design-to-surface matrix composed with `t` (node space to design).
    cairo_matrix_t deviceMatrix(const AffineTransform& t) const;
    // cairo refuses a matrix it cannot invert and the context stays broken after, so callers
    // that set a matrix themselves check it first (a node scaled to 0 collapses its matrix).
    static bool isDrawable(const cairo_matrix_t& m);
    // The surface rectangle (pixels) the current clip leaves; empty when all is clipped away.
    const Rect& clipBounds() const { return clip_; }

    // Statistics for benchmarks and tests: images composited and images skipped as off-target.
    int drawn = 0, culled = 0;

private:
    friend void pushClip(DrawContext&, const Rect&, const AffineTransform&);
    friend void popClip(DrawContext&);
    cairo_t* cr_;
    int width_, height_;
    Rect clip_;
    std::vector<Rect> clipStack_;
};

// One image (or a sub-rectangle of one) drawn over a node's content rectangle.
struct ImageDraw {
    cairo_surface_t* surface = nullptr;
    Rect source;          // sub-rectangle in image pixels (origin top-left, y down)
    Size size;            // node content size it covers (normally source.size)
    bool flipX = false, flipY = false;
    float alpha = 1;      // 0..1, the node's opacity
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
};

// Composites an image under `nodeToDesign`. Axis-aligned unit-scale draws (translations and
// flips) snap to whole pixels and sample nearest, which keeps cairo on its copy-speed path;
// any real scale or rotation samples bilinear.
// A large image drawn at one steady axis-aligned scale (the banner's squeeze) is scaled once
// and then composited like an unscaled one.
void drawImage(DrawContext& ctx, const ImageDraw& image, const AffineTransform& nodeToDesign);
// Drops what drawing keeps derived from an image (its scaled copy): call after changing pixels.
void imageChanged(cairo_surface_t* image);

// One particle: its texture centred on `x, y` (design points), its image pixels mapped by the
// linear part `a b c d` (image x right, y up, into design), tinted by `color`.
struct ParticleQuad {
    float x, y;
    float a, b, c, d;
    float r, g, bl, alpha;
};

// The brightness of a grey image as an A8 mask, made once and kept with the image; null for an
// image with colour. Grey particle textures are tinted through it (the tint multiplies white,
// and black-backed textures meant for additive blending come out right); coloured ones are
// drawn as themselves, faded by the particle's alpha.
cairo_surface_t* brightnessMask(cairo_surface_t* image);

// Draws particles with one texture. With a `mask` (an A8 image of the texture's brightness) each
// particle is its colour painted through the mask; without, the image itself faded by alpha.
void drawParticles(DrawContext& ctx, cairo_surface_t* image, cairo_surface_t* mask, const ParticleQuad* quads,
                   size_t count, cairo_operator_t op);

// The cairo operator for a blend function: erase is DEST_OUT, additive is ADD, the rest OVER.
cairo_operator_t operatorFor(const BlendFunc& blend);

void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign);

}  // namespace engine

namespace engine {

// Clipping for nodes that clip their children (the scroll list): intersects the current clip
// with `rect` (node space) under `nodeToDesign`; pops restore the previous clip.
void pushClip(DrawContext& ctx, const Rect& rect, const AffineTransform& nodeToDesign);
void popClip(DrawContext& ctx);

}  // namespace engine
