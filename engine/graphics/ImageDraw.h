// Image drawing: one image (or a sub-rectangle of one) composited over a node's content
// rectangle. Sprites, labels, progress bars and buttons all draw through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "engine/base/Geometry.h"
#include "engine/graphics/DrawContext.h"

namespace engine {

class DrawContext;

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
// and then composited like an unscaled one. In a context in motion (DrawContext::inMotion), a
// large image whose rotation or scale differs from its previous draw (a turning full-window
// image) samples nearest: about a fifth of the bilinear cost on pixman's general path.
// Such a turning image that looks the same under a turn about its centre (over the part that
// shows) is drawn from a pose kept per distinct turn, at copy speed; another turning image over
// a large part of an unclipped frame is drawn in bands of rows on several cores at once (within
// the same tolerance of the filtered pixels as one nearest draw).
// An image under a transform that cannot be shown (DrawContext::isShowable) is left out.
void drawImage(DrawContext& ctx, const ImageDraw& image, const AffineTransform& nodeToDesign);
// Draws a brush stamp: `image` as drawImage would, but an image drawn at an axis-aligned scale
// (other than 1) comes from a copy scaled once per quarter pixel of offset and is composited on
// whole pixels, pixman's unscaled path, within an eighth of a pixel of where it was asked. For a
// small image drawn many times at one scale in many places (the spa's eraser along a stroke).
// Returns the surface box (pixels, y down) the draw may have changed; empty when none.
Rect drawStamp(DrawContext& ctx, const ImageDraw& image, const AffineTransform& nodeToDesign);
// For an image not shown yet (a scene under a fade's veil): makes, a part at a time, the scaled
// copy its draw under `matrix` (image pixels to surface pixels, as a recording context lists it)
// would make once that scale was asked for twice, and takes the scale as asked, so that the
// image's first draw in motion already comes from the copy. Up to `budget` of its pixels are
// painted now (whole rows of SurfaceCache::kTile; none when not one fits, but for one when
// `atLeastOneRow`), taken from `budget`. The part made is kept with the image but not drawn
// from; once the last rows are painted it is the image's copy (its tiles each painted alone, as
// SurfaceCache::tiledCopy makes them). A draw that finds it unfinished finishes it when it may
// make a copy, and draws the image direct otherwise. True while rows are left to paint; false
// once the copy is whole, or when such a draw is not from a copy (unit scale, turned, cut,
// small) or the copy is there already. `frame`: the surface's pixels the draw is on (an image
// spanning it has its copy padded past the sides where it meets the frame's edges, as its draw
// has it).
bool makeCopyAheadInPart(cairo_surface_t* image, const Rect& source, const cairo_matrix_t& matrix, const PixelBox& frame,
                         std::size_t& budget, bool atLeastOneRow);
// For an image that may turn once shown (a scene under a fade's veil): works out now what its
// first turning draw would (its rotational symmetry at `step` 0; the colour it has, if one, and
// the alpha plane its poses are sampled from at `step` 1), each kept with the image. Images
// smaller than drawing ever turns by pose are left.
void prepareTurningAhead(cairo_surface_t* image, int step);
// Drops what drawing keeps derived from an image (its scaled copy) and gives it a new stamp:
// call after changing pixels.
void imageChanged(cairo_surface_t* image);
// The same after changing only the pixels within `pixels` (image pixels, y down): a window frame
// that showed the image then redraws only where those pixels show (Renderer's damage), and the
// image's scaled copy is kept, the part of it that derives from those pixels painted again the
// next time the copy is drawn (pixel for pixel as a copy made anew); what else drawing keeps of
// the image goes. Pixels that miss the image change nothing.
void imageChanged(cairo_surface_t* image, const Rect& pixels);
// The window frame has shown the image as it is now: later changes are told from these pixels.
void imageShown(cairo_surface_t* image);
// How many cores drawing may share a large rotated draw between (0: as many as the process may
// run on; 1: one, as on a single core).
void setDrawCores(int cores);
// A number that tells this image and its current pixels from every other (0 for none).
std::uint64_t imageStamp(cairo_surface_t* image);

// What drawing remembers of an image besides its pixels: whether it had a scaled copy and at
// which scale, the scale last asked for, the pose last drawn. The image cache carries it over
// when it lets an image go and decodes it again, so that a scene seen again is drawn as it was
// (a copy is made again at once where one was had).
struct DrawMemory {
    struct Kept {
        std::uint64_t key;
        double x, y;
    };
    std::vector<Kept> entries;
};
DrawMemory drawMemoryOf(cairo_surface_t* image);
void restoreDrawMemory(cairo_surface_t* image, const DrawMemory& memory);

}  // namespace engine
