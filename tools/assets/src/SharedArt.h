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

// The paging arrows of the spa's and makeup's tool panels ("Makeup_next2.png", "Makeup_pre2.png").
void addPanelArrows(Pack& pack);

// A thumbnail card (100 x 100): a rounded frame with `fn` drawn inside, the design rectangle
// (x, y, w, h) fitted into it, and the item number in a corner.
ImageDraw thumbnail(double x, double y, double w, double h, int number, DrawFn fn);

}  // namespace assets
