/*
 * Holds the makeup level's data: ten category rows, their tool images, the list style and the
 * thirteen images of the bride. A stack row for an item stores no file of its own but a category
 * index, through which set-up finds the pattern and the current global choice. The order of the
 * category rows therefore ties the tables together.
 */
#include "game/makeup/MackUpCategories.h"

#include "game/app/Globals.h"

namespace makeup {

using V = MackUpView;

// Moving a row means changing the `category` numbers in the stack and the order in `toolImage`
// too. Each page from 0 to 4 is named by exactly two rows, the lower index standing on the left:
// page 0 holds eyeballs (0) at x 216 and hairstyle (7) at x 596.
const Category kCategoryTable[kCategories] = {
    {"eyeballs", &EyeBall, &V::Eyeball_Use, "MV_Eyeball_Use_%d.png", 0, {216, 140}, {668, 303},
     {{0, {319, 580}}, {1, {495, 580}}}, 2},
    {"eyelashes", &EyeLash, &V::Eyelash_Use, "MV_Eyelash_Use_%d.png", 1, {194, 179}, {651, 304},
     {{0, {319, 580}}, {1, {495, 580}}}, 2},
    {"eyeshadow", &EyeShadow, &V::Eyeshadow_Use, "MV_Eyeshadow_Use_%d.png", 1, {566, 140}, {658, 304},
     {{0, {319, 580}}, {1, {495, 580}}}, 2},
    {"blush", &Blush, &V::Blash_Use, "MV_Blash_Use_%d.png", 2, {194, 162}, {655, 304},
     {{0, {289, 460}}, {1, {525, 460}}}, 2},
    {"lips", &Lips, &V::Lips_Use, "MV_Lips_Use_%d.png", 2, {582, 161}, {655, 304}, {{0, {404, 420}}}, 1},
    {"earrings", &Earing, &V::Earing_Use, "MV_Earing_Use_%d.png", 3, {193, 189}, {655, 303},
     {{0, {252, 438}}, {1, {565, 438}}}, 2},
    {"necklace", &Neclash, &V::Neclash_Use, "MV_Neclash_Use_%d.png", 3, {582, 158}, {643, 304},
     {{0, {400, 247}}}, 1},
    {"hairstyle", &Hair, &V::Hair_Use, "MV_Hair_Use_%d.png", 0, {596, 180}, {645, 304}, {{0, {366, 760}}}, 1},
    {"forehead ornament", &Tika, &V::Tika_Use, "MV_Tika_Use_%d.png", 4, {193, 149}, {665, 303},
     {{0, {409, 659}}}, 1},
    {"nose ring", &Nath, &V::Nuth_Use, "MV_Nuth_Use_%d.png", 4, {582, 148}, {664, 304}, {{0, {441, 482}}}, 1},
};

// The index is not checked, so `c` must be 0 to 9. The result points to a string literal and needs
// no release.
const char* toolImage(int c) {
    static const char* const kTools[kCategories] = {
        "MV_PanalTool_0.png", "MV_PanalTool_1.png", "MV_PanalTool_2.png", "MV_PanalTool_3.png", "MV_PanalTool_4.png",
        "MV_PanalTool_5.png", "MV_PanalTool_6.png", "MV_PanalTool_7.png", "MV_PanalTool_8.png", "MV_PanalTool_9.png"};
    return kTools[c];
}

const thumbs::ListStyle kListStyle{"MV_Thumb_%d_%d.png", 597};

// A row has either a file and −1, or a null file and a valid category; the −1 is never used as an
// index because the file is tested first. For example, `Hair_Use` names category 7, so with `Hair`
// at 3 it shows "MV_Hair_Use_3.png".
const StackImage kCharacterStack[13] = {
    {&V::Eye_White, "Eye_White", "MV_eyew.png", -1, {404, 577}},
    {&V::Eyeball_Use, "Eyeball_Use", nullptr, 0, {406, 578}},
    {&V::Char_Body, "Char_Body", "MV_charecter.png", -1, {384, 512}},
    {&V::Eye_Brow, "Eye_Brow", "MV_eyebrow.png", -1, {407, 639}},
    {&V::Eyeshadow_Use, "Eyeshadow_Use", nullptr, 2, {404, 592}},
    {&V::Eyelash_Use, "Eyelash_Use", nullptr, 1, {406, 591}},
    {&V::Blash_Use, "Blash_Use", nullptr, 3, {410, 487}},
    {&V::Lips_Use, "Lips_Use", nullptr, 4, {410, 430}},
    {&V::Neclash_Use, "Neclash_Use", nullptr, 6, {421, 216}},
    {&V::Tika_Use, "Tika_Use", nullptr, 8, {408, 640}},
    {&V::Hair_Use, "Hair_Use", nullptr, 7, {394, 510}},
    {&V::Earing_Use, "Earing_Use", nullptr, 5, {402, 425}},
    {&V::Nuth_Use, "Nuth_Use", nullptr, 9, {500, 522}},
};

}  // namespace makeup
