// Every step's completion: what goes away from the face, the praise and burst, which tool
// opens next; and the ways a tool goes back to the panel, which the touch handlers use too.
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/overlay/Hand_Indication.h"
#include "game/spa/SpaTools.h"
#include "game/spa/SpaView.h"

using namespace engine;
using spa::SpaTool;
using spa::Work;

namespace {
// The shower and the towel of a page (0 or 1), whose chain the mask steps open.
const SpaTool* pageTool(int page, Work work) {
    for (int i = 0; i < spa::kToolCount; ++i)
        if (spa::spaTools()[i].page == page && spa::spaTools()[i].work == work) return &spa::spaTools()[i];
    return nullptr;
}
}  // namespace

void SpaView::stopToolSound() {
    if (Sound_Id != 0) AudioEngine::instance().stopEffect(Sound_Id);
    Sound_Id = 0;
}

void SpaView::burst(Vec2 at) {
    if (Hand_Indication* indication = SV_Indication.get()) indication->Particle(at, 0.1f, false);
}


// The soap flies back to its hidden icon, which shows again when it arrives; put down by the
// finger it does not fade on the way, finished it does.
void SpaView::returnSoap(bool fading) {
    std::vector<ActionPtr> steps{MoveTo::create(0.2f, Panel_Soap->getPosition())};
    if (fading) steps.push_back(FadeTo::create(0.1f, 0));
    steps.push_back(CallFunc::create([this] { Soap_Textuer_Change(); }));
    steps.push_back(Place::create(Far_Point));
    Use_Soap->runAction(Sequence::create(std::move(steps)));
}

// The tool flies to its icon's place and fades out while the icon fades back in.
void SpaView::returnTool(Sprite* inHand, Sprite* icon, std::uint8_t opacity) {
    inHand->runAction(Sequence::create(MoveTo::create(0.2f, icon->getPosition()), FadeTo::create(0.1f, 0)));
    icon->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0.1f, opacity)));
}

void SpaView::Soap_Textuer_Change() { Panel_Soap->setVisible(true); }

// The whole mask is rubbed on: it shows over the face (254: finished) and the page's shower
// opens.
void SpaView::maskStep(const SpaTool& tool) {
    appriciation();
    EyeBlink();
    Face_Mask->setOpacity(254);
    burst(Face_Mask->getPosition());
    if (Face_Snapshot) Face_Snapshot->clear(0, 0, 0, 0);
    isToolPicked = false;
    Held_Touch = nullptr;
    if (const SpaTool* shower = pageTool(tool.page, Work::Shower)) (this->*shower->icon.sprite)->setOpacity(255);
    Tool_Tip->setPosition(Far_Point);
    if (tool.iconHidden)
        returnSoap(true);
    else
        returnTool(this->*tool.inHand.sprite, this->*tool.returnsTo);
}

// The mask is washed off: the face is wet and the towel opens; the shower is used up. The
// shower stays "held" with no tool (Tool_No 0) until the finger's lift, which input (off for
// 2.0 s) may lose; the next touch then ends the held state and picks as any touch does.
void SpaView::showerStep() {
    Touch_Disable();
    scheduleOnce("Touch_Enable", [this](float) { Touch_Enable(); }, 2.0f);
    appriciation();
    Face_Mask->setOpacity(0);
    burst(Face_Mask->getPosition());
    Face_Mask->setVisible(false);
    ResetAll();
    const SpaTool* shower = pageTool(Layer_No, Work::Shower);
    const SpaTool* towel = pageTool(Layer_No, Work::Towel);
    if (shower && towel && Layer_No <= 1) {
        // The pink mask's wash takes the face dirt with it, and half the nose's.
        if (Layer_No == 1) {
            Dirt_Face->setVisible(false);
            Dirt_Nose->setOpacity(150);
        }
        stopToolSound();
        // The rubbing pause is cut short with it, so the next rub is heard.
        unschedule("Sound_Allow");
        isSoundPlaying = false;
        (this->*towel->icon.sprite)->setOpacity(255);
        Shower_Particle->stopSystem();
        Sprite* icon = this->*shower->icon.sprite;
        Use_Shower->stopAllActions();
        Use_Shower->setPosition(icon->getPosition());
        Use_Shower->setOpacity(0);
        icon->stopAllActions();
        icon->setOpacity(150);
        Tool_No = 0;
    }
    for (Sprite* drop : Water_Drop) drop->setVisible(true);
    unschedule("Shawer_Check");
}

// Every drop is wiped: the towel goes back used up (150) until the next wash.
void SpaView::towelStep() {
    burst(Face_Mask->getPosition());
    appriciation();
    isToolPicked = false;
    Held_Touch = nullptr;
    Tool_Tip->setPosition(Far_Point);
    EyeBlink();
    if (const SpaTool* towel = pageTool(Layer_No, Work::Towel); towel && Layer_No <= 1)
        returnTool(Use_Towel, this->*towel->icon.sprite, 150);
}

void SpaView::Kakumber_Done() {
    appriciation();
    Kakumber_Count = 0;
    EyeBlink();
    freeKakumberPlaces();
    returnTool(Use_Kakumber1, Panel_Kakumber1);
    returnTool(Use_Kakumber2, Panel_Kakumber2);
}

void SpaView::EyeMask_Done() {
    appriciation();
    burst(DesignScale::point(391, 531));
    EyeMask_Count = 0;
    Dark_CircleL->setOpacity(0);
    Dark_CircleR->setOpacity(0);
    returnTool(Use_EyeMask1, Panel_EyeMask1);
    returnTool(Use_EyeMask2, Panel_EyeMask2);
}

void SpaView::NoseMask_Done() {
    appriciation();
    Dirt_Nose->setOpacity(0);
    returnTool(Use_NoseMask, Panel_NoseMask);
}

void SpaView::Steam_Done() { timedStep(*spa::spaTool(15)); }
void SpaView::Sprey_Done() { timedStep(*spa::spaTool(16)); }

// Held long enough: the steamer or spray goes back on its own. As after the shower step the
// held state lasts until the finger's lift, or, if the 2.0 s without input lose it, until the
// next touch begins.
void SpaView::timedStep(const SpaTool& tool) {
    stopToolSound();
    Touch_Disable();
    scheduleOnce("Touch_Enable", [this](float) { Touch_Enable(); }, 2.0f);
    EyeBlink();
    unschedule(tool.timer);
    (this->*tool.emitter)->stopSystem();
    returnTool(this->*tool.inHand.sprite, this->*tool.returnsTo);
    burst(Face_Mask->getPosition());
    appriciation();
    Tool_No = 0;
}
