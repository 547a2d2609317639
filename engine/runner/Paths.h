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

// The launcher icon the window shows as its own (128 pixels square): the build tree's
// <exe dir>/../icons/128x128/apps/corvalis.png, else the installed hicolor theme's
// <exe dir>/../share/icons/hicolor/128x128/apps/corvalis.png; empty when neither exists.
std::string defaultWindowIcon();

}  // namespace engine
