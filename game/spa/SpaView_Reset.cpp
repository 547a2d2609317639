// The small operations that pick-up, release and the step completions share: undoing the
// unfinished steps, the bride's blink, the hint arrow, and showing the face again after a
// snapshot.
#include "engine/action/Action.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/spa/SpaView.h"

using namespace engine;

namespace {
constexpr int kBlinkTag = 0x5B11;
}

// Undoes the mask, shower, towel, cucumber and eye-mask steps not yet finished. What was
// removed for good (pimples, hairs, dirt, dark circles) stays removed; the tool in hand, the
// page and the sound and clipper flags are left as they are.
void SpaView::ResetAll() {
    const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();
    Tool_Tip->setScale(1.8f * X, 1.8f * Y * ScaleXY);

    if (Face_Snapshot) Face_Snapshot->clear(0, 0, 0, 0);
    Face_Mask->setOpacity(0);
    Face_Mask->setVisible(false);

    Rub_Count = 0;
    for (Sprite* dot : Hidden_Dot) dot->setOpacity(255);

    Drop_Count = 0;
    for (Sprite* drop : Water_Drop) drop->setVisible(false);

    for (Sprite* icon : {Panel_Towel1, Panel_Towel2, Panel_Shower1, Panel_Shower2}) icon->setOpacity(150);

    EyeMask_Count = 0;
    unschedule("EyeMask_Done");
    for (Sprite* mask : {Panel_EyeMask1, Panel_EyeMask2, Use_EyeMask1, Use_EyeMask2}) mask->stopAllActions();
    Panel_EyeMask1->setOpacity(255);
    Panel_EyeMask2->setOpacity(255);
    for (Sprite* mask : {Use_EyeMask1, Use_EyeMask2}) {
        mask->setOpacity(0);
        mask->setPosition(Far_Point);
    }

    // Slices taken off the eyes open them again.
    unschedule("Kakumber_Done");
    if (Kakumber_Count != 0) EyeBlink();
    Kakumber_Count = 0;

    freeKakumberPlaces();

    Panel_Kakumber1->setOpacity(255);
    Panel_Kakumber2->setOpacity(255);
    for (Sprite* slice : {Use_Kakumber1, Use_Kakumber2}) {
        slice->setPosition(Far_Point);
        slice->setOpacity(0);
    }
}

// The blink: shut 0.5 s, open 2.0 s, for ever. A cycle already running is replaced, not joined:
// two cycles side by side (an arrow tap while the eyes are shut starts one more each time) would
// keep the eyes shut or make them flicker.
void SpaView::EyeBlink() {
    Eye_Close->stopActionByTag(kBlinkTag);
    RefPtr<RepeatForever> cycle = RepeatForever::create(
        Sequence::create(Show::create(), DelayTime::create(0.5f), Hide::create(), DelayTime::create(2.0f)));
    cycle->setTag(kBlinkTag);
    Eye_Close->runAction(cycle);
}

// The eyes stay shut while a tool works on the face.
void SpaView::EyeBlink_Close() {
    Eye_Close->stopAllActions();
    Eye_Close->setVisible(true);
}

void SpaView::Hide_Hint() { Hint_Arrow->setPosition(Far_Point); }

// The frame after a snapshot of the face was drawn: the face layer back in view at full height.
void SpaView::Layer_Scale() {
    Char_Layer->setVisible(true);
    Char_Layer->setScaleY(1.0f);
}
