// The finger is lifted: the tool in hand flies back to the panel.
#include "engine/scene/ParticleEmitter.h"
#include "game/app/DesignScale.h"
#include "game/spa/SpaTools.h"
#include "game/spa/SpaView.h"

using namespace engine;
using spa::SpaTool;
using spa::Work;

void SpaView::onTouchEnded(Touch* touch, Event*) {
    // Another finger's lift leaves the tool in hand, and its sound, alone.
    if (!holdsTheTool(touch)) return;
    storeTouch(touch);
    stopToolSound();
    if (!isToolPicked) return;
    Hide_Hint();
    isToolPicked = false;
    Held_Touch = nullptr;
    Touch_Disable();
    scheduleOnce("Touch_Enable", [this](float) { Touch_Enable(); }, 0.2f);
    Tool_Tip->setPosition(Far_Point);
    // Tool_No 0: the step completed while the tool was held (shower, steamer, spray); nothing
    // is left to return.
    if (const SpaTool* tool = spa::spaTool(Tool_No)) releaseTool(*tool);
}

void SpaView::onExit() {
    // A loop whose lift was lost (input off, then the scene left) must not play on.
    stopToolSound();
    Layer::onExit();
}

void SpaView::releaseTool(const SpaTool& tool) {
    Sprite* inHand = this->*tool.inHand.sprite;
    Sprite* icon = this->*tool.returnsTo;
    if (tool.emitter) (this->*tool.emitter)->stopSystem();
    switch (tool.work) {
        case Work::Towel: EyeBlink(); break;
        case Work::Shower:
            if (!Face_Mask->isVisible()) EyeBlink();
            unschedule("Shawer_Check");
            break;
        case Work::Slice:
            if (Kakumber_Count < 1) EyeBlink();
            inHand->setLocalZOrder(9);
            break;
        case Work::Pluck:
            EyeBlink();
            Use_Clipper->setTexture("Use_EyeClipper2_1.png");
            break;
        case Work::Timed:
            EyeBlink();
            unschedule(tool.timer);
            break;
        default: break;
    }
    if (tool.iconHidden)
        returnSoap(false);
    else
        returnTool(inHand, icon);
}
