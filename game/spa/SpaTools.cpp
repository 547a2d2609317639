#include "game/spa/SpaTools.h"

#include <array>

#include "game/app/DesignScale.h"

namespace spa {

namespace {

constexpr Factor X = Factor::X, Raw = Factor::Raw;

SpaTool tool(int id, const char* name, int page, Work work, SpriteMember icon, SpriteMember inHand, SpriteMember returnsTo) {
    SpaTool t;
    t.id = id;
    t.name = name;
    t.page = page;
    t.work = work;
    t.icon = icon;
    t.inHand = inHand;
    t.returnsTo = returnsTo;
    return t;
}

std::array<SpaTool, kToolCount> makeTools() {
    std::array<SpaTool, kToolCount> t;
    // Page 0: soap, towel, shower.
    t[0] = tool(1, "soap", 0, Work::Rub, &SpaView::Panel_Soap, &SpaView::Use_Soap, &SpaView::Panel_Soap);
    t[0].shutsEyes = true;
    t[0].iconHidden = true;
    t[0].pickUpTip = Offset{};
    t[0].dragAt = {0, 50};
    t[0].dragTip = Offset{};
    t[0].rubSound = "Cream_mask.mp3";
    t[0].rubPause = 1.06f;
    t[0].maskImage = "Char_Mask_Sop2.png";
    t[0].brushAt = {0, 50};

    t[1] = tool(2, "towel", 0, Work::Towel, &SpaView::Panel_Towel1, &SpaView::Use_Towel, &SpaView::Panel_Towel1);
    t[1].shutsEyes = true;
    t[1].pickUpAt = {0, 80};
    t[1].pickUpTip = Offset{};
    t[1].dragAt = {0, 80};
    t[1].dragTip = Offset{};
    t[1].rubSound = "towel RUB.mp3";
    t[1].rubPause = 0.79f;

    t[2] = tool(3, "shower", 0, Work::Shower, &SpaView::Panel_Shower1, &SpaView::Use_Shower, &SpaView::Panel_Shower1);
    t[2].shutsEyes = true;
    t[2].pickUpAt = {-30, 80};
    t[2].pickUpTip = Offset{-100, 50};
    t[2].dragAt = {-30, 80};
    t[2].dragTip = Offset{-100, -50};
    t[2].heldSound = "Shower.mp3";
    t[2].emitter = &SpaView::Shower_Particle;

    // Page 1: pink-mask brush, shower, towel.
    t[3] = tool(4, "pink-mask brush", 1, Work::Rub, &SpaView::Panel_PinkMask, &SpaView::Use_PinkStick, &SpaView::Panel_PinkStick);
    t[3].shutsEyes = true;
    t[3].pickUpAt = {0, 80};
    t[3].pickUpTip = Offset{0, 50, X, X};
    t[3].dragAt = {0, 80};
    t[3].dragTip = Offset{-20, 50, X, X};
    t[3].rubSound = "Cream_mask.mp3";
    t[3].rubPause = 1.06f;
    t[3].maskImage = "Char_Green_Pink2.png";
    t[3].brushAt = {-20, 130};

    t[4] = tool(5, "shower", 1, Work::Shower, &SpaView::Panel_Shower2, &SpaView::Use_Shower, &SpaView::Panel_Shower2);
    t[4].shutsEyes = true;
    t[4].pickUpAt = {0, 80};
    t[4].pickUpTip = Offset{-100, 50};
    t[4].dragAt = {0, 80};
    t[4].dragTip = Offset{-80, -20};
    t[4].heldSound = "Shower.mp3";
    t[4].emitter = &SpaView::Shower_Particle;

    t[5] = t[1];
    t[5].id = 6;
    t[5].page = 1;
    t[5].icon = t[5].returnsTo = &SpaView::Panel_Towel2;

    // Page 2: two cucumber slices, pimple remover, cotton stick.
    t[6] = tool(7, "cucumber slice", 2, Work::Slice, &SpaView::Panel_Kakumber1, &SpaView::Use_Kakumber1, &SpaView::Panel_Kakumber1);
    t[6].shutsEyes = true;
    t[6].pickUpAt = {0, 20};
    t[6].dragAt = {0, 20};
    t[7] = t[6];
    t[7].id = 8;
    t[7].icon = t[7].returnsTo = &SpaView::Panel_Kakumber2;
    t[7].inHand = &SpaView::Use_Kakumber2;

    t[8] = tool(9, "pimple remover", 2, Work::Pop, &SpaView::Panel_PimpleRemover, &SpaView::Use_PimpleRemover,
                &SpaView::Panel_PimpleRemover);
    t[8].pickUpAt = {-80, 30};
    t[8].pickUpTip = Offset{-80, 10};
    t[8].dragAt = {-80, 30};
    t[8].dragTip = Offset{-100, 0};
    t[8].tipScale = 0.5f;

    t[9] = tool(10, "cotton stick", 2, Work::Wipe, &SpaView::Panel_Stick, &SpaView::Use_Stick, &SpaView::Panel_Stick);
    t[9].pickUpAt = {-40, 30};
    t[9].pickUpTip = Offset{-20, 20};
    t[9].dragAt = {-40, 30};
    t[9].dragTip = Offset{-30, 20, X, Raw};
    t[9].tipScale = 0.5f;

    // Page 3: two eye masks, eyebrow clipper, nose strip.
    t[10] = tool(11, "eye mask", 3, Work::Snap, &SpaView::Panel_EyeMask1, &SpaView::Use_EyeMask1, &SpaView::Panel_EyeMask1);
    t[10].dragAt = {0, 50};
    t[10].snapTo = engine::Vec2{323, 534};
    t[10].hintAt = engine::Vec2{340, 523};
    t[10].snapDoneAfter = 2.0f;
    t[10].timer = "EyeMask_Done";
    t[11] = t[10];
    t[11].id = 12;
    t[11].icon = t[11].returnsTo = &SpaView::Panel_EyeMask2;
    t[11].inHand = &SpaView::Use_EyeMask2;
    t[11].snapTo = engine::Vec2{506, 534};
    t[11].hintAt = engine::Vec2{530, 521};
    t[11].snapDoneAfter = 3.0f;

    t[12] = tool(13, "eyebrow clipper", 3, Work::Pluck, &SpaView::Panel_Clipper, &SpaView::Use_Clipper, &SpaView::Panel_Clipper);
    t[12].shutsEyes = true;
    t[12].pickUpAt = {-50, 10};
    t[12].pickUpTip = Offset{-60, 10};
    t[12].dragAt = {-50, 10};
    t[12].dragTip = Offset{-80, 0};
    t[12].tipScale = 0.4f;

    t[13] = tool(14, "nose strip", 3, Work::Snap, &SpaView::Panel_NoseMask, &SpaView::Use_NoseMask, &SpaView::Panel_NoseMask);
    t[13].iconWhileHeld = 250;
    t[13].snapTo = engine::Vec2{415, 526};
    t[13].hintAt = engine::Vec2{418, 519};
    t[13].snapDoneAfter = 2.0f;
    t[13].timer = "NoseMask_Done";

    // Page 4: steamer, spray; each completes by time.
    t[14] = tool(15, "steamer", 4, Work::Timed, &SpaView::Panel_Steamer, &SpaView::Use_Steamer, &SpaView::Panel_Steamer);
    t[14].shutsEyes = true;
    t[14].pickUpAt = {0, 30};
    t[14].dragAt = {0, 30};
    t[14].heldSound = "steam machine.mp3";
    t[14].emitter = &SpaView::Steam_Particle;
    t[14].doneAfter = 5.0f;
    t[14].timer = "Steam_Done";
    t[15] = tool(16, "spray", 4, Work::Timed, &SpaView::Panel_Spray, &SpaView::Use_Spray, &SpaView::Panel_Spray);
    t[15].shutsEyes = true;
    t[15].pickUpAt = {0, 30};
    t[15].dragAt = {0, 30};
    t[15].heldSound = "Spray.mp3";
    t[15].emitter = &SpaView::Spray_Particle;
    t[15].doneAfter = 5.0f;
    t[15].timer = "Sprey_Done";

    return t;
}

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

const SpaTool* spaTools() {
    static const std::array<SpaTool, kToolCount> tools = makeTools();
    return tools.data();
}

const SpaTool* spaTool(int id) { return id >= 1 && id <= kToolCount ? &spaTools()[id - 1] : nullptr; }

}  // namespace spa
