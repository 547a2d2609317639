// The makeup categories as data: which global look choice each one writes, its item image on the
// bride, the tool page it sits on, where its tool and its thumbnail list stand, and the bursts
// that greet a new item. Also the character stack, in drawing order.
#pragma once

#include "engine/base/Geometry.h"
#include "game/makeup/MackUpView.h"
#include "game/thumbs/ThumbList.h"

namespace makeup {

inline constexpr int kCategories = 10;
inline constexpr int kPages = 5;

// A burst on effect layer `layer` (`MV_Indication` element) at a design point.
using Burst = thumbs::ItemBurst;

struct Category {
    const char* name;
    int* global;                            // the look choice it writes
    engine::Sprite* MackUpView::*itemSprite;  // its image on the bride
    const char* itemPattern;                // item image, formatted with the choice
    int page;                               // the tool page its tool sits on
    engine::Vec2 toolAt, listAt;            // design points
    Burst bursts[2];
    int burstCount;
};

extern const Category kCategoryTable[kCategories];

// The tool image of a category: "MV_PanalTool_<c>.png".
const char* toolImage(int c);

// The lists of makeup: "MV_Thumb_%d_%d.png", a window 597 points high.
extern const thumbs::ListStyle kListStyle;

// One image of the character stack: a fixed image, or the item image of a category.
struct StackImage {
    engine::Sprite* MackUpView::*member;
    const char* memberName;
    const char* image;  // null for an item image
    int category;       // the item's category, −1 for a fixed image
    engine::Vec2 at;    // design point
};

// Drawn in this order: the eye white and the eyeballs under the body, the rest over it.
extern const StackImage kCharacterStack[13];

// The falling stars at the completion, unscaled.
inline constexpr engine::Vec2 kStarsAt{384, 1024};

}  // namespace makeup
