// Where the program finds what it was installed with: its own folder, the asset pack and the Java
// host's jar, in the build tree or in an installed tree.
#pragma once

#include <string>

namespace engine {

// The folder holding the running program.
std::string executableDir();

// Where the asset pack is looked for when none is given: <exe dir>/../assets (the build tree,
// the program being in build/<preset>/bin/), then <exe dir>/../share/corvalis/assets (an install).
// Empty when neither is a folder.
std::string defaultAssetDir();

// The Java host's jar: <exe dir>/../java/corvalis-host.jar (the build tree), else
// <exe dir>/../share/corvalis/corvalis-host.jar (an installed tree); empty when neither exists.
std::string defaultHostJar();

}  // namespace engine
