#include "game/app/Globals.h"

#include <typeinfo>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

int isWhichLevel = 1;
int isSound = 1;
float ScaleXY = 1.0f;

int how_open = 0;
engine::WeakRef<setting_panel> MackUpSetting;
engine::WeakRef<setting_panel> DressUpSetting;
engine::WeakRef<Hand_Indication> SV_Indication;
engine::WeakRef<Hand_Indication> MV_Indication[2];
engine::WeakRef<Hand_Indication> DV_Indication[2];

int EyeBall = 0;
int EyeLash = 0;
int EyeShadow = 0;
int Blush = 0;
int Lips = 0;
int Earing = 0;
int Neclash = 0;
int Tika = 0;
int Nath = 0;
int Hair = 0;
int Breslat = 0;
int Dress = 0;
int Shose = 0;

void resetGameGlobals() {
    isWhichLevel = 1;
    isSound = 1;
    ScaleXY = 1.0f;
    heightY = 0;
    adShown = false;
    BridgeClass::isAdShowing = false;
    how_open = 0;
    MackUpSetting = DressUpSetting = nullptr;
    SV_Indication = nullptr;
    MV_Indication[0] = MV_Indication[1] = nullptr;
    DV_Indication[0] = DV_Indication[1] = nullptr;
    EyeBall = EyeLash = EyeShadow = Blush = Lips = Earing = Neclash = Tika = Nath = Hair = 0;
    Breslat = Dress = Shose = 0;
}

namespace {

// The references point at objects whose classes this file does not see. A destroyed one reads
// null; a live one is named only when it is on screen: its address is compared with the
// most-derived address of every node drawn, and only a match is read.
template <class T>
engine::Json referenceName(const engine::WeakRef<T>& ref) {
    if (!ref) return nullptr;
    const void* wanted = static_cast<const void*>(ref.get());
    engine::Json name = nullptr;
    engine::Director::instance().forEachNodeInDrawOrder([&](engine::Node* n) {
        if (name.is_null() && dynamic_cast<const void*>(n) == wanted) name = n->getName();
    });
    return name;
}

}  // namespace

engine::Json gameGlobalsJson() {
    engine::Json g = engine::Json::object();
    g["isWhichLevel"] = isWhichLevel;
    g["isSound"] = isSound;
    g["ScaleXY"] = ScaleXY;
    g["AppActivityClassName"] = AppActivityClassName;
    g["heightY"] = heightY;
    g["adShown"] = adShown;
    g["BridgeClass::isAdShowing"] = BridgeClass::isAdShowing;
    g["how_open"] = how_open;
    g["MackUpSetting"] = referenceName(MackUpSetting);
    g["DressUpSetting"] = referenceName(DressUpSetting);
    g["SV_Indication"] = referenceName(SV_Indication);
    g["MV_Indication"] = {referenceName(MV_Indication[0]), referenceName(MV_Indication[1])};
    g["DV_Indication"] = {referenceName(DV_Indication[0]), referenceName(DV_Indication[1])};
    g["EyeBall"] = EyeBall;
    g["EyeLash"] = EyeLash;
    g["EyeShadow"] = EyeShadow;
    g["Blush"] = Blush;
    g["Lips"] = Lips;
    g["Earing"] = Earing;
    g["Neclash"] = Neclash;
    g["Tika"] = Tika;
    g["Nath"] = Nath;
    g["Hair"] = Hair;
    g["Breslat"] = Breslat;
    g["Dress"] = Dress;
    g["Shose"] = Shose;
    return g;
}

engine::GameManifest gameManifest() {
    engine::GameManifest m;
    m.globalRanges = {{"isWhichLevel", 1, 3}, {"isSound", 0, 1}, {"ScaleXY", 1, 1}, {"how_open", 0, 1}, {"heightY", 0, 16384}};
    for (const char* choice : {"EyeBall", "EyeLash", "EyeShadow", "Blush", "Lips", "Earing", "Neclash", "Tika", "Nath",
                               "Hair", "Breslat", "Dress", "Shose"})
        m.globalRanges.push_back({choice, 0, 10});
    m.sceneNames = {"Main_Screen", "Level_Screen", "loading_add", "SpaView", "MackUpView", "DressUpView"};
    return m;
}
