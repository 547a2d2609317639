// The dress-up categories as data: which global look choice each one writes, its item image on
// the bride, its icon and where the icon and the thumbnail list stand, and the bursts that greet
// a new item. Also the character stack, in drawing order, read from the globals that both
// makeup and dress-up write.
#pragma once

#include "engine/base/Geometry.h"
#include "game/dressup/DressUpView.h"
#include "game/thumbs/ThumbList.h"

namespace dressup {

inline constexpr int kCategories = 4;

// A burst on effect layer `layer` (`DV_Indication` element) at a design point.
using Burst = thumbs::ItemBurst;

struct Category {
    const char* name;
    int* global;                               // the look choice it writes
    engine::Sprite* DressUpView::*itemSprite;  // its image on the bride
    const char* itemPattern;                   // item image, formatted with the choice
    const char* iconImage;
    engine::Vec2 iconAt, listAt;  // design points
    Burst bursts[2];
    int burstCount;
};

extern const Category kCategoryTable[kCategories];

// The lists of dress-up: "DV_Thumb_%d_%d.png", a window 585 points high.
extern const thumbs::ListStyle kListStyle;

// One image of the character stack: a fixed image, or an item image formatted with a look
// choice plus `fileOffset`.
struct StackImage {
    engine::Sprite* DressUpView::*member;
    const char* memberName;
    const char* image;   // the file, or the item's pattern when `global` is set
    const int* global;   // null for a fixed image
    int fileOffset;      // added to the choice: the dress-up eyelash files start one higher
    engine::Vec2 at;     // design point
};

inline constexpr int kStackImages = 16;
// Drawn in this order: the eye white and the eyeballs under the body, the rest over it.
extern const StackImage kCharacterStack[kStackImages];

// The file a stack image shows for the globals as they are now.
std::string stackImageFile(const StackImage& s);

// The falling stars at the completion, unscaled.
inline constexpr engine::Vec2 kStarsAt{384, 1024};

}  // namespace dressup
