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

// A box of whole surface pixels, [x0, x1) × [y0, y1), y down.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};
// The whole pixels `r` touches, grown by `margin` on every side and cut to `limit`.
PixelBox pixelBoxOf(const Rect& r, int margin, const PixelBox& limit);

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
    // `h` mixed with `bytes` of `data`, eight at a time (the digest's and the listed keys' hash).
    static std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t bytes);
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

    // Given a list, a recording context also lists what it would draw, item by item in drawing
    // order, each with the pixels it may touch: the window's renderer compares one frame's list
    // with the last one's and redraws only where they differ (Renderer's damage).
    struct DrawnItem {
        std::uint64_t key = 0;       // all that decides the item's pixels but its image's pixels
        cairo_surface_t* image = nullptr;  // the image drawn (null: none)
        std::uint64_t stamp = 0;      // the image's stamp (imageStamp)
        std::uint64_t base = 0;       // a stamp whose pixels differ from the image's only in `changed`
        PixelBox box, changed;        // surface pixels the item may touch; of them, what `base` changed
        // Drawn through a scaled or turned transform, which cairo fits to the extent of the draw:
        // the same pixels only when drawn whole, not cut by a clip.
        bool wholeOnly = false;
    };
    void listDrawn(std::vector<DrawnItem>* list) { drawnList_ = list; }
    std::vector<DrawnItem>* drawnItems() const { return drawnList_; }
    // Set by a drawing function when what it draws cannot be told from its listed item alone
    // (how it is drawn depends on more than the item): the frame is then drawn whole.
    bool incomparable = false;
    // The one image a frame in motion makes a scaled copy of, as a recording context found it
    // (null: none); a context given `plannedCopy` makes that copy alone, whatever order its
    // draws come in (a frame drawn box by box).
    cairo_surface_t* copyToMake = nullptr;
    bool plannedCopy = false;
    // Large filtered images listed so far (image drawing's own bookkeeping).
    std::vector<const void*> largeImages;
    // A key for the clips that apply now: part of every listed item's key.
    std::uint64_t clipKey() const { return clipKeys_.empty() ? 0 : clipKeys_.back(); }
    // All the surface's pixels, as a box.
    PixelBox surfaceBox() const { return {0, 0, width_, height_}; }

    // Limits drawing to `boxes` (surface pixels, apart from each other): drawing functions draw
    // each thing once per box it reaches, clipped to that box alone (eachLimit), and leave out
    // what reaches none (mayTouch). Call before drawing.
    void limitTo(const std::vector<PixelBox>& boxes);
    bool isLimited() const { return limited_; }
    const std::vector<PixelBox>& limits() const { return limits_; }
    // False when a draw over `box` (surface pixels) can show nowhere: outside the clip, or
    // outside every box drawing is limited to (within eachLimit: outside the box at hand).
    bool mayTouch(const Rect& box) const;
    // Calls `draw` once, or, when limited, once for each box `box` reaches, with the cairo
    // context clipped to that box (its state restored after).
    template <class Draw>
    void eachLimit(const Rect& box, Draw&& draw) {
        if (!limited_ || inLimit_) {
            draw();
            return;
        }
        for (const PixelBox& b : limits_) {
            if (!reaches(box, b)) continue;
            inLimit_ = true;
            current_ = b;
            cairo_save(cr_);
            cairo_identity_matrix(cr_);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            cairo_clip(cr_);
            const int rebuilt = rebuilds_;
            draw();
            if (rebuilds_ == rebuilt) cairo_restore(cr_);  // a rebuilt context has no box clip
            inLimit_ = false;
        }
    }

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
    // True when `box` (grown by what a filtered edge reaches) overlaps `limit`.
    static bool reaches(const Rect& box, const PixelBox& limit);
    void rebuild();
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_, height_;
    Rect clip_;
    std::vector<Clip> clips_;
    int failed_ = 0;
    bool recording_ = false;
    std::vector<ListedImage>* listed_ = nullptr;
    std::vector<DrawnItem>* drawnList_ = nullptr;
    std::vector<std::uint64_t> clipKeys_;
    std::vector<PixelBox> limits_;
    PixelBox limitBounds_, current_;
    bool limited_ = false, inLimit_ = false;
    int rebuilds_ = 0;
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
