// The game's process-wide state. Scenes are rebuilt from scratch on every entry and never pass
// data to each other: whatever must outlive a scene lives here. Nothing is saved; every launch
// starts from the launch values of the globals table. Read and written on the engine's main
// thread only.
//
// The game's classes and globals live in the global namespace under the names the game has
// always used (`isWhichLevel`, `BridgeClass::isAdShowing`, `Neclash`, ...).
#pragma once

#include "engine/base/GameManifest.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "game/bridge/BridgeClass.h"  // the bridge's own: AppActivityClassName, heightY, adShown

class setting_panel;
class Hand_Indication;

// The levels, numbered 1 to kLevelCount: 1 spa, 2 makeup, 3 dress-up. Level selection has a card
// for each and the overlay serves each (docs/GAME.md, "Add a level").
inline constexpr int kLevelCount = 3;

// Game flow and settings.
extern int isWhichLevel;   // 1 spa, 2 makeup, 3 dress-up; also the page of level selection
extern int isSound;        // sound switch: 1 on, 0 off
extern float ScaleXY;      // extra multiplier on some spa and makeup sizes (stays 1.0)

// Activity wiring: non-owning references to children of the running activity's layer, set by
// its set-up. They read null once their node is destroyed (the activity's scene replaced), so
// nothing that reads them after the activity is gone finds a freed node.
extern int how_open;                       // overlay buttons: 0 a row at the top, 1 a column at the left
extern engine::WeakRef<setting_panel> MackUpSetting;
extern engine::WeakRef<setting_panel> DressUpSetting;
extern engine::WeakRef<Hand_Indication> SV_Indication;
extern engine::WeakRef<Hand_Indication> MV_Indication[2];
extern engine::WeakRef<Hand_Indication> DV_Indication[2];

// Look choices: 0 nothing chosen, 1..10 the thumbnail chosen in that category.
extern int EyeBall;
extern int EyeLash;
extern int EyeShadow;
extern int Blush;
extern int Lips;
extern int Earing;
extern int Neclash;
extern int Tika;
extern int Nath;
extern int Hair;
extern int Breslat;
extern int Dress;
extern int Shose;

// One table (Globals.cpp) lists every variable above and the bridge's four with its name, its
// launch value and its range; the three operations below read it, and a new variable is one row.

// Puts every variable back to its launch value (set as the program loads, and by every reset).
void resetGameGlobals();

// Every variable under its own name, in the table's order, for state dumps; references as the
// referenced node's name, or null when unset or no longer on screen.
engine::Json gameGlobalsJson();

// The ranges of the numeric globals and the names of the game's scenes, for checks that play the
// game blindly.
engine::GameManifest gameManifest();
