#include "platform/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t received = 0;
// The handler writes a byte into the pipe, which wakes a loop asleep in select or poll: a flag
// alone would wait for its next look, and a signal that comes just before it sleeps would
// find it asleep for good.
int pipeEnds[2] = {-1, -1};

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
    const int savedErrno = errno;
    const char byte = 1;
    if (pipeEnds[1] >= 0) {
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    }
    errno = savedErrno;
    // The next stop signal, Ctrl+C or SIGTERM whichever came first, finds the default action.
    SetStopAction(SIG_DFL);
}

}  // namespace

void InstallStopSignals()
{
    if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
    SetStopAction(OnStopSignal);
}

bool StopSignalReceived() { return received != 0; }

int StopSignalDescriptor() { return pipeEnds[0]; }
