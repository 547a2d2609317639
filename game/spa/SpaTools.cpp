#include "game/spa/SpaTools.h"

#include "game/app/DesignScale.h"

namespace spa {

namespace {

constexpr Factor X = Factor::X, Raw = Factor::Raw;
using V = SpaView;

// By id, page after page. A tool that works as another one is a row of its own, with its own
// icon and the in-hand sprite it shares (the second shower and towel, the second slice and eye
// mask).
const SpaTool kTools[kToolCount] = {
    // Page 0: soap, towel, shower.
    {.id = 1, .name = "soap", .page = 0, .work = Work::Rub,
     .icon = &V::Panel_Soap, .inHand = &V::Use_Soap, .returnsTo = &V::Panel_Soap,
     .shutsEyes = true, .iconHidden = true,
     .pickUpTip = Offset{}, .dragAt = {0, 50}, .dragTip = Offset{},
     .rubSound = "Cream_mask.mp3", .rubPause = 1.06f,
     .maskImage = "Char_Mask_Sop2.png", .brushAt = {0, 50}},
    {.id = 2, .name = "towel", .page = 0, .work = Work::Towel,
     .icon = &V::Panel_Towel1, .inHand = &V::Use_Towel, .returnsTo = &V::Panel_Towel1,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{}, .dragAt = {0, 80}, .dragTip = Offset{},
     .rubSound = "towel RUB.mp3", .rubPause = 0.79f},
    {.id = 3, .name = "shower", .page = 0, .work = Work::Shower,
     .icon = &V::Panel_Shower1, .inHand = &V::Use_Shower, .returnsTo = &V::Panel_Shower1,
     .shutsEyes = true,
     .pickUpAt = {-30, 80}, .pickUpTip = Offset{-100, 50}, .dragAt = {-30, 80}, .dragTip = Offset{-100, -50},
     .heldSound = "Shower.mp3", .emitter = &V::Shower_Particle},

    // Page 1: pink-mask brush, shower, towel. The brush goes back to the stick beside the mask.
    {.id = 4, .name = "pink-mask brush", .page = 1, .work = Work::Rub,
     .icon = &V::Panel_PinkMask, .inHand = &V::Use_PinkStick, .returnsTo = &V::Panel_PinkStick,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{0, 50, X, X}, .dragAt = {0, 80}, .dragTip = Offset{-20, 50, X, X},
     .rubSound = "Cream_mask.mp3", .rubPause = 1.06f,
     .maskImage = "Char_Green_Pink2.png", .brushAt = {-20, 130}},
    {.id = 5, .name = "shower", .page = 1, .work = Work::Shower,
     .icon = &V::Panel_Shower2, .inHand = &V::Use_Shower, .returnsTo = &V::Panel_Shower2,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{-100, 50}, .dragAt = {0, 80}, .dragTip = Offset{-80, -20},
     .heldSound = "Shower.mp3", .emitter = &V::Shower_Particle},
    {.id = 6, .name = "towel", .page = 1, .work = Work::Towel,
     .icon = &V::Panel_Towel2, .inHand = &V::Use_Towel, .returnsTo = &V::Panel_Towel2,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{}, .dragAt = {0, 80}, .dragTip = Offset{},
     .rubSound = "towel RUB.mp3", .rubPause = 0.79f},

    // Page 2: two cucumber slices, pimple remover, cotton stick.
    {.id = 7, .name = "cucumber slice", .page = 2, .work = Work::Slice,
     .icon = &V::Panel_Kakumber1, .inHand = &V::Use_Kakumber1, .returnsTo = &V::Panel_Kakumber1,
     .shutsEyes = true,
     .pickUpAt = {0, 20}, .dragAt = {0, 20}},
    {.id = 8, .name = "cucumber slice", .page = 2, .work = Work::Slice,
     .icon = &V::Panel_Kakumber2, .inHand = &V::Use_Kakumber2, .returnsTo = &V::Panel_Kakumber2,
     .shutsEyes = true,
     .pickUpAt = {0, 20}, .dragAt = {0, 20}},
    {.id = 9, .name = "pimple remover", .page = 2, .work = Work::Pop,
     .icon = &V::Panel_PimpleRemover, .inHand = &V::Use_PimpleRemover, .returnsTo = &V::Panel_PimpleRemover,
     .pickUpAt = {-80, 30}, .pickUpTip = Offset{-80, 10}, .dragAt = {-80, 30}, .dragTip = Offset{-100, 0},
     .tipScale = 0.5f},
    {.id = 10, .name = "cotton stick", .page = 2, .work = Work::Wipe,
     .icon = &V::Panel_Stick, .inHand = &V::Use_Stick, .returnsTo = &V::Panel_Stick,
     .pickUpAt = {-40, 30}, .pickUpTip = Offset{-20, 20}, .dragAt = {-40, 30}, .dragTip = Offset{-30, 20, X, Raw},
     .tipScale = 0.5f},

    // Page 3: two eye masks, eyebrow clipper, nose strip.
    {.id = 11, .name = "eye mask", .page = 3, .work = Work::Snap,
     .icon = &V::Panel_EyeMask1, .inHand = &V::Use_EyeMask1, .returnsTo = &V::Panel_EyeMask1,
     .dragAt = {0, 50}, .timer = "EyeMask_Done",
     .snapTo = engine::Vec2{323, 534}, .hintAt = engine::Vec2{340, 523}, .snapDoneAfter = 2.0f},
    {.id = 12, .name = "eye mask", .page = 3, .work = Work::Snap,
     .icon = &V::Panel_EyeMask2, .inHand = &V::Use_EyeMask2, .returnsTo = &V::Panel_EyeMask2,
     .dragAt = {0, 50}, .timer = "EyeMask_Done",
     .snapTo = engine::Vec2{506, 534}, .hintAt = engine::Vec2{530, 521}, .snapDoneAfter = 3.0f},
    {.id = 13, .name = "eyebrow clipper", .page = 3, .work = Work::Pluck,
     .icon = &V::Panel_Clipper, .inHand = &V::Use_Clipper, .returnsTo = &V::Panel_Clipper,
     .shutsEyes = true,
     .pickUpAt = {-50, 10}, .pickUpTip = Offset{-60, 10}, .dragAt = {-50, 10}, .dragTip = Offset{-80, 0},
     .tipScale = 0.4f},
    {.id = 14, .name = "nose strip", .page = 3, .work = Work::Snap,
     .icon = &V::Panel_NoseMask, .inHand = &V::Use_NoseMask, .returnsTo = &V::Panel_NoseMask,
     .iconWhileHeld = 250, .timer = "NoseMask_Done",
     .snapTo = engine::Vec2{415, 526}, .hintAt = engine::Vec2{418, 519}, .snapDoneAfter = 2.0f},

    // Page 4: steamer, spray; each completes by time.
    {.id = 15, .name = "steamer", .page = 4, .work = Work::Timed,
     .icon = &V::Panel_Steamer, .inHand = &V::Use_Steamer, .returnsTo = &V::Panel_Steamer,
     .shutsEyes = true,
     .pickUpAt = {0, 30}, .dragAt = {0, 30},
     .heldSound = "steam machine.mp3", .emitter = &V::Steam_Particle, .doneAfter = 5.0f, .timer = "Steam_Done"},
    {.id = 16, .name = "spray", .page = 4, .work = Work::Timed,
     .icon = &V::Panel_Spray, .inHand = &V::Use_Spray, .returnsTo = &V::Panel_Spray,
     .shutsEyes = true,
     .pickUpAt = {0, 30}, .dragAt = {0, 30},
     .heldSound = "Spray.mp3", .emitter = &V::Spray_Particle, .doneAfter = 5.0f, .timer = "Sprey_Done"},
};

}  // namespace

engine::Vec2 windowOffset(const Offset& o) {
    auto scaled = [](float v, Factor f) {
        switch (f) {
            case Factor::X: return v * DesignScale::xFactor();
            case Factor::Y: return v * DesignScale::yFactor();
            case Factor::Raw: break;
        }
        return v;
    };
    return {scaled(o.x, o.fx), scaled(o.y, o.fy)};
}

const SpaTool* spaTools() { return kTools; }

const SpaTool* spaTool(int id) { return id >= 1 && id <= kToolCount ? &kTools[id - 1] : nullptr; }

}  // namespace spa
