// The desktop program: the runner plays the game from its native start-up entry, in a window or
// headless on the virtual clock.
#include "engine/runner/Runner.h"
#include "game/app/AppShell.h"
#include "game/app/Globals.h"

int main(int argc, char** argv) {
    // The desktop host provides the host activity's methods on the class the game calls.
    engine::RunnerConfig config;
    config.hostClass = AppActivityClassName;
    // State dumps show the game's globals; a fresh run puts them back to their launch values.
    engine::setGlobalsProvider(gameGlobalsJson);
    engine::setGlobalsReset(resetGameGlobals);
    engine::setGameManifest(gameManifest());
    return engine::runMain(argc, argv, &Corvalis_NativeStart, config);
}
