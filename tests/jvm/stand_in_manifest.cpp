// Every engine test program starts with the stand-in manifest registered.
#include "tests/support/StandInManifest.h"

static const ::testing::Environment* const kStandInGame = ::testing::AddGlobalTestEnvironment(new testsupport::StandInGame);
