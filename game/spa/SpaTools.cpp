/*
 * Describes the spa's sixteen tools as rows of constant data and gives access to them by id or as
 * one array. A row ties a tool to its pictures, sounds, timings and offsets, and names the
 * sprites, emitters and finishing calls as pointers to members of SpaView, so the table holds no
 * object of a running layer. Numbers stay in design units in the rows; an offset becomes a window
 * distance when it is passed through windowOffset. The compile-time checks below the table tie ids
 * to row places, which the lookup by id relies on. Nothing here changes at run time, so the
 * functions can be called in any order.
 */
#include "game/spa/SpaTools.h"

#include <iterator>

#include "game/app/DesignScale.h"

namespace spa {

namespace {

// Short names for the rows whose tip offsets depart from the default factors. The factor is chosen
// for each axis separately and need not match it: the pink-mask brush's {0, 50, X, X} scales its
// height by the horizontal factor, and the cotton stick's {-30, 20, X, Raw} leaves its height of
// 20 unscaled.
constexpr Factor X = Factor::X, Raw = Factor::Raw;
using V = SpaView;

// By id, page after page. A tool that works as another one is a row of its own with its own icon
// (the second shower and towel, the second slice and eye mask); the second shower and towel hold
// the first ones' in-hand sprites, which those rows draw. Icons stand at design points of their
// page; `slot` numbers the sprites of each page, and the in-hand sprites of the layer, in the
// order they are added, which decides how those of one drawing order overlap.
// Each row names only what its tool has; every member left out keeps its default from SpaTool.
// gcc warns of each one left out of a designated initializer all the same (clang does not).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr SpaTool kTools[] = {
    // Page 0: soap, towel, shower.
    {.id = 1, .name = "soap", .page = 0, .work = Work::Rub,
     .icon = {SPA_MEMBER(Panel_Soap), .image = "SV_Shop.png", .at = {218, 100}, .slot = 1},
     .beside = {SPA_MEMBER(Panel_SoapCream), .image = "SV_ShopCream.png", .at = {150, 170}, .slot = 0},
     .inHand = {SPA_MEMBER(Use_Soap), .image = "SV_ShopUSe.png", .z = 4, .slot = 0},
     .returnsTo = &V::Panel_Soap,
     .shutsEyes = true, .iconHidden = true,
     .pickUpTip = Offset{}, .dragAt = {0, 50}, .dragTip = Offset{},
     .rubSound = "Cream_mask.mp3", .rubPause = 1.06f,
     .maskImage = "Char_Mask_Sop2.png", .brushAt = {0, 50}},
    {.id = 2, .name = "towel", .page = 0, .work = Work::Towel,
     .icon = {SPA_MEMBER(Panel_Towel1), .image = "Panal_towel.png", .at = {416, 130}, .slot = 2, .opacity = 150},
     .inHand = {SPA_MEMBER(Use_Towel), .image = "Use_towel.png", .z = 4, .slot = 2},
     .returnsTo = &V::Panel_Towel1,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{}, .dragAt = {0, 80}, .dragTip = Offset{},
     .rubSound = "towel RUB.mp3", .rubPause = 0.79f},
    {.id = 3, .name = "shower", .page = 0, .work = Work::Shower,
     .icon = {SPA_MEMBER(Panel_Shower1), .image = "Panal_shower.png", .at = {620, 181}, .slot = 3, .opacity = 150},
     .inHand = {SPA_MEMBER(Use_Shower), .image = "Use_shower.png", .z = 4, .slot = 1},
     .effect = {SPA_EMITTER(Shower_Particle), .file = "Shower_Particle.plist", .at = {0, 175}, .z = -1, .mirrored = true},
     .returnsTo = &V::Panel_Shower1,
     .shutsEyes = true,
     .pickUpAt = {-30, 80}, .pickUpTip = Offset{-100, 50}, .dragAt = {-30, 80}, .dragTip = Offset{-100, -50},
     .heldSound = "Shower.mp3", .emitter = &V::Shower_Particle},

    // Page 1: pink-mask brush, shower, towel. The brush goes back to the stick beside the mask.
    {.id = 4, .name = "pink-mask brush", .page = 1, .work = Work::Rub,
     .icon = {SPA_MEMBER(Panel_PinkMask), .image = "Panal_Pink_mask.png", .at = {181, 181}, .slot = 0},
     .beside = {SPA_MEMBER(Panel_PinkStick), .image = "Panal_Pink_Stick.png", .at = {228, 184}, .slot = 1},
     .inHand = {SPA_MEMBER(Use_PinkStick), .image = "Panal_Pink_Stick.png", .z = 4, .slot = 3},
     .returnsTo = &V::Panel_PinkStick,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{0, 50, X, X}, .dragAt = {0, 80}, .dragTip = Offset{-20, 50, X, X},
     .rubSound = "Cream_mask.mp3", .rubPause = 1.06f,
     .maskImage = "Char_Green_Pink2.png", .brushAt = {-20, 130}},
    {.id = 5, .name = "shower", .page = 1, .work = Work::Shower,
     .icon = {SPA_MEMBER(Panel_Shower2), .image = "Panal_shower.png", .at = {610, 181}, .slot = 3, .opacity = 150},
     .inHand = {SPA_MEMBER(Use_Shower)},
     .returnsTo = &V::Panel_Shower2,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{-100, 50}, .dragAt = {0, 80}, .dragTip = Offset{-80, -20},
     .heldSound = "Shower.mp3", .emitter = &V::Shower_Particle},
    {.id = 6, .name = "towel", .page = 1, .work = Work::Towel,
     .icon = {SPA_MEMBER(Panel_Towel2), .image = "Panal_towel.png", .at = {416, 130}, .slot = 2, .opacity = 150},
     .inHand = {SPA_MEMBER(Use_Towel)},
     .returnsTo = &V::Panel_Towel2,
     .shutsEyes = true,
     .pickUpAt = {0, 80}, .pickUpTip = Offset{}, .dragAt = {0, 80}, .dragTip = Offset{},
     .rubSound = "towel RUB.mp3", .rubPause = 0.79f},

    // Page 2: two cucumber slices, pimple remover, cotton stick.
    {.id = 7, .name = "cucumber slice", .page = 2, .work = Work::Slice,
     .icon = {SPA_MEMBER(Panel_Kakumber1), .image = "SV_kakakdi-use.png", .at = {103, 145}, .slot = 1, .scale = 0.5f},
     .beside = {SPA_MEMBER(Panel_Plate1), .image = "SV_plate.png", .at = {129, 140}, .slot = 0},
     .inHand = {SPA_MEMBER(Use_Kakumber1), .image = "SV_kakakdi-use.png", .z = 9, .slot = 4, .scale = 1.1f, .opacity = 0},
     .returnsTo = &V::Panel_Kakumber1,
     .shutsEyes = true,
     .pickUpAt = {0, 20}, .dragAt = {0, 20}, .firstEye = 0, .zOnFace = 9},
    {.id = 8, .name = "cucumber slice", .page = 2, .work = Work::Slice,
     .icon = {SPA_MEMBER(Panel_Kakumber2), .image = "SV_kakakdi-use.png", .at = {158, 144}, .slot = 2, .scale = 0.5f},
     .inHand = {SPA_MEMBER(Use_Kakumber2), .image = "SV_kakakdi-use.png", .z = 9, .slot = 5, .scale = 1.1f, .opacity = 0},
     .returnsTo = &V::Panel_Kakumber2,
     .shutsEyes = true,
     .pickUpAt = {0, 20}, .dragAt = {0, 20}, .firstEye = 1, .zOnFace = 10},
    {.id = 9, .name = "pimple remover", .page = 2, .work = Work::Pop,
     .icon = {SPA_MEMBER(Panel_PimpleRemover), .image = "SV_PimpleRemover.png", .at = {369, 128}, .slot = 3},
     .inHand = {SPA_MEMBER(Use_PimpleRemover), .image = "Use_Pimple_Remover.png", .z = 10, .slot = 6, .opacity = 0},
     .effect = {SPA_EMITTER(Pimple_Particle), .file = "New_pimple.plist", .at = {7, 176}, .z = 10, .onLayer = true},
     .returnsTo = &V::Panel_PimpleRemover,
     .pickUpAt = {-80, 30}, .pickUpTip = Offset{-80, 10}, .dragAt = {-80, 30}, .dragTip = Offset{-100, 0},
     .tipScale = 0.5f},
    {.id = 10, .name = "cotton stick", .page = 2, .work = Work::Wipe,
     .icon = {SPA_MEMBER(Panel_Stick), .image = "SV_panalstick.png", .at = {600, 120}, .slot = 5},
     .beside = {SPA_MEMBER(Panel_BloodBottle), .image = "SV_Bloodbottle.png", .at = {690, 188}, .slot = 4},
     .inHand = {SPA_MEMBER(Use_Stick), .image = "SV_Panalusse.png", .z = 10, .slot = 7, .opacity = 0},
     .returnsTo = &V::Panel_Stick,
     .pickUpAt = {-40, 30}, .pickUpTip = Offset{-20, 20}, .dragAt = {-40, 30}, .dragTip = Offset{-30, 20, X, Raw},
     .tipScale = 0.5f},

    // Page 3: two eye masks, eyebrow clipper, nose strip.
    {.id = 11, .name = "eye mask", .page = 3, .work = Work::Snap,
     .icon = {SPA_MEMBER(Panel_EyeMask1), .image = "Panal_EyeMask_L.png", .at = {103, 145}, .slot = 1, .scale = 0.5f},
     .beside = {SPA_MEMBER(Panel_Plate2), .image = "SV_plate.png", .at = {129, 140}, .slot = 0},
     .inHand = {SPA_MEMBER(Use_EyeMask1), .image = "Panal_EyeMask_L.png", .z = 10, .slot = 8, .opacity = 0},
     .returnsTo = &V::Panel_EyeMask1,
     .dragAt = {0, 50}, .timer = "EyeMask_Done",
     .snapTo = engine::Vec2{323, 534}, .hintAt = engine::Vec2{340, 523}, .snapDoneAfter = 2.0f,
     .snapDone = &V::EyeMask_Done, .pair = true},
    {.id = 12, .name = "eye mask", .page = 3, .work = Work::Snap,
     .icon = {SPA_MEMBER(Panel_EyeMask2), .image = "Panal_EyeMask_L.png", .at = {158, 144}, .slot = 2, .scale = 0.5f},
     .inHand = {SPA_MEMBER(Use_EyeMask2), .image = "Panal_EyeMask_L.png", .z = 10, .slot = 9, .opacity = 0, .flipped = true},
     .returnsTo = &V::Panel_EyeMask2,
     .dragAt = {0, 50}, .timer = "EyeMask_Done",
     .snapTo = engine::Vec2{506, 534}, .hintAt = engine::Vec2{530, 521}, .snapDoneAfter = 3.0f,
     .snapDone = &V::EyeMask_Done, .pair = true},
    {.id = 13, .name = "eyebrow clipper", .page = 3, .work = Work::Pluck,
     .icon = {SPA_MEMBER(Panel_Clipper), .image = "Panal_Eyebro_Cliper.png", .at = {369, 128}, .slot = 3},
     .inHand = {SPA_MEMBER(Use_Clipper), .image = "Use_EyeClipper2_1.png", .z = 10, .slot = 10},
     .returnsTo = &V::Panel_Clipper,
     .shutsEyes = true,
     .pickUpAt = {-50, 10}, .pickUpTip = Offset{-60, 10}, .dragAt = {-50, 10}, .dragTip = Offset{-80, 0},
     .tipScale = 0.4f},
    {.id = 14, .name = "nose strip", .page = 3, .work = Work::Snap,
     .icon = {SPA_MEMBER(Panel_NoseMask), .image = "Panal_Nosethamb.png", .at = {620, 130}, .slot = 4},
     .inHand = {SPA_MEMBER(Use_NoseMask), .image = "SV_Nosemask.png", .z = 10, .slot = 11, .opacity = 0},
     .returnsTo = &V::Panel_NoseMask,
     .iconWhileHeld = 250, .timer = "NoseMask_Done",
     .snapTo = engine::Vec2{415, 526}, .hintAt = engine::Vec2{418, 519}, .snapDoneAfter = 2.0f,
     .snapDone = &V::NoseMask_Done},

    // Page 4: steamer, spray; each completes by time.
    {.id = 15, .name = "steamer", .page = 4, .work = Work::Timed,
     .icon = {SPA_MEMBER(Panel_Steamer), .image = "SV_stemer_thamb.png", .at = {245, 180}, .slot = 0},
     .inHand = {SPA_MEMBER(Use_Steamer), .image = "Use_steamer.png", .z = 10, .slot = 12, .opacity = 0},
     .effect = {SPA_EMITTER(Steam_Particle), .file = "steamParticle.plist", .at = {71, 181}},
     .returnsTo = &V::Panel_Steamer,
     .shutsEyes = true,
     .pickUpAt = {0, 30}, .dragAt = {0, 30},
     .heldSound = "steam machine.mp3", .emitter = &V::Steam_Particle, .doneAfter = 5.0f, .timer = "Steam_Done"},
    {.id = 16, .name = "spray", .page = 4, .work = Work::Timed,
     .icon = {SPA_MEMBER(Panel_Spray), .image = "SV_sprey.png", .at = {542, 160}, .slot = 1},
     .inHand = {SPA_MEMBER(Use_Spray), .image = "SV_spreyUse.png", .z = 10, .slot = 13},
     .effect = {SPA_EMITTER(Spray_Particle), .file = "smoke.plist", .at = {20, 145}, .rotation = -90},
     .returnsTo = &V::Panel_Spray,
     .shutsEyes = true,
     .pickUpAt = {0, 30}, .dragAt = {0, 30},
     .heldSound = "Spray.mp3", .emitter = &V::Spray_Particle, .doneAfter = 5.0f, .timer = "Sprey_Done"},
};
#pragma GCC diagnostic pop

// A new tool is a row and kToolCount one higher; the ids are the rows' places, counted from 1.
static_assert(std::size(kTools) == kToolCount, "kToolCount is the number of rows of kTools");
// The lambda is called on the spot and evaluated by the compiler, so a row in the wrong place
// stops the build and costs nothing at run time. spaTool depends on this: it takes row id - 1
// without comparing the id, and a swapped pair of rows would make it return the wrong tool.
static_assert([] {
    // The bound is safe to index with because the check above has tied kToolCount to the number of
    // rows. Row 0 must carry id 1 and row 15 id 16.
    for (int i = 0; i < kToolCount; ++i)
        if (kTools[i].id != i + 1) return false;
    // Reached when no row disagreed with its place, which also rules out gaps and duplicates: with
    // ids 1, 2, 2 the third row (i = 2) would need 3 and fail.
    return true;
}(), "kTools lists the tools by id, from 1");

}  // namespace

// Converts an offset from a tool's row to window units, each axis by the factor the row names for
// it. The table is fixed at compile time, so the scale factors are asked for here, on each call,
// and not stored in the rows. With an xFactor of 0.5 and a yFactor of 0.75, {-30, 20, X, Raw}
// becomes (-15, 20). A zero offset stays zero whatever its factors.
engine::Vec2 windowOffset(const Offset& o) {
    // Handles one axis at a time and isn't told which one, so the factor alone decides the
    // scaling. With the same factors, a height of 50 marked X becomes 25, where Y would give 37.5.
    auto scaled = [](float v, Factor f) {
        // There is no default case, which lets a compiler with switch warnings on point out an
        // enumerator added to Factor but not handled here. Until it gets a case, such a value
        // would leave its number unscaled, like Raw.
        switch (f) {
            case Factor::X: return v * DesignScale::xFactor();
            case Factor::Y: return v * DesignScale::yFactor();
            // Raw means the number already counts in window units, so it leaves the switch and is
            // returned as it came.
            case Factor::Raw: break;
        }
        // Must stay after the switch: without it the Raw path would run off the end of a lambda
        // that returns a value, which is undefined behaviour.
        return v;
    };
    // Each coordinate goes with its own factor, fx with x and fy with y; crossing them would go
    // unnoticed wherever both factors are equal.
    return {scaled(o.x, o.fx), scaled(o.y, o.fy)};
}

// Gives the first row of the table for walking all tools in id order. The pointer carries no
// length, so a loop must stop at kToolCount. The rows are constant and live as long as the
// program, so the pointer may be kept and must not be freed.
const SpaTool* spaTools() { return kTools; }

// Looks a tool up by its id, counted from 1, with no search: id 1 is kTools[0] and id 16 is
// kTools[15]. The range is tested before the table is indexed, so 0, negative ids and ids above
// kToolCount give null, and a caller that may hold such an id has to test the result before using
// it.
const SpaTool* spaTool(int id) { return id >= 1 && id <= kToolCount ? &kTools[id - 1] : nullptr; }

}  // namespace spa
