#include "engine/core/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void SetStopAction(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void OnStopSignal(int)
{
    received = 1;
    // The next stop signal, Ctrl+C or SIGTERM whichever came first, finds the default action.
    SetStopAction(SIG_DFL);
}

}  // namespace

void InstallStopSignals() { SetStopAction(OnStopSignal); }

bool StopSignalReceived() { return received != 0; }
