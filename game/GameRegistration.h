// The game handed to the engine in one call, made by the program's main, the tests, the
// benchmarks and the monkey alike: the screens start-up, the overlay and level selection lead to
// (the activities of the levels too), the globals for
// dumps with the ranges a blind player checks them against, and the one reset that every session
// starts from (the globals' launch values, and no test stand-ins left behind).
#pragma once

void registerGame();

// What the reset registered above does: every global back to its launch value and every test
// stand-in (the activity scenes of level selection) gone.
void resetGame();
