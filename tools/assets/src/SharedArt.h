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

// The thumbnails' cards of makeup and dress-up, and their ad badge: 84 x 84.
inline constexpr int kThumbSize = 84;
// The rim of the panels behind the lists.
inline constexpr double kSidePanelRim = 3;

// A list's thumbnails stand with their left edge on the list's x, which differs from category to
// category (x 643 to 668 in makeup, 609 to 634 in dress-up), yet every list's column of cards must
// stand in one place, centred in its panel. So each category's thumbnail image is its card with
// the same transparent margin either side: the card, and the badge centred on the thumbnail, then
// stand at `columnX`. Returns that margin for a list whose left edge is at `listX`.
int thumbMargin(double columnX, double listX);
// The card drawn by `card` (kThumbSize square) in the middle of the image at hand (kThumbSize plus
// the margin either side); notes the card's box.
ImageDraw paddedThumb(ImageDraw card);

// A picture drawn by `draw` into a w x h scratch image, pasted into the image at hand with its
// centre `dx`, `dy` pixels off the image's centre (the image must hold it); notes its box as
// `kind`. For art whose sprite stands at a point the layout fixes, but which must show elsewhere
// (category tiles lined up in their panel).
ImageDraw offsetArt(int w, int h, double dx, double dy, const char* kind, ImageDraw draw);

// A thumbnail card (drawn at 100 x 100): a rounded frame with `fn` drawn inside, the design rectangle
// (x, y, w, h) fitted into it, and the item number in a corner.
ImageDraw thumbnail(double x, double y, double w, double h, int number, DrawFn fn);

}  // namespace assets
