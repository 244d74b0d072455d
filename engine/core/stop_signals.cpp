#include "engine/core/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void OnStopSignal(int) { received = 1; }

}  // namespace

void InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the next signal finds the default action again.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived() { return received != 0; }
