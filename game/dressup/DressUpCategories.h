// The dress-up categories as data, one row a category: the look choice it writes, its item image
// on the bride, its icon and where the icon and the thumbnail list stand, and the bursts that
// greet a new item. Also the character stack, in drawing order, read from the globals that both
// makeup and dress-up write. A new category is a row here, its place in the stack, and room for
// it in DressUpView's arrays.
#pragma once

#include <iterator>
#include <type_traits>

#include "game/app/Globals.h"
#include "game/dressup/DressUpView.h"
#include "game/thumbs/CategoryActivity.h"

namespace dressup {

using Category = thumbs::CategoryRow<DressUpView>;
using V = DressUpView;

// The item images of the four categories, which the stack shows too.
inline constexpr const char* kBangles = "DV_Breslate_Use_%d.png";
inline constexpr const char* kDress = "DV_Dress_Use_%d.png";
inline constexpr const char* kHair = "DV_Hair_Use_%d.png";
inline constexpr const char* kShoes = "DV_Shose_Use_%d.png";

inline constexpr Category kCategoryTable[] = {
    {"bangles", &Breslat, &V::Breslate_Use, kBangles, "DV_bangdi.png", {90, 689}, {609, 191},
     {{0, {508, 530}}, {1, {231, 544}}}, 2},
    {"dress", &Dress, &V::Dress_Use, kDress, "DV_dress.png", {92, 525}, {630, 191}, {{0, {368, 480}}}, 1},
    {"hairstyle", &Hair, &V::Hair_Use, kHair, "DV_hair.png", {81, 411}, {634, 191}, {{0, {363, 920}}}, 1},
    {"shoes", &Shose, &V::Shose_Use, kShoes, "DV_shoes.png", {91, 225}, {630, 191}, {{0, {400, 141}}}, 1},
};

// Counted from the rows; DressUpView's per-category arrays must have room for every one.
inline constexpr int kCategories = int(std::size(kCategoryTable));
static_assert(kCategories == std::extent_v<decltype(DressUpView::Tool_Used)> &&
                  kCategories == std::extent_v<decltype(DressUpView::Panal_Tool)> &&
                  kCategories == std::extent_v<decltype(DressUpView::Thumb_Scroll)> &&
                  kCategories == std::extent_v<decltype(DressUpView::Thumb_Btn)> &&
                  kCategories <= std::extent_v<decltype(DressUpView::Tool_Pos)> &&
                  kCategories <= std::extent_v<decltype(DressUpView::Scroll_Pos)>,
              "every dress-up category needs its place in DressUpView's per-category arrays");

// The overlay's buttons in a row along the top; the lists "DV_Thumb_%d_%d.png", a window 585
// points high.
inline constexpr thumbs::Scenery kScenery{0, "DV_Indication", "DS_bg.png", {384, 512}, "DV_right_side.png",
                                          {685, 509}, {"DV_Thumb_%d_%d.png", 585}};

// Drawn in this order: the eye white and the eyeballs under the body, the rest over it. The
// eyelash files alone are numbered one above the choice.
inline constexpr thumbs::StackImage<DressUpView> kCharacterStack[] = {
    {&V::Eye_White, "Eye_White", "DS_eyewhite.png", nullptr, 0, {368, 874}},
    {&V::Eyeball_Use, "Eyeball_Use", "DV_EyeBall_Use_%d.png", &EyeBall, 0, {368, 873}},
    {&V::Char_Body, "Char_Body", "DS_Body.png", nullptr, 0, {368, 503}},
    {&V::Eye_Brow, "Eye_Brow", "DS_eyebrow.png", nullptr, 0, {368, 890}},
    {&V::Eyeshadow_Use, "Eyeshadow_Use", "DV_EyeShadow_Use_%d.png", &EyeShadow, 0, {368, 875}},
    {&V::Eyelash_Use, "Eyelash_Use", "DV_EyeLash_Use_%d.png", &EyeLash, 1, {369, 877}},
    {&V::Blash_Use, "Blash_Use", "DV_Blash_Use_%d.png", &Blush, 0, {369, 845}},
    {&V::Lips_Use, "Lips_Use", "DV_Lips_Use_%d.png", &Lips, 0, {367, 834}},
    {&V::Naclash_Use, "Naclash_Use", "DV_Naclash_Use_%d.png", &Neclash, 0, {373, 784}},
    {&V::Tika_Use, "Tika_Use", "DV_Tika_Use_%d.png", &Tika, 0, {368, 894}},
    {&V::Shose_Use, "Shose_Use", kShoes, &Shose, 0, {406, 137}},
    {&V::Dress_Use, "Dress_Use", kDress, &Dress, 0, {383, 433}},
    {&V::Hair_Use, "Hair_Use", kHair, &Hair, 0, {363, 831}},
    {&V::Earing_Use, "Earing_Use", "DV_Earing_Use_%d.png", &Earing, 0, {366, 835}},
    {&V::Nath_Use, "Nath_Use", "DV_Nath_Use_%d.png", &Nath, 0, {392, 857}},
    {&V::Breslate_Use, "Breslate_Use", kBangles, &Breslat, 0, {368, 535}},
};

}  // namespace dressup
