// The desktop program: the runner plays the game from its native start-up entry, in a window or
// headless on the virtual clock.
#include "engine/runner/Runner.h"
#include "game/app/AppShell.h"
#include "game/GameRegistration.h"
#include "game/app/Globals.h"

int main(int argc, char** argv) {
    // The desktop host provides the host activity's methods on the class the game calls.
    engine::RunnerConfig config;
    config.hostClass = AppActivityClassName;
    registerGame();
    return engine::runMain(argc, argv, &Corvalis_NativeStart, config);
}
