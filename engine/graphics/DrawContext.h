// The drawing side of nodes. A DrawContext is one cairo target (the frame or a render target's
// image) seen in design points: origin bottom-left, y up, one point per pixel. Node types draw
// through the drawing functions (ImageDraw.h, ParticleDraw.h) and the clips below, so the scene
// graph never touches cairo state directly.
//
// A draw that cairo cannot carry out puts the context, and often the surface, into an error state
// that every later draw inherits. Drawing functions therefore leave out what cannot be shown
// (isShowable), and call settle() after drawing: a failed draw is logged once and the context
// is made whole again, on a fresh copy of the surface if the surface itself was spoilt, with
// its clips restored. The owner of the surface takes that copy over (surface()).
#pragma once

#include <cstddef>
#include <cstdint>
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
    // The surface drawn on: the one given, or the copy that replaced it after a failed draw.
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Design-to-surface matrix composed with `t` (node space to design).
    cairo_matrix_t deviceMatrix(const AffineTransform& t) const;
    // True when an image can be drawn under `m` (image to surface): finite, invertible, and not
    // so small that one surface pixel covers more than kMaxShrink image pixels along an axis.
    // cairo cannot sample through such a matrix (its image back end holds the inverse in 16.16
    // fixed point) and fails the draw; there would be nothing to see anyway.
    static bool isShowable(const cairo_matrix_t& m);
    static constexpr double kMaxShrink = 1e4;
    // The surface rectangle (pixels) the current clip leaves; empty when all is clipped away.
    const Rect& clipBounds() const { return clip_; }
    // True while a clip pushed by pushClip applies.
    bool isClipped() const { return !clips_.empty(); }

    // Call after drawing: false (and the context made usable again) when a draw failed.
    bool settle();
    // Draws that failed since this context was made.
    int failed() const { return failed_; }

    // Statistics for benchmarks and tests: images composited and images skipped as off-target.
    int drawn = 0, culled = 0;
    // Scaled copies made while drawing this context. A frame in motion makes at most one, so a
    // screen whose images all come to a new steady scale at once (the first frames of a scene
    // fading in) spreads the copying over its next frames.
    int copiesMade = 0;
    // A frame shown frame after frame (the window): a large image turning from one draw to the
    // next may sample nearest, as its motion hides the difference (see drawImage). Shots and
    // render targets leave it off and always filter.
    bool inMotion = false;

    // A recording context draws nothing: the drawing functions mix what they would draw (image,
    // stamp, rectangle, transform, alpha, operator, filter; particles; clips) into digest()
    // instead. Two frames with the same digest have the same pixels, so the window's renderer
    // can leave an unchanged frame as it is. Clips still apply, so culling is as when drawing.
    void setRecording(bool on) { recording_ = on; }
    bool isRecording() const { return recording_; }
    void mix(const void* data, std::size_t bytes);
    template <class T>
    void mixValue(const T& v) { mix(&v, sizeof v); }
    std::uint64_t digest() const { return digest_; }
    // Given a list, a recording context also lists each image it would draw, as drawn: what the
    // benchmarks of other renderers (bench/peers) draw the same frame from.
    struct ListedImage {
        cairo_surface_t* surface;
        Rect source;            // image pixels
        cairo_matrix_t matrix;  // from image pixels less the source's corner to surface pixels
        float alpha;
        cairo_operator_t op;
    };
    void listImages(std::vector<ListedImage>* list) { listed_ = list; }
    std::vector<ListedImage>* listedImages() const { return listed_; }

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
    void rebuild();
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_, height_;
    Rect clip_;
    std::vector<Clip> clips_;
    int failed_ = 0;
    bool recording_ = false;
    std::vector<ListedImage>* listed_ = nullptr;
    std::uint64_t digest_ = 14695981039346656037ull;  // FNV-1a offset basis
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
