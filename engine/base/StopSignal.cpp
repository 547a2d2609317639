/*
 * The handler only stores a signal number in a flag, and the rest of the program learns of it by
 * polling stopSignal().
 */
#include "engine/base/StopSignal.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace engine {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void onStopSignal(int signal) {
    // The first signal stays: SIGINT after SIGTERM still reads as SIGTERM.
    if (!g_signal) g_signal = signal;
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write in progress finishes; the loop sees the flag next
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
}

int stopSignal() { return g_signal; }

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        default: {
            // One buffer serves all unlisted numbers, so the next such call overwrites the text.
            static char name[24];
            std::snprintf(name, sizeof name, "signal %d", signal);
            return name;
        }
    }
}

}  // namespace engine
