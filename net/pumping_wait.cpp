#include "net/pumping_wait.h"

#include "engine/core/engine_services.h"
#include "engine/core/window_events.h"
#include "platform/clock.h"
#include "platform/input/input_device.h"

namespace {
constexpr int KEY_ESCAPE = 27;
}

void PumpSocketsAndWindow()
{
    CallService(EngineServices().Network.PumpSockets);
    ProcessWindowEvents();
}

bool WaitCancelRequested() { return AppTerminateRequested() || CurrentInput().KeyHits(KEY_ESCAPE) > 0; }

TWaitResult WaitWithPumping(const std::function<bool()>& done, int timeoutMs, bool escapeCancels)
{
    const int64_t deadline = MilliSecs() + timeoutMs;
    for (;;) {
        if (done()) return TWaitResult::Done;
        if (MilliSecs() >= deadline) return TWaitResult::TimedOut;
        PumpSocketsAndWindow();
        Delay(1);
        if (escapeCancels && WaitCancelRequested()) return TWaitResult::Cancelled;
    }
}
