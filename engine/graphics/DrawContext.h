// The drawing side of nodes. A DrawContext is one cairo target (the frame or a render target's
// image) seen in design points: origin bottom-left, y up, one point per pixel. Node types draw
// through the drawing functions (ImageDraw.h, ParticleDraw.h) and the clips below, so the scene
// graph never touches cairo state directly.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <cairo.h>

#include "engine/base/Geometry.h"

namespace engine {

class DrawContext {
public:
    // Draws onto `surface` (an image surface); its pixel height turns design y-up into the
    // surface's y-down.
    explicit DrawContext(cairo_surface_t* surface);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    // The surface drawn on.
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Design-to-surface matrix composed with `t` (node space to design).
    cairo_matrix_t deviceMatrix(const AffineTransform& t) const;
    // cairo refuses a matrix it cannot invert and the context stays broken after, so callers
    // that set a matrix themselves check it first (a node scaled to 0 collapses its matrix).
    static bool isShowable(const cairo_matrix_t& m);
    // The surface rectangle (pixels) the current clip leaves; empty when all is clipped away.
    const Rect& clipBounds() const { return clip_; }

    // Statistics for benchmarks and tests: images composited and images skipped as off-target.
    int drawn = 0, culled = 0;

private:
    friend void pushClip(DrawContext&, const std::function<void(cairo_t*)>&, const AffineTransform&);
    friend void pushClip(DrawContext&, const Rect&, const AffineTransform&);
    friend void popClip(DrawContext&);
    struct Clip {
        cairo_matrix_t matrix;
        cairo_path_t* path;  // in the space of `matrix`; null: everything clipped away
        Rect previous;
    };
    void pushClipPath(const std::function<void(cairo_t*)>& trace, const AffineTransform& nodeToDesign, const Rect* rect);
    void applyClip(const Clip& clip);
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_, height_;
    Rect clip_;
    std::vector<Clip> clips_;
};

// The axis-aligned box (surface pixels) that a w × h image covers under `m`.
Rect deviceBounds(const cairo_matrix_t& m, double w, double h);
Rect intersection(const Rect& a, const Rect& b);
inline bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// Clipping for nodes that clip their children (the scroll list) or their own image (the radial
// progress bar): intersects the current clip with `rect`, or with the path `trace` makes, in node
// space under `nodeToDesign`; pops restore the previous clip. A transform that cannot be shown
// clips everything away.
void pushClip(DrawContext& ctx, const Rect& rect, const AffineTransform& nodeToDesign);
void pushClip(DrawContext& ctx, const std::function<void(cairo_t*)>& trace, const AffineTransform& nodeToDesign);
void popClip(DrawContext& ctx);

}  // namespace engine
