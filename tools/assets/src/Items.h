// The look items of makeup and dress-up: one drawing per category and variant. Variant 0 is the bare
// look (nothing, or the natural eyes and the plain hairdo); 1..10 are the thumbnails' items, told apart
// by colour and shape. Face items draw in the canonical face space (Face.h), clothes in the dress-up
// scene's design space.
#pragma once

#include "Canvas.h"

namespace assets {

enum class Item { EyeBall, EyeLash, EyeShadow, Blush, Lips, Earing, Neclash, Hair, Tika, Nath, Dress, Shoes, Bangles };

void drawFaceItem(cairo_t* cr, Item item, int variant);   // canonical face space
void drawDressItem(cairo_t* cr, Item item, int variant);  // dress-up design space (Dress, Shoes, Bangles)

Rgba irisColor(int variant);

}  // namespace assets
