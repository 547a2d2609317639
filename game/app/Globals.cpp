#include "game/app/Globals.h"

#include <optional>
#include <typeinfo>
#include <variant>
#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// Their launch values are their rows' in the table below, set as the program loads and again by
// every reset.
int isWhichLevel;
int isSound;
float ScaleXY;

int how_open;
engine::WeakRef<setting_panel> MackUpSetting;
engine::WeakRef<setting_panel> DressUpSetting;
engine::WeakRef<Hand_Indication> SV_Indication;
engine::WeakRef<Hand_Indication> MV_Indication[2];
engine::WeakRef<Hand_Indication> DV_Indication[2];

int EyeBall;
int EyeLash;
int EyeShadow;
int Blush;
int Lips;
int Earing;
int Neclash;
int Tika;
int Nath;
int Hair;
int Breslat;
int Dress;
int Shose;

namespace {

using PanelRef = engine::WeakRef<setting_panel>;
using EffectsRef = engine::WeakRef<Hand_Indication>;
using Variable = std::variant<int*, float*, bool*, const char* const*, PanelRef*, EffectsRef*>;

struct Range {
    double min, max;
};

// One global: its name in dumps, the variable, its launch value (numbers and flags; references
// start null, a build setting keeps its value) and, for a number, the range it stays in.
// References kept in an array say how many (`elements`) and are dumped as a list.
struct Global {
    const char* name;
    Variable variable;
    double initial = 0;
    std::optional<Range> range = std::nullopt;
    int elements = 0;
};

constexpr Range kLook{0, 10};

// In the order of the dump. A new global is one row here (and its declaration).
constexpr Global kGlobals[] = {
    {.name = "isWhichLevel", .variable = &isWhichLevel, .initial = 1, .range = Range{1, kLevelCount}},
    {.name = "isSound", .variable = &isSound, .initial = 1, .range = Range{0, 1}},
    {.name = "ScaleXY", .variable = &ScaleXY, .initial = 1, .range = Range{1, 1}},
    {.name = "AppActivityClassName", .variable = &AppActivityClassName},
    {.name = "heightY", .variable = &heightY, .range = Range{0, 16384}},
    {.name = "adShown", .variable = &adShown},
    {.name = "BridgeClass::isAdShowing", .variable = &BridgeClass::isAdShowing},
    {.name = "how_open", .variable = &how_open, .range = Range{0, 1}},
    {.name = "MackUpSetting", .variable = &MackUpSetting},
    {.name = "DressUpSetting", .variable = &DressUpSetting},
    {.name = "SV_Indication", .variable = &SV_Indication},
    {.name = "MV_Indication", .variable = MV_Indication, .elements = 2},
    {.name = "DV_Indication", .variable = DV_Indication, .elements = 2},
    {.name = "EyeBall", .variable = &EyeBall, .range = kLook},
    {.name = "EyeLash", .variable = &EyeLash, .range = kLook},
    {.name = "EyeShadow", .variable = &EyeShadow, .range = kLook},
    {.name = "Blush", .variable = &Blush, .range = kLook},
    {.name = "Lips", .variable = &Lips, .range = kLook},
    {.name = "Earing", .variable = &Earing, .range = kLook},
    {.name = "Neclash", .variable = &Neclash, .range = kLook},
    {.name = "Tika", .variable = &Tika, .range = kLook},
    {.name = "Nath", .variable = &Nath, .range = kLook},
    {.name = "Hair", .variable = &Hair, .range = kLook},
    {.name = "Breslat", .variable = &Breslat, .range = kLook},
    {.name = "Dress", .variable = &Dress, .range = kLook},
    {.name = "Shose", .variable = &Shose, .range = kLook},
};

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

template <class T>
engine::Json referencesJson(const engine::WeakRef<T>* refs, int elements) {
    if (elements == 0) return referenceName(*refs);
    engine::Json list = engine::Json::array();
    for (int i = 0; i < elements; ++i) list.push_back(referenceName(refs[i]));
    return list;
}

void reset(const Global& g) {
    std::visit(
        [&g](auto* p) {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(p)>>;
            if constexpr (std::is_same_v<T, const char*>) {
                // A build setting: it has no other value to go back to.
            } else if constexpr (std::is_arithmetic_v<T>) {
                *p = static_cast<T>(g.initial);
            } else {
                for (int i = 0; i < std::max(g.elements, 1); ++i) p[i] = nullptr;
            }
        },
        g.variable);
}

engine::Json valueJson(const Global& g) {
    return std::visit(
        [&g](auto* p) -> engine::Json {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(p)>>;
            if constexpr (std::is_same_v<T, const char*> || std::is_arithmetic_v<T>) return *p;
            else return referencesJson(p, g.elements);
        },
        g.variable);
}

}  // namespace

void resetGameGlobals() {
    for (const Global& g : kGlobals) reset(g);
}

// The launch values, before anything reads them.
[[maybe_unused]] const bool kLaunchValuesSet = (resetGameGlobals(), true);

engine::Json gameGlobalsJson() {
    engine::Json globals = engine::Json::object();
    for (const Global& g : kGlobals) globals[g.name] = valueJson(g);
    return globals;
}

engine::GameManifest gameManifest() {
    engine::GameManifest m;
    for (const Global& g : kGlobals)
        if (g.range) m.globalRanges.push_back({g.name, g.range->min, g.range->max});
    m.sceneNames = {"Main_Screen", "Level_Screen", "loading_add", "SpaView", "MackUpView", "DressUpView"};
    m.hostMethods = BridgeClass::hostMethods();
    m.adPlacements = BridgeClass::adPlacements();
    m.font = "BD_Cartoon_Shout_0.ttf";
    return m;
}
