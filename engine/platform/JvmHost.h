// The host activity in a Java virtual machine: the game's host lookups and calls go through the
// JNI invocation API to static methods of a real Java class, as they do on a device. The machine's
// library is looked for at run time (libjvmCandidates), the machine started once per process with
// the host jar on its class path, and never stopped: a process can start only one.
//
// The Java class reaches back through three native methods registered here: log(String) writes
// to the platform log (tag "AppActivity"), showExitPrompt() and shareImage(String) hand over to
// the session's exit prompt and share handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Host.h"

namespace engine {

struct JvmHostConfig {
    std::string hostClass;               // JNI class path of the host activity, e.g. "org/x/App"
    std::string filesDir;                // the activity's own folder: where the shared image is
    std::vector<std::string> withheld;   // method names whose lookup fails as a missing one would
    std::function<void()> exitPrompt;
    std::function<void(const std::string& fullPath)> share;
};

// Debian's default Java runtime (the package default-jre-headless links it to the current one).
inline constexpr const char* kDebianDefaultLibjvm = "/usr/lib/jvm/default-java/lib/server/libjvm.so";

// Where the Java virtual machine's library is looked for, in this order, each place once:
// $JAVA_HOME's (<home>/lib/server/libjvm.so, when `javaHome` is set and not empty), Debian's
// default runtime's, then `configured` (the build's CORVALIS_LIBJVM setting; empty for none).
std::vector<std::string> libjvmCandidates(const char* javaHome, const std::string& configured);
// Loads the first of `candidates` that loads. Null when none does, and then `why` is one line that
// names every place looked in (and $JAVA_HOME when it was not set) with what was wrong there.
void* loadLibjvm(const std::vector<std::string>& candidates, bool javaHomeSet, std::string* why,
                 std::string* loaded = nullptr);

// Whether this build can run a Java virtual machine at all (it was configured with a JDK).
bool jvmHostBuiltIn();

// Starts the process's virtual machine with `classPath` (the host jar) once; later calls return
// the first outcome and keep its class path. On failure `why` says what went wrong.
bool startJvm(const std::string& classPath, std::string* why);
// The running machine finds the class `cls` ("org/corvalis/game/AppActivity") on its class path;
// false and why (the machine's exception) when it does not: an empty or garbage jar.
bool jvmClassLoads(const std::string& cls, std::string* why);

// A back end on the started machine (null, with `why`, when none is running). It tells the host
// class its files folder and registers the native methods; the newest back end gets the calls
// back from Java.
std::shared_ptr<HostBackend> makeJvmHost(JvmHostConfig config, std::string* why);

}  // namespace engine
