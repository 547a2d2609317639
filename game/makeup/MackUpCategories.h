// The makeup categories as data, one row a category: the look choice it writes, its item image
// on the bride, its tool and the tool page it sits on, where the tool and the thumbnail list
// stand, and the bursts that greet a new item. Also the character stack, in drawing order. A new
// category is a row here, its place in the stack, and room for it in MackUpView's arrays.
#pragma once

#include <iterator>
#include <type_traits>

#include "game/app/Globals.h"
#include "game/makeup/MackUpView.h"
#include "game/thumbs/CategoryActivity.h"

namespace makeup {

using Category = thumbs::CategoryRow<MackUpView>;
using V = MackUpView;

inline constexpr Category kCategoryTable[] = {
    {"eyeballs", &EyeBall, &V::Eyeball_Use, "MV_Eyeball_Use_%d.png", "MV_PanalTool_0.png", {216, 140}, {668, 303},
     {{0, {319, 580}}, {1, {495, 580}}}, 2, 0},
    {"eyelashes", &EyeLash, &V::Eyelash_Use, "MV_Eyelash_Use_%d.png", "MV_PanalTool_1.png", {194, 179}, {651, 304},
     {{0, {319, 580}}, {1, {495, 580}}}, 2, 1},
    {"eyeshadow", &EyeShadow, &V::Eyeshadow_Use, "MV_Eyeshadow_Use_%d.png", "MV_PanalTool_2.png", {566, 140},
     {658, 304}, {{0, {319, 580}}, {1, {495, 580}}}, 2, 1},
    {"blush", &Blush, &V::Blash_Use, "MV_Blash_Use_%d.png", "MV_PanalTool_3.png", {194, 162}, {655, 304},
     {{0, {289, 460}}, {1, {525, 460}}}, 2, 2},
    {"lips", &Lips, &V::Lips_Use, "MV_Lips_Use_%d.png", "MV_PanalTool_4.png", {582, 161}, {655, 304},
     {{0, {404, 420}}}, 1, 2},
    {"earrings", &Earing, &V::Earing_Use, "MV_Earing_Use_%d.png", "MV_PanalTool_5.png", {193, 189}, {655, 303},
     {{0, {252, 438}}, {1, {565, 438}}}, 2, 3},
    {"necklace", &Neclash, &V::Neclash_Use, "MV_Neclash_Use_%d.png", "MV_PanalTool_6.png", {582, 158}, {643, 304},
     {{0, {400, 247}}}, 1, 3},
    {"hairstyle", &Hair, &V::Hair_Use, "MV_Hair_Use_%d.png", "MV_PanalTool_7.png", {596, 180}, {645, 304},
     {{0, {366, 760}}}, 1, 0},
    {"forehead ornament", &Tika, &V::Tika_Use, "MV_Tika_Use_%d.png", "MV_PanalTool_8.png", {193, 149}, {665, 303},
     {{0, {409, 659}}}, 1, 4},
    {"nose ring", &Nath, &V::Nuth_Use, "MV_Nuth_Use_%d.png", "MV_PanalTool_9.png", {582, 148}, {664, 304},
     {{0, {441, 482}}}, 1, 4},
};

// Counted from the rows; MackUpView's per-category arrays must have room for every one.
inline constexpr int kCategories = int(std::size(kCategoryTable));
static_assert(kCategories == std::extent_v<decltype(MackUpView::Tool_Used)> &&
                  kCategories == std::extent_v<decltype(MackUpView::Panal_Tool)> &&
                  kCategories == std::extent_v<decltype(MackUpView::Thumb_Scroll)> &&
                  kCategories == std::extent_v<decltype(MackUpView::Thumb_Btn)> &&
                  kCategories <= std::extent_v<decltype(MackUpView::Scroll_Pos)>,
              "every makeup category needs its place in MackUpView's per-category arrays");

// Two tools a page; pages are counted from the rows too.
inline constexpr int kPages = [] {
    int last = 0;
    for (const Category& c : kCategoryTable) last = c.page > last ? c.page : last;
    return last + 1;
}();
static_assert(kPages == std::extent_v<decltype(MackUpView::Tool_Layer)>, "every tool page needs its Tool_Layer");

// The overlay's buttons in a column at the left; the lists "MV_Thumb_%d_%d.png", a window 597
// points high.
inline constexpr thumbs::Scenery kScenery{1, "MV_Indication", "MV_bg.png", {384, 512}, "MV_Side_panel.png",
                                          {685, 630}, {"MV_Thumb_%d_%d.png", 597}};

using StackImage = thumbs::StackImage<MackUpView>;

// An item image of the stack: category `c`'s pattern with its look choice.
constexpr StackImage item(engine::Sprite* MackUpView::*member, const char* memberName, int c, engine::Vec2 at) {
    return {member, memberName, kCategoryTable[c].itemPattern, kCategoryTable[c].global, 0, at};
}

// Drawn in this order: the eye white and the eyeballs under the body, the rest over it.
inline constexpr StackImage kCharacterStack[] = {
    {&V::Eye_White, "Eye_White", "MV_eyew.png", nullptr, 0, {404, 577}},
    item(&V::Eyeball_Use, "Eyeball_Use", 0, {406, 578}),
    {&V::Char_Body, "Char_Body", "MV_charecter.png", nullptr, 0, {384, 512}},
    {&V::Eye_Brow, "Eye_Brow", "MV_eyebrow.png", nullptr, 0, {407, 639}},
    item(&V::Eyeshadow_Use, "Eyeshadow_Use", 2, {404, 592}),
    item(&V::Eyelash_Use, "Eyelash_Use", 1, {406, 591}),
    item(&V::Blash_Use, "Blash_Use", 3, {410, 487}),
    item(&V::Lips_Use, "Lips_Use", 4, {410, 430}),
    item(&V::Neclash_Use, "Neclash_Use", 6, {421, 216}),
    item(&V::Tika_Use, "Tika_Use", 8, {408, 640}),
    item(&V::Hair_Use, "Hair_Use", 7, {394, 510}),
    item(&V::Earing_Use, "Earing_Use", 5, {402, 425}),
    item(&V::Nuth_Use, "Nuth_Use", 9, {500, 522}),
};

}  // namespace makeup
