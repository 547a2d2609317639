// What a session is set up from: the frame, the network and ads, the seed, the folders, sound,
// and who answers the host calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Ads.h"

namespace engine {

// The host activity class whose static methods the desktop host provides, unless told otherwise.
inline constexpr const char* kDefaultHostClass = "org/corvalis/game/AppActivity";

// Who answers the host lookups: the desktop methods here, or a Java virtual machine.
enum class HostKind { Builtin, Jvm };

// The Java host cannot be used (no JDK in this build, no host jar, the machine did not start).
struct HostUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SessionOptions {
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

}  // namespace engine
