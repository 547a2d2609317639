// Whole-bride pictures built from the same parts as the item images: used by thumbnails, tools, the
// title's bride and the level cards.
#pragma once

#include "Items.h"
#include "SharedArt.h"

#include <array>
#include <string>

namespace assets {

// Makeup categories in the game's order: eyeballs, eyelashes, eyeshadow, blush, lips, earrings,
// necklace, hairstyle, forehead ornament, nose ring.
using MakeupLook = std::array<int, 10>;
// Dress-up adds bangles, dress and shoes.
struct DressLook {
    MakeupLook face{};
    int bangles = 0, dress = 0, shoes = 0;
};

struct MakeupCategory {
    const char* pattern;
    Item item;
    double x, y;  // design point of the item sprite
    int w, h;     // image size
    const char* label;
};
const MakeupCategory& makeupCategory(int c);

void drawMakeupScene(cairo_t* cr, const MakeupLook& look);  // makeup design space
void drawDressScene(cairo_t* cr, const DressLook& look);    // dress-up design space
void drawSpaScene(cairo_t* cr, bool foam);                  // spa design space (the face, clean or foamed)

std::string formatName(const char* pattern, int a);
std::string formatName(const char* pattern, int a, int b);

}  // namespace assets
