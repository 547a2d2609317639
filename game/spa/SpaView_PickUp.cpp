// A touch begins: the two arrows page the tools; otherwise, with no tool in hand, an available
// icon of the page in view is picked up (or a cucumber slice is taken off an eye). What each
// tool needs at pick-up comes from the tool table (SpaTools.h).
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/pages/PageArrows.h"
#include "game/spa/SpaTools.h"
#include "game/spa/SpaView.h"

using namespace engine;
using spa::SpaTool;
using spa::Work;

// An arrow turns the page only while it is enabled and at rest; each turn undoes the unfinished
// step of the page being left, and input waits for the slide.
bool SpaView::pressArrow(Sprite* arrow, int step) {
    const pages::PageStrip strip = pages::toolPageStrip();
    if (!pages::arrowTakesTap(strip, arrow, Touch_Pos, Layer_No, step)) return false;
    if (Eye_Close->isVisible()) EyeBlink();
    Tap_Sound();
    pages::lockInputForPageTurn(this);
    ResetAll();
    Layer_No += step;
    pages::showArrowsFor(strip, Pre_Arrow, Next_Arrow, Layer_No);
    const float X = DesignScale::xFactor(), Y = DesignScale::yFactor();
    arrow->runAction(pages::toolArrowPress(X, Y * ScaleXY, step > 0 ? 45.0f : -45.0f));
    if (step > 0)
        Next_Layer();
    else
        Previous_Layer();
    return true;
}

// Every touch is claimed, so that its moves and end come here too.
bool SpaView::onTouchBegan(Touch* touch, Event*) {
    storeTouch(touch);
    if (pressArrow(Next_Arrow, +1) || pressArrow(Pre_Arrow, -1)) return true;
    if (isToolPicked) {
        const bool holderLifted =
            !Held_Touch || EventDispatcher::instance().activeTouch(Held_Touch->getId()) != Held_Touch.get();
        if (!holderLifted) return true;
        // The holder's lift was lost while input was off. With a tool in the hand this touch
        // carries it on; with none (the shower, steamer or spray finished while held) the held
        // state ends here, as the lost lift would have ended it, and this touch picks as any.
        if (spa::spaTool(Tool_No)) {
            Held_Touch = RefPtr<Touch>(touch);
            return true;
        }
        Hide_Hint();
        isToolPicked = false;
        Held_Touch = nullptr;
        Tool_Tip->setPosition(Far_Point);
    }
    for (int i = 0; i < spa::kToolCount; ++i) {
        const SpaTool& tool = spa::spaTools()[i];
        if (tool.page != Layer_No) continue;
        Sprite* icon = this->*tool.icon.sprite;
        if (icon->getOpacity() == 255 && icon->getBoundingBox().containsPoint(Touch_World)) {
            pickUp(tool, touch);
            return true;
        }
    }
    if (Layer_No == 2) {
        if (!takeSliceOff(Use_Kakumber1, Panel_Kakumber1)) takeSliceOff(Use_Kakumber2, Panel_Kakumber2);
    }
    return true;
}

void SpaView::pickUp(const SpaTool& tool, Touch* touch) {
    const float X = DesignScale::xFactor();
    if (tool.shutsEyes) EyeBlink_Close();
    isToolPicked = true;
    Held_Touch = RefPtr<Touch>(touch);
    Tool_No = tool.id;
    Tap_Sound();
    if (tool.heldSound) Sound_Id = AudioEngine::instance().playEffect(tool.heldSound, true, 1.0f, 0.0f, 1.0f);
    // A mask finished in this page visit (254) is not prepared again.
    if (tool.maskImage && Face_Mask->getOpacity() < 254) prepareMask(tool.maskImage);

    // A tool picked up again while it still flies back: its return stops on every node of it,
    // or the icon's fade-in would bring it back on the panel while it is in the hand.
    Sprite* inHand = this->*tool.inHand.sprite;
    Sprite* icon = this->*tool.returnsTo;
    for (Sprite* node : {inHand, icon, this->*tool.icon.sprite}) node->stopAllActions();

    // The icon that goes away is the one the tool comes back to: for the pink mask the brush
    // beside the jar, which stays in view.
    if (tool.iconHidden)
        icon->setVisible(false);
    else
        icon->setOpacity(tool.iconWhileHeld);

    inHand->setOpacity(255);
    inHand->setPosition(Touch_Pos + spa::windowOffset(tool.pickUpAt));
    if (tool.tipScale) Tool_Tip->setScale(*tool.tipScale * X, *tool.tipScale * X);
    if (tool.pickUpTip) Tool_Tip->setPosition(inHand->getPosition() + spa::windowOffset(*tool.pickUpTip));
    if (tool.emitter) (this->*tool.emitter)->resetSystem();
    if (tool.hintAt) Hint_Arrow->setPosition(DesignScale::point(tool.hintAt->x, tool.hintAt->y));

    switch (tool.work) {
        case Work::Shower: schedule("Shawer_Check", [this](float) { Shawer_Check(); }); break;
        case Work::Slice: inHand->setLocalZOrder(10); break;
        case Work::Pop:
            if (Pimple_Count == 0) Hint_Arrow->setPosition(Pimple[0]->getPosition());
            break;
        case Work::Wipe:
            if (Pimple_Count == 6) Hint_Arrow->setPosition(Pimple[0]->getPosition());
            break;
        case Work::Pluck: Use_Clipper->setTexture("Use_EyeClipper2_1.png"); break;
        case Work::Timed: {
            const SpaTool* held = &tool;
            scheduleOnce(tool.timer, [this, held](float) { timedStep(*held); }, *tool.doneAfter);
            break;
        }
        default: break;
    }
}

// A fresh mask under a snapshot of the clean face: nothing seems to change until rubbing
// erases the snapshot and uncovers the mask.
void SpaView::prepareMask(const char* image) {
    ResetAll();
    Face_Mask->setTexture(image);
    Face_Mask->setVisible(true);
    Face_Mask->setOpacity(255);
    if (Face_Snapshot) {
        Face_Snapshot->begin();
        Char_Layer->setScaleY(1.0f);
        Face_Snapshot->draw(Char_Layer);
        Face_Snapshot->end();
    }
    // The snapshot stands in for the face for one frame.
    Char_Layer->setVisible(false);
    scheduleOnce("Layer_Scale", [this](float) { Layer_Scale(); }, 0.000001f);
}

// A slice lying on an eye goes back to the plate and frees exactly the place it held. A slice
// that is not on an eye (resting unseen at the plate, or flying back) is not touched: taking it
// "off" would free a place another slice holds.
bool SpaView::takeSliceOff(Sprite* slice, Sprite* icon) {
    if (!slice->getBoundingBox().containsPoint(Touch_Pos) || slice->getNumberOfRunningActions() != 0) return false;
    int place = -1;
    for (int p = 0; p < 2; ++p)
        if (Kakumber_Pos[p] == Far_Point && slice->getPosition() == kakumberPlace(p)) place = p;
    if (place < 0) return false;
    Tap_Sound();
    Kakumber_Pos[place] = kakumberPlace(place);
    Kakumber_Count -= 1;
    if (Kakumber_Count == 0) EyeBlink();
    unschedule("Kakumber_Done");
    returnTool(slice, icon);
    return true;
}
