// Every game test program starts with the game registered, as main does: its manifest (host
// methods, ad placements, ranges, scenes), globals and factories handed to the runner.
#include <gtest/gtest.h>

#include "game/GameRegistration.h"

namespace {

class RegisteredGame : public ::testing::Environment {
public:
    void SetUp() override { registerGame(); }
};

const ::testing::Environment* const kRegisteredGame = ::testing::AddGlobalTestEnvironment(new RegisteredGame);

}  // namespace
