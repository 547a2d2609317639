// The engine's tests play without a game: this stands in for a game's manifest where they need
// what a game hands over (the ad placements, the host methods), shaped like the game's own.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/GameManifest.h"
#include "engine/runner/GameHooks.h"

namespace testsupport {

inline engine::GameManifest standInManifest() {
    engine::GameManifest m;
    m.hostMethods = {{"popup1", "()V", engine::HostDuty::ExitPrompt},
                     {"ShareImageAndroidJNI", "(Ljava/lang/String;)V", engine::HostDuty::ShareImage}};
    m.adPlacements = {{"home", engine::AdKind::Banner},
                      {"gameover", engine::AdKind::FullScreen},
                      {"rewarded", engine::AdKind::Rewarded}};
    return m;
}

// Registers the stand-in before the program's first test, as a game's main registers its own:
// `AddGlobalTestEnvironment(new testsupport::StandInGame)` once in each engine test program.
class StandInGame : public ::testing::Environment {
public:
    void SetUp() override { engine::setGameManifest(standInManifest()); }
};

}  // namespace testsupport
