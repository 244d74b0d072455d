/*
 * Runs a blocking wait as a polling loop: the caller's condition is asked, then the deadline, then
 * one step of socket and window work is done before a 1 ms sleep.
 */
#include "net/pumping_wait.h"

#include "engine/core/engine_services.h"
#include "engine/core/window_events.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"

namespace {
constexpr int KEY_ESCAPE = 27;
bool lastWaitCancelled = false;
}

bool LastWaitCancelled() { return lastWaitCancelled; }

void PumpSocketsAndWindow()
{
    CallService(EngineServices().Network.PumpSockets);
    ProcessWindowEvents();
}

TWaitResult WaitWithPumping(const std::function<bool()>& done, int timeoutMs, bool escapeCancels)
{
    const int64_t deadline = MilliSecs() + timeoutMs;
    // A wait that cannot be cancelled leaves the answer of the last one that could.
    if (escapeCancels) lastWaitCancelled = false;
    for (;;) {
        if (done()) return TWaitResult::Done;
        if (MilliSecs() >= deadline) return TWaitResult::TimedOut;
        PumpSocketsAndWindow();
        Delay(1);
        if (escapeCancels && (AppTerminateRequested() || CurrentInput().KeyHits(KEY_ESCAPE) > 0)) {
            lastWaitCancelled = true;
            return TWaitResult::Cancelled;
        }
    }
}
