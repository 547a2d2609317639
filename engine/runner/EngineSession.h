// One engine session: the engine reset to its launch state and set up for a run (plug-in
// stand-ins, audio, asset and writable folders, frame size, random seed, the game's globals),
// with the desktop host methods installed. The destructor resets the engine again and removes
// the session's temporary writable folder.
//
// Only one session may exist at a time: the engine is made of process-wide singletons.
#pragma once

#include <string>

#include "engine/runner/SessionOptions.h"

namespace engine {

class WindowHooks;

class EngineSession {
public:
    // Resets the engine, sets it up from `options` and installs the desktop host methods the
    // game's manifest names (the exit prompt, the share), which hand over to `hooks` (with HostKind::Jvm the Java host class has them and hands over the same way).
    // Throws std::logic_error when another session exists, HostUnavailable when the Java host
    // cannot be used and std::runtime_error when no temporary writable folder can be made.
    EngineSession(const SessionOptions& options, const WindowHooks& hooks);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // The writable folder the session made for itself, or empty.
    const std::string& temporaryWritable() const { return tempWritable_; }

private:
    void installHostMethods(const SessionOptions& options, const WindowHooks& hooks, const std::string& writable);

    std::string tempWritable_;
};

}  // namespace engine
