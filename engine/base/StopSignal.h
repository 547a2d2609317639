// A stop asked for from outside the process: SIGTERM, SIGHUP or SIGINT. The run ends as its
// `quit` ends it (the director counts it as a quit request), with its files closed and its
// temporary folder removed, rather than on the signal's default action.
#pragma once

namespace engine {

// Catches the three signals from now on (the runner, once, before SDL installs its own).
void installStopSignals();
// The signal that asked the run to stop, 0 when none did.
int stopSignal();
// "SIGTERM", "SIGHUP", "SIGINT" (or "signal N").
const char* stopSignalName(int signal);

}  // namespace engine
