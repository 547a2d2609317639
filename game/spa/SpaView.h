// Level 1, the spa: the bride's face close up with every blemish, a tool panel of five pages
// below it, and the tools the player drags from the panel onto the face. One source file per
// concern: set-up (SpaView_SetUp.cpp), the point tables (SpaPoints.cpp), the tool table
// (SpaTools.h), page sliding (SpaView_Paging.cpp), the shared small operations: reset, blink,
// hint arrow (SpaView_Reset.cpp); touch begin, move and end (SpaView_PickUp.cpp,
// SpaView_Drag.cpp, SpaView_Release.cpp), what the three share (SpaView_Touch.cpp) and the
// step completions they lead to (SpaView_Steps.cpp). Includes and calls run one way: the
// handlers use the completions and the shared touch, never each other, except that a shower
// picked up starts its every-frame work in the drag's file.
//
// The back key is the overlay panel's (setting_panel): the spa's own handler ignores it.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ParticleEmitter;
class RenderTarget;
}  // namespace engine
namespace spa {
struct SpaTool;
}

class SpaView : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Leaving the scene stops a tool's looping sound whose lift never came (input was off).
    void onExit() override;

    // The skeleton's operations.
    void Tap_Sound();
    void appriciation();
    void Touch_Enable();
    void Touch_Disable();
    void KeyBackOn();
    void viewScale();
    void Scale_View();
    void Scale_Full();
    // The panel, both arrows and the five pages, around the overlay's share capture: the face
    // and whatever lies on it stay in the picture.
    void Hide_Tool();
    void Show_Tool();

    // Fills Hidden_Pos with the 70 coverage points (SpaPoints.cpp).
    void Hidden_PointGet();

    // Shared by pick-up, release and the step completions (SpaView_Reset.cpp).
    void ResetAll();
    void EyeBlink();
    void EyeBlink_Close();
    void Hide_Hint();
    void Layer_Scale();
    // Page sliding, after Layer_No moved by one (SpaView_Paging.cpp).
    void Next_Layer();
    void Previous_Layer();

    // While a tool is dragged (SpaView_Drag.cpp).
    void Towel_Check();
    void Shawer_Check();
    void Sound_Allow();
    void Eyeliper_Texture();
    // Step completions that come by time, and the soap's icon back (SpaView_Steps.cpp).
    void Kakumber_Done();
    void EyeMask_Done();
    void NoseMask_Done();
    void Steam_Done();
    void Sprey_Done();
    void Soap_Textuer_Change();

    // State.
    int Layer_No = 0;
    int Tool_No = 0;
    int Rub_Count = 0;
    int EyeMask_Count = 0;
    int EyeBro_Count = 0;
    int Kakumber_Count = 0;
    bool isSoundPlaying = false;
    int Pimple_Count = 0;
    unsigned Sound_Id = 0;
    int Drop_Count = 0;
    bool isToolPicked = false;
    bool isClipperBusy = false;
    engine::Vec2 Touch_Pos;
    engine::Vec2 Touch_World;
    // The touch that picked the tool up: only it drags and releases the tool.
    engine::RefPtr<engine::Touch> Held_Touch;

    // Point tables, window points, filled by the set-up.
    engine::Vec2 Pimple_Pos[20] = {};
    engine::Vec2 EyeBroL_Pos[20] = {};
    engine::Vec2 EyeBroR_Pos[20] = {};
    engine::Vec2 Drop_Pos[50] = {};
    engine::Vec2 Kakumber_Pos[10] = {};
    engine::Vec2 Hidden_Pos[200] = {};

    // Background and effects on the layer.
    engine::Sprite* Bg_Sprite = nullptr;
    engine::ParticleEmitter* Bubble_Particle = nullptr;
    engine::Layer* Char_Layer = nullptr;
    engine::Sprite* Face_Mask = nullptr;

    // The face, in Char_Layer.
    engine::Sprite* Eye_White = nullptr;
    engine::Sprite* Eye_Ball = nullptr;
    engine::Sprite* Char_Body = nullptr;
    engine::Sprite* Eye_Close = nullptr;
    engine::Sprite* Dark_CircleL = nullptr;
    engine::Sprite* Dark_CircleR = nullptr;
    engine::Sprite* Char_Lips = nullptr;
    engine::Sprite* Dirt_Face = nullptr;
    engine::Sprite* Dirt_Nose = nullptr;
    engine::Sprite* Pimple[6] = {};
    engine::Sprite* EyeBroL[6] = {};
    engine::Sprite* EyeBroR[6] = {};

    // The tool panel. An arrow is enabled above 250; 150 shows it disabled.
    engine::Sprite* Penal_Bg = nullptr;
    engine::Sprite* Next_Arrow = nullptr;
    engine::Sprite* Pre_Arrow = nullptr;
    engine::Layer* Tool_Layer[5] = {};

    // Page icons. 255: can be picked; 150: not (yet) available; 0: its tool is in the hand.
    engine::Sprite* Panel_SoapCream = nullptr;
    engine::Sprite* Panel_Soap = nullptr;
    engine::Sprite* Panel_Towel1 = nullptr;
    engine::Sprite* Panel_Shower1 = nullptr;
    engine::Sprite* Panel_PinkMask = nullptr;
    engine::Sprite* Panel_PinkStick = nullptr;
    engine::Sprite* Panel_Towel2 = nullptr;
    engine::Sprite* Panel_Shower2 = nullptr;
    engine::Sprite* Panel_Plate1 = nullptr;
    engine::Sprite* Panel_Kakumber1 = nullptr;
    engine::Sprite* Panel_Kakumber2 = nullptr;
    engine::Sprite* Panel_PimpleRemover = nullptr;
    engine::Sprite* Panel_BloodBottle = nullptr;
    engine::Sprite* Panel_Stick = nullptr;
    engine::Sprite* Panel_Plate2 = nullptr;
    engine::Sprite* Panel_EyeMask1 = nullptr;
    engine::Sprite* Panel_EyeMask2 = nullptr;
    engine::Sprite* Panel_Clipper = nullptr;
    engine::Sprite* Panel_NoseMask = nullptr;
    engine::Sprite* Panel_Steamer = nullptr;
    engine::Sprite* Panel_Spray = nullptr;

    // The probe whose box is the working area of the tool in hand, and the in-hand sprites; all
    // wait at Far_Point.
    engine::Sprite* Tool_Tip = nullptr;
    engine::Sprite* Use_Soap = nullptr;
    engine::Sprite* Use_Shower = nullptr;
    engine::Sprite* Use_Towel = nullptr;
    engine::Sprite* Use_PinkStick = nullptr;
    engine::Sprite* Use_Kakumber1 = nullptr;
    engine::Sprite* Use_Kakumber2 = nullptr;
    engine::Sprite* Use_PimpleRemover = nullptr;
    engine::Sprite* Use_Stick = nullptr;
    engine::Sprite* Use_EyeMask1 = nullptr;
    engine::Sprite* Use_EyeMask2 = nullptr;
    engine::Sprite* Use_Clipper = nullptr;
    engine::Sprite* Use_NoseMask = nullptr;
    engine::Sprite* Use_Steamer = nullptr;
    engine::Sprite* Use_Spray = nullptr;
    engine::Sprite* Hint_Arrow = nullptr;

    // Tool emitters, stopped until their tool works.
    engine::ParticleEmitter* Shower_Particle = nullptr;
    engine::ParticleEmitter* Pimple_Particle = nullptr;
    engine::ParticleEmitter* Steam_Particle = nullptr;
    engine::ParticleEmitter* Spray_Particle = nullptr;

    // Rubbing and wiping.
    engine::Sprite* Water_Drop[10] = {};
    engine::Sprite* Hidden_Dot[70] = {};
    engine::RenderTarget* Face_Snapshot = nullptr;
    engine::Sprite* Rub_Brush = nullptr;

protected:
    SpaView() = default;

private:
    // Set-up, in its order (SpaView_SetUp.cpp).
    void buildFace();
    void buildPanel();
    void buildWaterDrops();
    void buildCoverage();
    void buildTools();
    // The point tables (SpaPoints.cpp).
    void fillFacePoints();
    void fillDropPoints();
    void freeKakumberPlaces();
    // Touch_Pos and Touch_World from a touch, at the start of every handler (SpaView_Touch.cpp).
    void storeTouch(engine::Touch* touch);
    // The cucumber places while free (the left eye's and the right eye's).
    engine::Vec2 kakumberPlace(int i) const;

    // Touch began (SpaView_PickUp.cpp).
    bool pressArrow(engine::Sprite* arrow, int step);
    // Whether this touch may move or lift the tool in hand (SpaView_Touch.cpp).
    bool holdsTheTool(engine::Touch* touch) const;
    void pickUp(const spa::SpaTool& tool, engine::Touch* touch);
    void prepareMask(const char* image);
    bool takeSliceOff(engine::Sprite* slice, engine::Sprite* icon);
    // Touch moved (SpaView_Drag.cpp).
    void rubSound(const spa::SpaTool& tool);
    void stroke(engine::Touch* touch, engine::Vec2 brushOffset);
    void coverage(const spa::SpaTool& tool);
    void sliceSnap(const spa::SpaTool& tool);
    void placeSnap(const spa::SpaTool& tool);
    void popPimples();
    void wipePimples();
    void pluckHairs();
    // Touch ended (SpaView_Release.cpp).
    void releaseTool(const spa::SpaTool& tool);
    // The completions and the ways back to the panel (SpaView_Steps.cpp).
    void returnTool(engine::Sprite* inHand, engine::Sprite* icon, std::uint8_t opacity = 255);
    void returnSoap(bool fading);
    void maskStep(const spa::SpaTool& tool);
    void showerStep();
    void towelStep();
    void timedStep(const spa::SpaTool& tool);
    void stopToolSound();
    void burst(engine::Vec2 at);
};
