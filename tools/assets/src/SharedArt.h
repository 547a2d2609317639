// Helpers and art shared by several screens.
#pragma once

#include "Face.h"
#include "Pack.h"

#include <functional>

namespace assets {

using DrawFn = std::function<void(cairo_t*)>;
using ImageDraw = std::function<void(const Image&)>;

// An image that is a sprite centred at design point (cx, cy): the art is drawn in design points.
ImageDraw placed(double cx, double cy, DrawFn fn);
// Art drawn in the canonical face space and shown through `view`, in a sprite centred at (cx, cy).
ImageDraw onFace(const FaceView& view, double cx, double cy, DrawFn fn);
// Draws `fn` (design space) so that the design rectangle (x, y, w, h) fills the pixel box
// (px, py, pw, ph), keeping proportions and centring.
void fitDesignRect(cairo_t* cr, double x, double y, double w, double h, double px, double py, double pw, double ph,
                   const DrawFn& fn);

// Draws `draw` as it would fill an image of w x h and shrinks that into the image at hand, so that
// a piece of art made for one size serves a smaller place in the layout.
ImageDraw shrunkFrom(int w, int h, ImageDraw draw);

// The paging arrows of the spa's and makeup's tool panels ("Makeup_next2.png", "Makeup_pre2.png").
void addPanelArrows(Pack& pack);

// The thumbnails of makeup and dress-up, and their ad badge: 84 x 84, so that the lists, placed from
// x 609 to 668 with their thumbnails' left edge on that x, end inside their panels and the window.
inline constexpr int kThumbSize = 84;
// The rim of the panels behind the lists: narrow, since the leftmost list of dress-up (x 609) lies
// only 3 points inside its panel's edge.
inline constexpr double kSidePanelRim = 3;

// A thumbnail card (drawn at 100 x 100): a rounded frame with `fn` drawn inside, the design rectangle
// (x, y, w, h) fitted into it, and the item number in a corner.
ImageDraw thumbnail(double x, double y, double w, double h, int number, DrawFn fn);

}  // namespace assets
