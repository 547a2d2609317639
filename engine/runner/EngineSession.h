// One engine session: the engine reset to its launch state and set up for a run (plug-in
// stand-ins, audio, asset and writable folders, frame size, random seed, the game's globals),
// with the desktop host methods installed. The destructor resets the engine again and removes
// the session's temporary writable folder.
//
// Only one session may exist at a time: the engine is made of process-wide singletons.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/GameManifest.h"
#include "engine/base/Geometry.h"
#include "engine/base/Trace.h"
#include "engine/platform/Ads.h"

namespace engine {

class WindowHooks;

// The host activity class whose static methods the desktop host provides, unless told otherwise.
inline constexpr const char* kDefaultHostClass = "org/corvalis/game/AppActivity";

// Who answers the host lookups: the desktop methods here, or a Java virtual machine.
enum class HostKind { Builtin, Jvm };

// The Java host cannot be used (no JDK in this build, no host jar, the machine did not start).
struct HostUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct HarnessOptions {
    Size frame{1080, 1920};
    bool network = true;
    AdsMode ads = AdsMode::Simulated;
    std::uint32_t seed = 1;
    std::string assets{};  // empty = the default asset pack (see defaultAssetDir)
    std::string writable{}; // empty = a fresh temporary folder, removed with the session
    std::vector<std::string> withoutHostMethods{};
    bool sound = false;
    std::string hostClass = kDefaultHostClass;
    HostKind host = HostKind::Builtin;
    std::string hostJar{};  // empty = defaultHostJar()
};

class EngineSession {
public:
    // Resets the engine, sets it up from `options` and installs the desktop host methods
    // "popup1" "()V" and "ShareImageAndroidJNI" "(Ljava/lang/String;)V", which hand over to
    // `hooks` (with HostKind::Jvm the Java host class has them and hands over the same way).
    // Throws std::logic_error when another session exists, HostUnavailable when the Java host
    // cannot be used and std::runtime_error when no temporary writable folder can be made.
    EngineSession(const HarnessOptions& options, const WindowHooks& hooks);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // The writable folder the session made for itself, or empty.
    const std::string& temporaryWritable() const { return tempWritable_; }

private:
    void installHostMethods(const HarnessOptions& options, const WindowHooks& hooks, const std::string& writable);

    std::string tempWritable_;
};

// The game registers its globals for dumps (and how to put them back to their launch values,
// which every new session does).
void setGlobalsProvider(std::function<Json()> provider);
void setGlobalsReset(std::function<void()> reset);
// The game's globals as a JSON object (empty without a provider).
Json globalsJson();
// The game's ranges and scene names (empty until the game sets them).
void setGameManifest(GameManifest manifest);
const GameManifest& gameManifest();

// The Java host's jar: <exe dir>/../java/corvalis-host.jar (the build tree), else
// <exe dir>/../share/corvalis/corvalis-host.jar (an installed tree); empty when neither exists.
std::string defaultHostJar();

// Where the asset pack is looked for when none is given: <exe dir>/../assets (the build tree,
// the program being in build/<preset>/bin/), then <exe dir>/../share/corvalis/assets (an install).
// Empty when neither is a folder.
std::string defaultAssetDir();
// The folder holding the running program.
std::string executableDir();

}  // namespace engine
